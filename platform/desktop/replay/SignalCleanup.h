#pragma once

#include <string>

namespace desktop {

/// Removes one directory tree when the process is ended by a signal that
/// can be caught (SIGTERM, SIGHUP, SIGINT, SIGQUIT), then lets the signal end
/// the process as it would have. A replay's temporary data directory holds
/// copies of the player's save; it must not outlive a replay that was told
/// to stop. (SIGKILL cannot be caught: `ReplayDataDirectory` sweeps what it
/// leaves at the next start.)
///
/// The removal runs inside the signal handler, so it uses only system calls
/// that are safe there; it works whatever the main thread was doing.
class SignalCleanup {
public:
    SignalCleanup() = delete;

    /// Installs the handlers for `directory` (an absolute path), replacing
    /// any directory armed before. False when the path is too long to keep.
    static bool arm(const std::string& directory);
    /// Puts the signals' earlier handling back.
    static void disarm();
};

}  // namespace desktop
