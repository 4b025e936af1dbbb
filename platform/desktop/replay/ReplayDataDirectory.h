#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace desktop {

/// The fresh temporary data directory a replay runs in, "arena-replay-XXXXXX"
/// in the system's temporary directory. It holds copies of the player's
/// save, so it goes with this object, and with the process when a signal
/// ends it (`SignalCleanup`).
///
/// While it lives, the directory itself is locked (flock on the directory).
/// A process killed outright (SIGKILL, a crash) leaves its directory
/// unlocked, and the next start's `sweep` removes it: only directories of
/// that name, ours, unlocked, with no running arena's lock file held in
/// them (as an older program's replay would hold), and older than
/// `kSweepAge`, which also covers the moment between making one and locking it.
class ReplayDataDirectory {
public:
    static constexpr const char* kPrefix = "arena-replay-";
    static constexpr std::chrono::seconds kSweepAge{60};

    /// Makes and locks the directory in `parent`. Empty `path()` when it
    /// could not; `error()` says why.
    explicit ReplayDataDirectory(const std::filesystem::path& parent);
    ~ReplayDataDirectory();
    ReplayDataDirectory(const ReplayDataDirectory&) = delete;
    ReplayDataDirectory& operator=(const ReplayDataDirectory&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] const std::string& error() const { return m_error; }

    /// The system's temporary directory (TMPDIR, else /tmp).
    [[nodiscard]] static std::filesystem::path systemTemporary();
    /// Removes the directories of replays that ended without removing their
    /// own from `parent`, as above. Returns how many it removed.
    static int sweep(const std::filesystem::path& parent);

private:
    std::string m_path;
    std::string m_error;
    int m_fd = -1;
};

}  // namespace desktop
