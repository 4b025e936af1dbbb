/*
 * Blends opacity linearly from the value read at start to m_to, so one action can be rerun from a
 * different opacity.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(m_duration, m_to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target == nullptr) return;
    // The end value is set directly, free of float rounding.
    if (t >= 1.0f) {
        m_target->setOpacity(m_to);
        return;
    }
    const float value =
        static_cast<float>(m_from) + (static_cast<float>(m_to) - static_cast<float>(m_from)) * t;
    // Rounds to nearest rather than truncating: from 0 to 255 at t 0.5 gives 127.5, stored as 128.
    m_target->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

}  // namespace eng
