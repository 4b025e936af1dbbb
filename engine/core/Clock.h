#pragma once

namespace eng {

/// The one clock the engine and game read. Either the wall clock, or a virtual
/// clock that only moves when told to (headless runs advance it by each
/// frame's dt), so timed behaviour replays exactly.
class Clock {
public:
    /// 2026-01-01 00:00:00 UTC in seconds since the Unix epoch: where the
    /// runner's virtual clock starts.
    static constexpr double kRunnerEpoch = 1767225600.0;

    /// Seconds since the Unix epoch.
    [[nodiscard]] static double now();

    static void useVirtual(double startSeconds = kRunnerEpoch);
    /// Moves the virtual clock forward; ignored while the wall clock is used.
    static void advance(double seconds);
    static void useWall();
    [[nodiscard]] static bool isVirtual();
};

}  // namespace eng
