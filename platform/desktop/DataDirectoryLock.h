#pragma once

#include <string>

namespace desktop {

/// Keeps a second instance off a data directory that one is already using:
/// two instances would each save their own progress over the other's. The
/// lock is advisory (flock on `kFileName` inside the directory), held for the
/// object's life and dropped by the system when the process ends, however it
/// ends, so a crash never leaves a directory locked.
class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "arena.lock";

    enum class Outcome {
        /// This process holds the lock.
        Locked,
        /// Another process holds it.
        HeldElsewhere,
        /// No lock file could be opened or locked (a read-only directory, a
        /// file system without locks). Nothing is guarded; where nothing can
        /// be written, no instance can overwrite another's saves either.
        Unavailable,
    };

    /// `directory` ends with '/'. Never blocks.
    explicit DataDirectoryLock(const std::string& directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    [[nodiscard]] Outcome outcome() const { return m_outcome; }
    /// The process id the holder wrote into the lock file, for `HeldElsewhere`
    /// (0 when it cannot be read).
    [[nodiscard]] long holder() const { return m_holder; }

private:
    int m_fd = -1;
    Outcome m_outcome = Outcome::Unavailable;
    long m_holder = 0;
};

}  // namespace desktop
