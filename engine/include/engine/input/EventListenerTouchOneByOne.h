#pragma once

#include <functional>

#include "engine/input/EventListener.h"

namespace eng {

class Event;
class Touch;

/// Receives touches one at a time. Only a listener whose `onTouchBegan`
/// returned true receives that touch's moved, ended and cancelled; with
/// swallowing on, such a touch reaches no listener behind this one.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    [[nodiscard]] bool isSwallowTouches() const { return m_swallow; }
    /// A touch listener needs at least a began callback.
    [[nodiscard]] bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    bool init() { return true; }
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    ~EventListenerTouchOneByOne() override = default;

private:
    bool m_swallow = false;
};

}  // namespace eng
