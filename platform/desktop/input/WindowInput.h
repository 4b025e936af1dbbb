#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Geometry.h"
#include "platform/desktop/input/FocusClick.h"
#include "platform/desktop/input/KeySteering.h"
#include "platform/desktop/input/MouseMode.h"

namespace desktop {

class GamepadInput;
class InputSink;

/// Turns the window's SDL events into host input. The mouse follows its mode:
/// in the desktop mode it is the desktop pointer (every motion aims, the left
/// button is the pointer's touch), in the touch mode the left button is
/// finger touch 0. Each finger on a touch screen gets its own touch id from 1
/// up. Escape is the back key, and so is Backspace unless a text field is
/// being edited (then it deletes). While no text field is edited, the arrows
/// and WASD steer in eight directions and Space is the action button.
/// Gamepads steer, act, play and go back (see GamepadInput). Minimising sends
/// the application to the background; losing the focus pauses, and the
/// click that gives it back is not a touch; P is the player's pause (unless a
/// text field is being edited); closing the window quits.
class WindowInput {
public:
    explicit WindowInput(MouseMode mouseMode = MouseMode::Touch);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    [[nodiscard]] MouseMode mouseMode() const { return m_mouseMode; }
    /// From the next event on. Asked for from the game's settings, by a
    /// click whose release has already been read, so no press spans the change.
    void setMouseMode(MouseMode mode) { m_mouseMode = mode; }
    [[nodiscard]] const GamepadInput* gamepads() const { return m_gamepads.get(); }

    /// Handles every pending event. `windowId` selects the window's events;
    /// `frameSize` is the current frame in pixels, to place touches.
    void poll(InputSink& sink, std::uint32_t windowId, eng::Size2 frameSize);
    /// Starts or stops the platform's text input to match the keyboard focus.
    void syncTextInput();

private:
    int touchIdFor(std::int64_t finger, bool create);
    /// Sends the action button when keys and pads changed it.
    void sendAction(InputSink& sink);
    /// Sends the direction when keys and pads changed it: keys held win.
    void sendDirection(InputSink& sink);

    std::map<std::int64_t, int> m_fingers;
    bool m_mouseDown = false;
    bool m_textInput = false;
    FocusClick m_focusClick;
    MouseMode m_mouseMode;
    KeySteering m_keys;
    bool m_spaceHeld = false;
    std::unique_ptr<GamepadInput> m_gamepads;
    eng::Point2 m_sentDirection;
    bool m_sentAction = false;
};

}  // namespace desktop
