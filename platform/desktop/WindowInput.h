#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Geometry.h"
#include "platform/desktop/FocusClick.h"

namespace desktop {

class InputSink;

/// Turns the window's SDL events into host input: the left mouse button is
/// touch 0, each finger on a touch screen gets its own touch id from 1 up,
/// Escape is the back key, and so is Backspace unless a text field is being
/// edited (then it deletes); P is the player's pause (unless a text field is
/// being edited). Minimising sends the application to the background; losing
/// the focus pauses, and the click that gives it back is not a touch; closing
/// the window quits.
class WindowInput {
public:
    WindowInput();

    /// Handles every pending event. `windowId` selects the window's events;
    /// `frameSize` is the current frame in pixels, to place touches.
    void poll(InputSink& sink, std::uint32_t windowId, eng::Size2 frameSize);
    /// Starts or stops the platform's text input to match the keyboard focus.
    void syncTextInput();

private:
    int touchIdFor(std::int64_t finger, bool create);

    std::map<std::int64_t, int> m_fingers;
    bool m_mouseDown = false;
    bool m_textInput = false;
    FocusClick m_focusClick;
};

}  // namespace desktop
