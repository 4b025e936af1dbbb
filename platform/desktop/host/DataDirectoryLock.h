#pragma once

#include <string>

namespace desktop {

/// Keeps a second instance off a data directory that one is already using:
/// two instances would each save their own progress over the other's. The
/// lock is advisory, on `kFileName` inside the directory, held for the
/// object's life and dropped by the system when the process ends, however it
/// ends, so a crash never leaves a directory locked.
///
/// The lock is flock; where the file system has none (flock gives ENOLCK, as
/// NFS does without a lock manager), a record lock of the whole file (fcntl,
/// per open file where the system has that). Something that is not a regular
/// file in the lock file's place (a directory, a link, dangling or not) is
/// ours to repair: it is moved aside to `kFileName`.bad-N and a fresh lock
/// file is made, under a short lock of the directory itself so that two
/// instances starting together never both repair. Both a repair and a
/// directory that cannot be locked at all are said in one line on standard
/// error: two instances never share a directory silently.
class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "arena.lock";
    /// Followed by the first free number from 1.
    static constexpr const char* kMovedAsideSuffix = ".bad-";

    enum class Outcome {
        /// This process holds the lock.
        Locked,
        /// Another process holds it.
        HeldElsewhere,
        /// No lock could be had (a missing or read-only directory, a file
        /// system without locks). Nothing is guarded, which was said.
        Unavailable,
    };

    /// The locking calls, so that a file system without locks can be tried
    /// anywhere. Each takes an open descriptor of the lock file and gives 0
    /// or the errno of its failure (EWOULDBLOCK or EAGAIN when another holds
    /// the lock).
    struct Primitives {
        int (*exclusiveFlock)(int fd);
        int (*exclusiveRecordLock)(int fd);
    };
    [[nodiscard]] static Primitives systemPrimitives();

    /// `directory` ends with '/'. Never blocks for long: a repair waits a
    /// moment at most for another instance's repair.
    explicit DataDirectoryLock(const std::string& directory, Primitives primitives = systemPrimitives());
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    [[nodiscard]] Outcome outcome() const { return m_outcome; }
    /// The process id the holder wrote into the lock file, for `HeldElsewhere`
    /// (0 when it cannot be read).
    [[nodiscard]] long holder() const { return m_holder; }
    /// For `Locked`: whether the lock is the record lock that stands in for flock.
    [[nodiscard]] bool byRecordLock() const { return m_byRecordLock; }

private:
    void lock(const std::string& directory, const std::string& path, Primitives primitives);
    void unavailable(const std::string& directory, const std::string& why);

    int m_fd = -1;
    Outcome m_outcome = Outcome::Unavailable;
    long m_holder = 0;
    bool m_byRecordLock = false;
};

}  // namespace desktop
