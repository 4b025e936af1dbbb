/*
 * A FadeTo whose end value is fixed at 0; it starts from the node's current opacity.
 */
#include "engine/actions/FadeOut.h"

namespace eng {

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }

bool FadeOut::init(float duration) { return FadeTo::init(duration, 0); }

FadeOut* FadeOut::clone() const { return create(m_duration); }

}  // namespace eng
