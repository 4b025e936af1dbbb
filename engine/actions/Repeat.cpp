/*
 * Plays one inner action several times on the same target, restarting it for each round. Elapsed
 * time decides how many rounds are complete, so one long frame can finish several. m_completed and
 * m_innerRunning carry the place between calls.
 */
#include "engine/actions/Repeat.h"

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr) return false;
    m_inner = action;
    m_times = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

// The inner action is cloned too, since it can run on only one node at a time.
Repeat* Repeat::clone() const { return create(m_inner->clone(), m_times); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = false;
}

void Repeat::stop() {
    // Stops the inner action only in mid-round; between rounds it is already unbound.
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t) { advanceTo(static_cast<double>(t) * static_cast<double>(m_duration)); }

void Repeat::advanceTo(double elapsed) {
    const bool finished = elapsed >= static_cast<double>(m_duration);
    const double duration = static_cast<double>(m_inner->getDuration());
    RefPtr<FiniteTimeAction> inner = m_inner;
    // With a 0.5 s action run 3 times, elapsed 1.2 completes two rounds and puts the third at 0.2.
    while (m_target != nullptr && m_completed < m_times) {
        if (!m_innerRunning) {
            m_innerRunning = true;
            inner->startWithTarget(m_target);
        }
        const double start = duration * m_completed;
        // The total was rounded to float and may fall just short of the last round's end; finished
        // completes that round anyway.
        if (elapsed >= start + duration || finished) {
            inner->advanceTo(duration);
            // The inner action may have caused this repeat to be stopped, and stop has then
            // already unbound the inner one.
            if (m_target == nullptr) return;
            inner->stop();
            m_innerRunning = false;
            ++m_completed;
            continue;
        }
        inner->advanceTo(elapsed - start);
        return;
    }
}

}  // namespace eng
