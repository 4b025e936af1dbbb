/*
 * Holds a press and a release callback on a listener tagged as Keyboard, the type fixed at
 * construction; either callback may stay empty.
 */
#pragma once

#include <functional>

#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

namespace eng {

class Event;

/// Receives key presses and releases.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    // True with just one callback set, so test the one needed before calling it: an empty
    // std::function throws std::bad_function_call.
    [[nodiscard]] bool checkAvailable() const override {
        return static_cast<bool>(onKeyPressed) || static_cast<bool>(onKeyReleased);
    }

    bool init() { return true; }
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    ~EventListenerKeyboard() override = default;
};

}  // namespace eng
