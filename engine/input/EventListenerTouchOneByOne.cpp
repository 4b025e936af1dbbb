/*
 * Creates autoreleased touch listeners; registering one makes the dispatcher retain it.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

}  // namespace eng
