/*
 * Plays its parts back to back, using a start time stored for each and an index of the current
 * one. Starting resets that index; update then turns its fraction into seconds for advanceTo,
 * which starts, advances and stops the parts in order.
 */
#include "engine/actions/Sequence.h"

#include "engine/core/RefPtr.h"

namespace eng {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr) return false;
        m_actions.pushBack(action);
        // Durations of 1, 2 and 0.5 give starts of 0, 1 and 3 and a total of 3.5.
        m_starts.push_back(total);
        total += static_cast<double>(action->getDuration());
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const FiniteTimeAction* action : m_actions) copies.push_back(action->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    // The first part is left for advanceTo to start, like the later ones, so each meets the node
    // as the part before left it.
    m_currentStarted = false;
}

void Sequence::stop() {
    // Only a part that has started and not yet ended needs stopping.
    if (m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) { advanceTo(static_cast<double>(t) * static_cast<double>(m_duration)); }

void Sequence::advanceTo(double elapsed) {
    // The whole sequence is done once its (float) duration is reached, even if
    // the parts' sum in double lies a rounding error beyond it.
    const bool finished = elapsed >= static_cast<double>(m_duration);
    // With durations 1 and 2 and 1.5 elapsed, the first pass completes part one and the second
    // pass starts part two and advances it to 0.5.
    while (m_target != nullptr && m_current < m_actions.size()) {
        RefPtr<FiniteTimeAction> action(m_actions[m_current]);
        const double start = m_starts[m_current];
        const double end = start + static_cast<double>(action->getDuration());
        if (!m_currentStarted) {
            m_currentStarted = true;
            action->startWithTarget(m_target);
        }
        if (elapsed >= end || finished) {
            // Gives the part its exact full duration, not the elapsed time, which may lie beyond
            // it.
            action->advanceTo(static_cast<double>(action->getDuration()));
            // A part may have stopped the whole sequence (a call that removes the node).
            if (m_target == nullptr) return;
            action->stop();
            m_currentStarted = false;
            ++m_current;
            continue;
        }
        action->advanceTo(elapsed - start);
        return;
    }
}

}  // namespace eng
