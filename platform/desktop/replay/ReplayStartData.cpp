/*
 * Copies a fixed list of save files between a data directory and a session's start folder. keep()
 * and restore() are the same copy in opposite directions, both through copyFiles, so they share
 * the list and the size limits. Files that do not exist at the source are skipped. On a failure
 * `why` is set and files already copied stay where they are, left to the caller.
 */
#include "platform/desktop/replay/ReplayStartData.h"

#include <cstdint>
#include <system_error>

#include "engine/core/UserDefault.h"
#include "persistence/CustomSaveData.h"
#include "persistence/GuardedSaveFile.h"

namespace desktop {

namespace {

/// The most the game reads of the file `name`: a larger one is not its own.
std::uintmax_t largestRead(const std::string& name) {
    // The save and its backup both fall under the second limit.
    return name == eng::UserDefault::kFileName ? eng::UserDefault::kMaxFileBytes
                                               : GuardedSaveFile::kMaxFileBytes;
}

/// Copies the files of `names` that exist in `from` into `to`, after checking
/// all of them: a file too large to be the game's is refused before a byte of
/// any is copied.
bool copyFiles(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
    for (const std::string& name : ReplayStartData::fileNames()) {
        const std::filesystem::path source = from / name;
        std::error_code error;
        // Missing files and things that are not regular files pass silently here; the second loop
        // tells them apart.
        if (!std::filesystem::is_regular_file(source, error)) continue;
        const std::uintmax_t size = std::filesystem::file_size(source, error);
        // A file of exactly the limit passes. One whose size cannot be read is not refused here
        // but left to the copy below.
        if (!error && size > largestRead(name)) {
            // The shift turns bytes into whole megabytes, rounded down: 3145728 gives 3.
            why = "'" + source.string() + "' is larger than " + std::to_string(largestRead(name) >> 20) +
                  " MB, too large to be the game's";
            return false;
        }
    }
    for (const std::string& name : ReplayStartData::fileNames()) {
        const std::filesystem::path source = from / name;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(source, error);
        // The type is tested before `error`, because a missing file is normal here yet may come
        // with an error code set.
        if (status.type() == std::filesystem::file_type::not_found) continue;
        if (!error && status.type() == std::filesystem::file_type::regular) {
            std::filesystem::copy_file(source, to / name, std::filesystem::copy_options::overwrite_existing,
                                       error);
        } else if (!error) {
            // A directory or other special file under one of these names gets an error of its own,
            // so that it is reported below and not silently left out. A link to a regular file is
            // copied as its contents, since status() follows links.
            error = std::make_error_code(std::errc::not_supported);
        }
        if (error) {
            why = "cannot copy '" + source.string() + "': " + error.message();
            return false;
        }
    }
    return true;
}

}  // namespace

// The order decides which file is checked and copied first, and so which one a failure names.
std::vector<std::string> ReplayStartData::fileNames() {
    const std::string save = CustomSaveData::kSaveFileName;
    return {save, save + GuardedSaveFile::kBackupSuffix, eng::UserDefault::kFileName};
}

bool ReplayStartData::keep(const std::filesystem::path& dataDir, const std::filesystem::path& folder,
                           std::string& why) {
    std::error_code error;
    // A folder that already exists is not an error, and files of the same name in it are
    // overwritten by the copy.
    std::filesystem::create_directories(folder, error);
    if (error) {
        why = "cannot create '" + folder.string() + "': " + error.message();
        return false;
    }
    return copyFiles(dataDir, folder, why);
}

bool ReplayStartData::restore(const std::filesystem::path& folder, const std::filesystem::path& dataDir,
                              std::string& why) {
    std::error_code error;
    // Without a start folder the data directory is left as it is and the call succeeds. restore()
    // does not create `dataDir`, which must exist before the copy.
    if (!std::filesystem::exists(folder, error)) return true;
    return copyFiles(folder, dataDir, why);
}

}  // namespace desktop
