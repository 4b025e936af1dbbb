#include "persistence/GuardedSaveFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/AtomicFileWriter.h"
#include "persistence/HashedEnvelope.h"

namespace {

enum class Found {
    Missing,
    /// A directory or another non-file: not ours to move or to read.
    NotAFile,
    Unreadable,
    Good,
};

struct Inspection {
    Found found = Found::Missing;
    /// For `Unreadable`: what is wrong, as the message says it.
    std::string problem;
    std::string text;
    Json::Value content;
};

Inspection unreadable(std::string problem) {
    Inspection inspection;
    inspection.found = Found::Unreadable;
    inspection.problem = std::move(problem);
    return inspection;
}

Inspection inspect(const std::string& path, const std::string& key) {
    Inspection inspection;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return inspection;
    if (error) return unreadable("cannot be read (" + error.message() + ")");
    if (!std::filesystem::is_regular_file(status)) {
        inspection.found = Found::NotAFile;
        return inspection;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return unreadable("cannot be read (" + error.message() + ")");
    if (size > GuardedSaveFile::kMaxFileBytes) return unreadable("is larger than 16 MB");

    std::ifstream in(path, std::ios::binary);
    if (!in) return unreadable("cannot be opened");
    // One byte more than the size: a file that grew since is still read whole.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return unreadable("cannot be read");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > GuardedSaveFile::kMaxFileBytes) return unreadable("is larger than 16 MB");

    inspection.content = HashedEnvelope::open(text, key);
    if (inspection.content.isNull()) return unreadable("is damaged or was altered");
    inspection.found = Found::Good;
    inspection.text = std::move(text);
    return inspection;
}

std::string damagedName(const std::string& path, int number) {
    return path + GuardedSaveFile::kDamagedSuffix + std::to_string(number);
}

/// Moves `path` to its first damaged name after shifting the older ones up;
/// the name it got, or "" (with errno set) when it could not be moved.
std::string moveAside(const std::string& path) {
    std::error_code error;
    for (int number = GuardedSaveFile::kDamagedCopies - 1; number >= 1; --number) {
        // Gaps in the row are normal: a missing one is no failure.
        std::filesystem::rename(damagedName(path, number), damagedName(path, number + 1), error);
    }
    const std::string movedTo = damagedName(path, 1);
    std::filesystem::rename(path, movedTo, error);
    if (error) {
        errno = error.value();
        return {};
    }
    return movedTo;
}

void say(const std::string& line) { std::fprintf(stderr, "arena: %s\n", line.c_str()); }

}  // namespace

Json::Value GuardedSaveFile::load(const std::string& name, FileLocation location, const std::string& key) {
    const std::string path = FileStore::path(name, location);
    if (path.empty()) return Json::Value();
    Inspection file = inspect(path, key);
    if (file.found == Found::Good) return std::move(file.content);

    const std::string backupPath = path + kBackupSuffix;
    Inspection backup = inspect(backupPath, key);
    const bool fromBackup = backup.found == Found::Good;
    const std::string goingOn = fromBackup ? "the game goes on from its backup '" + backupPath + "'"
                                           : "the game starts from the defaults";
    if (file.found == Found::Unreadable) {
        const std::string movedTo = moveAside(path);
        say("the save file '" + path + "' " + file.problem +
            (movedTo.empty() ? "; it could not be moved aside" : "; it is kept as '" + movedTo + "'") +
            ", and " + goingOn);
    } else if (fromBackup) {
        say("the save file '" + path + "' is " + (file.found == Found::Missing ? "missing" : "not a file") +
            "; " + goingOn);
    }
    if (backup.found == Found::Unreadable) {
        const std::string movedTo = moveAside(backupPath);
        say("the save backup '" + backupPath + "' " + backup.problem +
            (movedTo.empty() ? "; it could not be moved aside" : "; it is kept as '" + movedTo + "'"));
    }
    return fromBackup ? std::move(backup.content) : Json::Value();
}

bool GuardedSaveFile::save(const Json::Value& value, const std::string& name, FileLocation location,
                           const std::string& key) {
    if (location == FileLocation::Resources) return false;
    const std::string path = FileStore::path(name, location);
    // No envelope (a null value, or content that could not be read back):
    // the file that is there is better than any we could write.
    const std::string envelope = HashedEnvelope::make(value, key);
    if (path.empty() || envelope.empty()) return false;

    const Inspection file = inspect(path, key);
    if (file.found == Found::Good) {
        // Without hard links (some removable and network file systems) the
        // backup is a copy of the bytes that were just read and checked. If
        // neither works, the older backup stays: still a good one.
        if (!eng::AtomicFileWriter::linkOver(path, path + kBackupSuffix)) {
            [[maybe_unused]] const bool copied = FileStore::write(file.text, name + kBackupSuffix, location);
        }
    } else if (file.found == Found::Unreadable) {
        // A file we can neither read nor move is not written over: the caller
        // reports the failed save, and the next one tries again.
        const std::string movedTo = moveAside(path);
        if (movedTo.empty()) return false;
        say("the save file '" + path + "' " + file.problem + "; it is kept as '" + movedTo + "'");
    }
    // What the host's write leaves in errno is then the reason for the caller's message.
    errno = 0;
    return FileStore::write(envelope, name, location);
}

void GuardedSaveFile::remove(const std::string& name, FileLocation location) {
    FileStore::remove(name, location);
    FileStore::remove(name + kBackupSuffix, location);
}
