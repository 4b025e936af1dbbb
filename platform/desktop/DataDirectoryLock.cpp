#include "platform/desktop/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace desktop {

namespace {

int openLockFile(const std::string& path) {
    // Never through a link: the lock file's content is rewritten.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A lock file left in a directory that became read-only still locks.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

long readHolder(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    return got > 0 ? std::strtol(text, nullptr, 10) : 0;
}

void writeHolder(int fd) {
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    // Only a hint for the other instance's message: failures change nothing.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::string& directory) {
    m_fd = openLockFile(directory + kFileName);
    if (m_fd < 0) return;
    int result = 0;
    while ((result = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        m_outcome = Outcome::Locked;
        writeHolder(m_fd);
        return;
    }
    if (errno == EWOULDBLOCK) {
        m_outcome = Outcome::HeldElsewhere;
        m_holder = readHolder(m_fd);
    }
    ::close(m_fd);
    m_fd = -1;
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing drops the lock; the file stays for the next start.
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace desktop
