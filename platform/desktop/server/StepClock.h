#pragma once

#include <chrono>

namespace desktop {

/// The server's fixed steps on the steady clock: a step is due every period
/// from the start. After a stall the steps missed are taken back to back, but
/// at most a few: the rest are let go, and the steps go on from now, rather
/// than the rooms running fast for as long as the stall lasted.
class StepClock {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxCatchUpSteps = 4;

    explicit StepClock(Clock::duration period, int maxCatchUp = kMaxCatchUpSteps);

    void start(Clock::time_point now);
    /// Steps to take now (0 when the next is not due yet), at most `maxCatchUp`.
    [[nodiscard]] int stepsDue(Clock::time_point now);
    /// When the next step is due: sleep until then.
    [[nodiscard]] Clock::time_point nextStepAt() const { return m_next; }
    /// Steps given up after stalls so far.
    [[nodiscard]] long long droppedSteps() const { return m_dropped; }

private:
    Clock::duration m_period;
    int m_maxCatchUp;
    Clock::time_point m_next;
    long long m_dropped = 0;
};

}  // namespace desktop
