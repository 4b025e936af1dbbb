/*
 * Lets the interval base count time, while update stays the empty one from Action.
 */
#include "engine/actions/DelayTime.h"

namespace eng {

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

bool DelayTime::init(float duration) { return initWithDuration(duration); }

DelayTime* DelayTime::clone() const { return create(m_duration); }

}  // namespace eng
