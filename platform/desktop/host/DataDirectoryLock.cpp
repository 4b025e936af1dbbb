#include "platform/desktop/host/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace desktop {

namespace {

// Another instance's repair takes a few system calls; this is only how long
// one waits for it before going on without.
constexpr int kRepairWaitTries = 100;
constexpr std::chrono::milliseconds kRepairWaitStep{10};
constexpr int kMovedAsideNames = 99;

void say(const std::string& line) { std::fprintf(stderr, "arena: %s\n", line.c_str()); }

std::string reason(int error) { return std::strerror(error); }

int systemFlock(int fd) {
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return result == 0 ? 0 : errno;
}

int systemRecordLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // Held by the open file, like flock: a second open in this process is
    // refused too, and closing another descriptor of the file drops nothing.
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
    if (errno != EINVAL) return errno;
    // A kernel without those: the process's own record lock.
    return ::fcntl(fd, F_SETLK, &whole) == 0 ? 0 : errno;
}

/// The file system offers no lock of this kind (as opposed to one held).
bool unsupported(int error) {
    // EOPNOTSUPP and ENOTSUP are one number on Linux, not on every system.
    // NOLINTNEXTLINE(misc-redundant-expression)
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EINVAL;
}

int openLockFile(const std::string& path) {
    // Never through a link: the lock file's content is rewritten.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    // A lock file left in a directory that became read-only still locks.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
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

/// Something other than a regular file at `path` (a link is looked at, not followed).
bool notAFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

/// An exclusive lock of the directory itself for as long as it lives, so that
/// of two instances repairing at once the second sees the first one's new
/// file and leaves it. Best effort: without it, the repair goes on alone.
class DirectoryHold {
public:
    explicit DirectoryHold(const std::string& directory)
        : m_fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0) return;
        for (int attempt = 0; attempt < kRepairWaitTries; ++attempt) {
            if (systemFlock(m_fd) != EWOULDBLOCK) return;
            std::this_thread::sleep_for(kRepairWaitStep);
        }
    }
    ~DirectoryHold() {
        if (m_fd >= 0) ::close(m_fd);
    }
    DirectoryHold(const DirectoryHold&) = delete;
    DirectoryHold& operator=(const DirectoryHold&) = delete;

private:
    int m_fd;
};

/// Moves what is in the lock file's place aside, unless another instance
/// did first. False, with `why`, when it cannot be moved.
bool moveAside(const std::string& path, std::string& why) {
    if (!notAFile(path)) return true;
    for (int number = 1; number <= kMovedAsideNames; ++number) {
        const std::string aside = path + DataDirectoryLock::kMovedAsideSuffix + std::to_string(number);
        struct stat status {};
        if (::lstat(aside.c_str(), &status) == 0 || errno != ENOENT) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            why = "'" + path + "' is not a lock file and cannot be moved aside: " + reason(errno);
            return false;
        }
        say("'" + path + "' was not a lock file; it is kept as '" + aside +
            "', and a new one takes its place");
        return true;
    }
    why = "'" + path + "' is not a lock file, and every name to move it aside to is taken";
    return false;
}

}  // namespace

DataDirectoryLock::Primitives DataDirectoryLock::systemPrimitives() {
    return {systemFlock, systemRecordLock};
}

DataDirectoryLock::DataDirectoryLock(const std::string& directory, Primitives primitives) {
    lock(directory, directory + kFileName, primitives);
    if (m_outcome != Outcome::Locked && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void DataDirectoryLock::lock(const std::string& directory, const std::string& path, Primitives primitives) {
    if (notAFile(path)) {
        const DirectoryHold hold(directory);
        std::string why;
        if (!moveAside(path, why)) return unavailable(directory, why);
        m_fd = openLockFile(path);
    } else {
        m_fd = openLockFile(path);
    }
    if (m_fd < 0) return unavailable(directory, "'" + path + "' cannot be opened: " + reason(errno));
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return unavailable(directory, "'" + path + "' is not a lock file");
    }

    const int byFlock = primitives.exclusiveFlock(m_fd);
    if (byFlock == 0) {
        m_outcome = Outcome::Locked;
        writeHolder(m_fd);
        return;
    }
    if (byFlock == EWOULDBLOCK) {
        m_outcome = Outcome::HeldElsewhere;
        m_holder = readHolder(m_fd);
        return;
    }
    if (!unsupported(byFlock)) return unavailable(directory, "flock: " + reason(byFlock));

    // On one file system every instance gets the same answer, so all of them
    // take this lock instead.
    const int byRecord = primitives.exclusiveRecordLock(m_fd);
    if (byRecord == 0) {
        m_outcome = Outcome::Locked;
        m_byRecordLock = true;
        writeHolder(m_fd);
        return;
    }
    if (byRecord == EAGAIN || byRecord == EACCES) {
        m_outcome = Outcome::HeldElsewhere;
        m_holder = readHolder(m_fd);
        return;
    }
    unavailable(directory,
                "its file system has no locks: flock: " + reason(byFlock) + "; fcntl: " + reason(byRecord));
}

void DataDirectoryLock::unavailable(const std::string& directory, const std::string& why) {
    m_outcome = Outcome::Unavailable;
    say("the data directory '" + directory + "' cannot be locked (" + why +
        "): another arena using it at the same time could save over this one's progress");
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing drops the lock; the file stays for the next start.
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace desktop
