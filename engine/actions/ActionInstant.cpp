/*
 * Fires update(1) once per start; m_done is set before the call, so a nested advance cannot fire
 * again.
 */
#include "engine/actions/ActionInstant.h"

namespace eng {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float /*dt*/) { advanceTo(0.0); }

void ActionInstant::advanceTo(double /*elapsed*/) {
    if (m_done) return;
    m_done = true;
    update(1.0f);
}

}  // namespace eng
