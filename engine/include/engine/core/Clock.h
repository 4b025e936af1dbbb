#pragma once

#include <cstdint>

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

    /// The virtual clock's step: one frame.
    static constexpr double kStepsPerSecond = 60.0;
    /// Intervals are measured in these (microseconds): a time near the
    /// epoch's seconds is held to about 0.24 microseconds, so the difference
    /// of two of them is off by up to that much (12 steps can read 0.19999981 s).
    static constexpr double kTicksPerSecond = 1.0e6;

    static void useVirtual(double startSeconds = kRunnerEpoch);
    /// Puts the virtual clock `steps` steps of 1 / kStepsPerSecond after where
    /// it started, reckoned from the start and the count: adding a step's
    /// seconds each frame would drift (the sum of 12 steps is not 0.2 s).
    /// Ignored while the wall clock is used.
    static void setVirtualSteps(std::uint64_t steps);
    /// Moves the virtual clock forward; ignored while the wall clock is used.
    static void advance(double seconds);
    /// Seconds from `earlier` (a reading of `now`) to now, to the clock's
    /// resolution: 12 steps of the virtual clock are 0.2 s exactly.
    [[nodiscard]] static double secondsSince(double earlier);
    static void useWall();
    [[nodiscard]] static bool isVirtual();
};

}  // namespace eng
