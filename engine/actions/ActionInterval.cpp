/*
 * Accumulates frame time in a double and passes it, capped at the duration, to advanceTo.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace eng {

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.0;
    } else {
        m_elapsed += static_cast<double>(dt);
    }
    // Only the argument is capped: 1.2 s into a 1 s action, m_elapsed stays 1.2 and RepeatForever
    // reads the 0.2 overshoot from it.
    advanceTo(std::min(m_elapsed, static_cast<double>(m_duration)));
}

// The first-tick test keeps a zero-length action from being done before its first step.
bool ActionInterval::isDone() const { return !m_firstTick && m_elapsed >= static_cast<double>(m_duration); }

}  // namespace eng
