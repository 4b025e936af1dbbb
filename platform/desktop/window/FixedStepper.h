#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace desktop {

/// How many fixed game steps each displayed frame takes, so that the game
/// runs at exactly `stepsPerSecond` steps a second of the host's pacing clock
/// whatever the display's rate: an accumulator of elapsed time, counted in
/// whole nanoseconds times the step rate so no rounding builds up.
///
/// Step k (from 0) is due once half a step less than k steps' time has passed
/// since the first frame: the half step keeps a display that refreshes at
/// the step rate clear of the step boundaries, where jitter would alternate
/// frames of none and two steps. The first frame always takes one step, so
/// the first picture shown is of a stepped game.
///
/// After a stall (a dragged window, a debugger, a slow disk) a frame takes at
/// most `maxStepsPerFrame` steps; the rest of the backlog is dropped rather
/// than run as a burst of catch-up.
class FixedStepper {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using TimeSource = std::function<TimePoint()>;

    static constexpr int kStepsPerSecond = 60;
    static constexpr int kMaxStepsPerFrame = 5;

    explicit FixedStepper(TimeSource now, int stepsPerSecond = kStepsPerSecond,
                          int maxStepsPerFrame = kMaxStepsPerFrame);

    /// The steps due for the frame about to be shown; reads the time once.
    int stepsForFrame();

    /// Steps given out so far, and steps dropped after stalls.
    [[nodiscard]] std::uint64_t stepsTaken() const { return m_taken; }
    [[nodiscard]] std::uint64_t stepsDropped() const { return m_dropped; }

private:
    TimeSource m_now;
    std::int64_t m_stepsPerSecond;
    int m_maxStepsPerFrame;
    bool m_started = false;
    TimePoint m_last{};
    /// Nanoseconds times the step rate: one step is a billion.
    std::int64_t m_accumulated = 0;
    std::uint64_t m_taken = 0;
    std::uint64_t m_dropped = 0;
};

}  // namespace desktop
