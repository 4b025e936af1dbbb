#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionInterval.h"

namespace eng {

namespace {
// Rounds one frame may complete; only reached when a frame is much longer
// than the repeated action.
constexpr int kMaxRoundsPerStep = 1000;
}  // namespace

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (action == nullptr) return false;
    m_inner = action;
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(m_inner->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_inner->getTarget() != nullptr) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (m_target == nullptr) return;
    RefPtr<ActionInterval> inner = m_inner;
    if (inner->getDuration() <= 0.0f) {
        // A zero-length action repeats once per frame rather than endlessly.
        if (inner->isDone()) {
            inner->stop();
            inner->startWithTarget(m_target);
        }
        inner->step(dt);
        return;
    }
    inner->step(dt);
    for (int round = 0; m_target != nullptr && inner->isDone() && round < kMaxRoundsPerStep; ++round) {
        const double overshoot = inner->getElapsed() - static_cast<double>(inner->getDuration());
        inner->stop();
        inner->startWithTarget(m_target);
        inner->step(0.0f);
        if (m_target == nullptr || overshoot <= 0.0) return;
        inner->step(static_cast<float>(overshoot));
    }
}

}  // namespace eng
