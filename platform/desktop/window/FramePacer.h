#pragma once

#include <chrono>
#include <functional>

namespace desktop {

/// Holds displayed frames to a steady rate by sleeping until each frame's
/// deadline on the host's pacing clock: for `--pace`, and where the display's
/// refresh cannot pace the frames (no vsync). Deadlines follow one another
/// at exact intervals, so short sleeps and long frames even out; a frame
/// later than a whole interval starts the schedule afresh instead of
/// hurrying the next ones.
class FramePacer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using TimeSource = std::function<TimePoint()>;
    using SleepUntil = std::function<void(TimePoint)>;

    /// `framesPerSecond` above 0.
    FramePacer(double framesPerSecond, TimeSource now, SleepUntil sleepUntil);

    /// Called once a frame has been shown: waits for the next deadline.
    void frameShown();

    [[nodiscard]] double framesPerSecond() const { return m_framesPerSecond; }

private:
    double m_framesPerSecond;
    std::chrono::steady_clock::duration m_interval;
    TimeSource m_now;
    SleepUntil m_sleepUntil;
    bool m_started = false;
    TimePoint m_deadline{};
};

}  // namespace desktop
