/*
 * Creates scroll listeners through the engine's autoreleasing factory.
 */
#include "engine/input/EventListenerScroll.h"

namespace eng {

EventListenerScroll* EventListenerScroll::create() { return createAutoreleased<EventListenerScroll>(); }

}  // namespace eng
