/*
 * Turns a node the shorter way: starting reads its rotation and fixes a signed turn, and each
 * update sets the start plus a share of that turn.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    m_to = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(m_duration, m_to); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    m_start = target->getRotation();
    // Into (-180, 180]: never more than half a turn, either way.
    float delta = std::fmod(m_to - m_start, 360.0f);
    // fmod keeps the sign of the difference, so from 350 to 10 it gives -340, which becomes +20.
    // The turn then ends at 370, not at 10.
    if (delta > 180.0f) delta -= 360.0f;
    if (delta <= -180.0f) delta += 360.0f;
    m_delta = delta;
}

void RotateTo::update(float t) {
    if (m_target == nullptr) return;
    m_target->setRotation(t >= 1.0f ? m_start + m_delta : m_start + m_delta * t);
}

}  // namespace eng
