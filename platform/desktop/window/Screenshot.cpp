/*
 * Saves a frame under a name built from its time. `save` checks the pixels, makes the folder,
 * claims the first free name by creating the file exclusively, then has the PNG writer fill it.
 * Failures come back as text in the `Outcome`, which `report` turns into a line to print.
 */
#include "platform/desktop/window/Screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/render/Png.h"

namespace desktop {

namespace {

// Far more than a second's worth of F12 presses; past it something else is wrong.
constexpr int kMaxSuffix = 1000;

}  // namespace

std::string Screenshot::fileName(const std::tm& when, int suffix) {
    char stamp[32];
    // A result of 0 leaves the buffer's contents unspecified, so it is ended by hand.
    if (std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when) == 0) stamp[0] = '\0';
    std::string name = std::string("arena-") + stamp;
    if (suffix > 1) name += "-" + std::to_string(suffix);
    return name + ".png";
}

Screenshot::Outcome Screenshot::save(const std::string& folder, const std::tm& when, int width, int height,
                                     const std::vector<std::uint8_t>& rgba) {
    // The signs are tested before the casts, since a negative side would become a huge size. A 2 x
    // 3 frame needs 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return {false, "the frame could not be read back"};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Decides by whether the folder is there now, so one that existed already counts as success.
    if (!std::filesystem::is_directory(folder)) {
        return {false, "cannot create the folder '" + folder + "'" + (error ? ": " + error.message() : "")};
    }
    for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
        const std::string path = (std::filesystem::path(folder) / fileName(when, suffix)).string();
        // Claimed before it is written, so two presses (or two programs) in one
        // second never write the same file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // A taken name moves on to the next suffix; another error would probably repeat for
            // each name, so it ends the search.
            if (errno == EEXIST) continue;
            return {false, "cannot write '" + path + "': " + std::strerror(errno)};
        }
        ::close(fd);
        // Cleared so that a failure which sets no errno is not reported with a stale reason.
        errno = 0;
        if (!eng::writePng(path, width, height, rgba.data())) {
            // Read before the claimed file is removed, because the removal may change errno.
            const int reason = errno;
            std::filesystem::remove(path, error);
            return {false, "cannot write '" + path + "'" +
                               (reason != 0 ? std::string(": ") + std::strerror(reason) : "")};
        }
        return {true, path};
    }
    return {false, "every name for this second is taken in '" + folder + "'"};
}

std::string Screenshot::report(const Outcome& outcome) {
    return outcome.saved ? "arena: screenshot saved to " + outcome.pathOrReason
                         : "arena: screenshot not saved: " + outcome.pathOrReason;
}

}  // namespace desktop
