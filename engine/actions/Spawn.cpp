/*
 * Runs all its parts on one target over a shared clock. Starting begins every part at once and
 * clears the finished flags; advanceTo then feeds the same elapsed time to each unfinished part
 * and stops it when its own duration is reached.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/core/RefPtr.h"

namespace eng {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (action == nullptr) return false;
        m_actions.pushBack(action);
        longest = std::max(longest, action->getDuration());
    }
    m_finished.assign(m_actions.size(), false);
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const FiniteTimeAction* action : m_actions) copies.push_back(action->clone());
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One flag per action, at the same index; clearing them lets the action run again.
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* action : m_actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i]) m_actions[i]->stop();
        // The flag keeps a second stop from reaching the same part again.
        m_finished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) { advanceTo(static_cast<double>(t) * static_cast<double>(m_duration)); }

void Spawn::advanceTo(double elapsed) {
    const bool finished = elapsed >= static_cast<double>(m_duration);
    for (std::size_t i = 0; i < m_actions.size() && m_target != nullptr; ++i) {
        if (m_finished[i]) continue;
        RefPtr<FiniteTimeAction> action(m_actions[i]);
        const double duration = static_cast<double>(action->getDuration());
        // With durations 1 and 3 and 2 elapsed, the first part is completed and stopped while the
        // second advances to 2.
        if (elapsed >= duration || finished) {
            action->advanceTo(duration);
            // The part's own step may have stopped this whole action, which already stopped and
            // flagged every part.
            if (m_target == nullptr) return;
            action->stop();
            m_finished[i] = true;
        } else {
            action->advanceTo(elapsed);
        }
    }
}

}  // namespace eng
