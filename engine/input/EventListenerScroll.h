#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/input/EventListener.h"

namespace eng {

class Event;

/// Receives the scroll wheel (or a touchpad's two-finger scroll) with the
/// point of the screen it turned over, in design units, origin bottom left.
/// `steps` counts notches: positive turns away from the user, which shows
/// what lies above; fractions come from smooth-scrolling devices.
class EventListenerScroll : public EventListener {
public:
    static EventListenerScroll* create();

    std::function<void(Point2 designPoint, float steps, Event*)> onScroll;

    [[nodiscard]] bool checkAvailable() const override { return static_cast<bool>(onScroll); }

    bool init() { return true; }
    EventListenerScroll() : EventListener(Type::Scroll) {}
    ~EventListenerScroll() override = default;
};

}  // namespace eng
