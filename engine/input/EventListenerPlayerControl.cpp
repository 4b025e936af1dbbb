/*
 * Creates autoreleased player-control listeners; registering one makes the dispatcher retain it.
 */
#include "engine/input/EventListenerPlayerControl.h"

namespace eng {

EventListenerPlayerControl* EventListenerPlayerControl::create() {
    return createAutoreleased<EventListenerPlayerControl>();
}

}  // namespace eng
