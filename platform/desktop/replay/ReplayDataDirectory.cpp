#include "platform/desktop/replay/ReplayDataDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/desktop/host/DataDirectoryLock.h"
#include "platform/desktop/replay/SignalCleanup.h"

namespace desktop {

namespace {

// Another process may sweep a directory in the instant between its making
// and its locking; then a new one is made.
constexpr int kMakeAttempts = 4;

enum class Trial { Got, Held, Unsupported };

Trial tryLock(int fd) {
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) return Trial::Got;
    return errno == EWOULDBLOCK ? Trial::Held : Trial::Unsupported;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Whether nothing shows that a running arena uses `directory` (fd): its
/// arena lock file is missing or free. Where locks cannot tell, it is in use.
bool lockFileFree(int directory) {
    const int fd =
        ::openat(directory, DataDirectoryLock::kFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    const bool free = tryLock(fd) == Trial::Got;
    ::close(fd);
    return free;
}

}  // namespace

std::filesystem::path ReplayDataDirectory::systemTemporary() {
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temporary;
}

ReplayDataDirectory::ReplayDataDirectory(const std::filesystem::path& parent) {
    for (int attempt = 0; attempt < kMakeAttempts && m_path.empty(); ++attempt) {
        std::string pattern = (parent / (std::string(kPrefix) + "XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            m_error = "cannot make a temporary data directory '" + pattern + "'";
            return;
        }
        const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened {};
        struct stat named {};
        // Locked by a sweep, or swept already: not ours any more.
        if (fd < 0 || tryLock(fd) == Trial::Held || ::fstat(fd, &opened) != 0 ||
            ::lstat(pattern.c_str(), &named) != 0 || !sameFile(opened, named)) {
            if (fd >= 0) ::close(fd);
            continue;
        }
        m_fd = fd;
        m_path = pattern;
    }
    if (m_path.empty()) {
        m_error = "cannot make a temporary data directory in '" + parent.string() + "'";
        return;
    }
    (void)SignalCleanup::arm(m_path);
}

ReplayDataDirectory::~ReplayDataDirectory() {
    if (m_path.empty()) return;
    // Still armed while it goes: a signal now finishes the removal.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    SignalCleanup::disarm();
    ::close(m_fd);
}

int ReplayDataDirectory::sweep(const std::filesystem::path& parent) {
    int removed = 0;
    const std::time_t oldEnough = std::time(nullptr) - static_cast<std::time_t>(kSweepAge.count());
    std::error_code error;
    for (std::filesystem::directory_iterator it(parent, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != std::string(kPrefix).size() + 6 || name.rfind(kPrefix, 0) != 0) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        const bool candidate = ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() &&
                               status.st_mtime < oldEnough && tryLock(fd) == Trial::Got && lockFileFree(fd);
        if (candidate) {
            std::error_code ignored;
            if (std::filesystem::remove_all(it->path(), ignored) > 0) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace desktop
