#include "platform/desktop/window/FixedStepper.h"

#include <algorithm>
#include <utility>

namespace desktop {

namespace {

constexpr std::int64_t kOneStep = 1'000'000'000;
// Far beyond any cap, and small enough that nanoseconds times the rate stay
// within 64 bits.
constexpr std::int64_t kLongestGapNanoseconds = 3600LL * 1'000'000'000LL;

}  // namespace

FixedStepper::FixedStepper(TimeSource now, int stepsPerSecond, int maxStepsPerFrame)
    : m_now(std::move(now)),
      m_stepsPerSecond(std::max(1, stepsPerSecond)),
      m_maxStepsPerFrame(std::max(1, maxStepsPerFrame)) {}

int FixedStepper::stepsForFrame() {
    const TimePoint now = m_now();
    if (!m_started) {
        m_started = true;
        m_last = now;
        m_accumulated = kOneStep / 2;
        ++m_taken;
        return 1;
    }
    std::int64_t gap = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_last).count();
    // A clock that went backwards gives no time, and moves the mark back with it.
    m_last = now;
    gap = std::clamp<std::int64_t>(gap, 0, kLongestGapNanoseconds);
    m_accumulated += gap * m_stepsPerSecond;

    std::int64_t due = m_accumulated / kOneStep;
    m_accumulated -= due * kOneStep;
    if (due > m_maxStepsPerFrame) {
        m_dropped += static_cast<std::uint64_t>(due - m_maxStepsPerFrame);
        due = m_maxStepsPerFrame;
    }
    m_taken += static_cast<std::uint64_t>(due);
    return static_cast<int>(due);
}

}  // namespace desktop
