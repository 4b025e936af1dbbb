#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/input/EventListener.h"

namespace eng {

class Event;

/// Receives the player's controls as the host reads them from whatever
/// device it has (keys, a mouse, a gamepad), so that a game never knows which:
///
/// - a joystick direction, each component -1 to 1, y up; (0, 0) means the
///   stick was let go;
/// - a target point in design units, origin bottom left: the point of the
///   screen the player aims at;
/// - the action button, pressed and released.
class EventListenerPlayerControl : public EventListener {
public:
    static EventListenerPlayerControl* create();

    std::function<void(Point2 direction, Event*)> onDirection;
    std::function<void(Point2 designPoint, Event*)> onTargetPoint;
    std::function<void(Event*)> onActionPressed;
    std::function<void(Event*)> onActionReleased;

    [[nodiscard]] bool checkAvailable() const override {
        return static_cast<bool>(onDirection) || static_cast<bool>(onTargetPoint) ||
               static_cast<bool>(onActionPressed) || static_cast<bool>(onActionReleased);
    }

    bool init() { return true; }
    EventListenerPlayerControl() : EventListener(Type::PlayerControl) {}
    ~EventListenerPlayerControl() override = default;
};

}  // namespace eng
