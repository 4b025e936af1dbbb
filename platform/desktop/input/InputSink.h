#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TouchPhase.h"

namespace desktop {

/// What the host hands to the game, whether it came from the window's devices
/// or from a runner script. Touch positions are frame pixels, origin top left.
class InputSink {
public:
    virtual ~InputSink() = default;

    virtual void touch(eng::TouchPhase phase, int id, eng::Point2 pixel) = 0;
    /// The desktop pointer (the mouse in its desktop mode). Began and Ended
    /// are its button, which makes it touch 0 of the pointer kind; Moved is
    /// any motion, button held or not: it aims (a target point) and, while the
    /// button is held, moves that touch too.
    virtual void pointer(eng::TouchPhase phase, eng::Point2 pixel) = 0;
    /// The joystick direction, each component -1 to 1, y down like the frame;
    /// (0, 0) lets go.
    virtual void stick(eng::Point2 direction) = 0;
    /// The action button pressed or released.
    virtual void actionButton(bool pressed) = 0;
    /// The scroll wheel turned `steps` notches (positive away from the user)
    /// with the cursor at `pixel`.
    virtual void wheel(eng::Point2 pixel, float steps) = 0;
    /// Pressed and released.
    virtual void backKey() = 0;
    /// Pressed and released; also ends text entry.
    virtual void returnKey() = 0;
    /// A key the game reads as itself (Tab, an arrow, Space, R, M), pressed and
    /// released; sent beside what the same key does to steering or the action
    /// button, and never while a text field is edited.
    virtual void gameKey(eng::KeyCode /*key*/) {}
    virtual void typeText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void frameResized(int width, int height) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    /// P: the player's pause, on or off.
    virtual void togglePause() = 0;
    /// The window gained (true) or lost (false) the keyboard focus.
    virtual void focusChanged(bool focused) = 0;
    virtual void quit() = 0;

    // The window's own keys; they never reach the game. F11 and Alt+Return,
    // F3, F12.
    virtual void toggleFullScreen() {}
    virtual void toggleFrameStats() {}
    virtual void saveScreenshot() {}

protected:
    InputSink() = default;
    InputSink(const InputSink&) = default;
    InputSink& operator=(const InputSink&) = default;
};

}  // namespace desktop
