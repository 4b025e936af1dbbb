#include "platform/desktop/server/StepClock.h"

#include <algorithm>

namespace desktop {

StepClock::StepClock(Clock::duration period, int maxCatchUp)
    : m_period(period), m_maxCatchUp(std::max(1, maxCatchUp)) {}

void StepClock::start(Clock::time_point now) { m_next = now; }

int StepClock::stepsDue(Clock::time_point now) {
    if (now < m_next) return 0;
    const long long behind = (now - m_next) / m_period + 1;
    if (behind <= m_maxCatchUp) {
        m_next += m_period * behind;
        return static_cast<int>(behind);
    }
    // A stall: the rest is let go, and the next step comes a period from now.
    m_dropped += behind - m_maxCatchUp;
    m_next = now + m_period;
    return m_maxCatchUp;
}

}  // namespace desktop
