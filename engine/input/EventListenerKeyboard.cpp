/*
 * Creates keyboard listeners through the engine's autoreleasing factory.
 */
#include "engine/input/EventListenerKeyboard.h"

namespace eng {

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

}  // namespace eng
