#pragma once

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "platform/desktop/input/InputSink.h"
#include "platform/desktop/runner/Script.h"

namespace desktop {

/// Turns the window's input into the script commands that have the same
/// effect, so that a window session reaches the game by the very path its
/// replay takes, and its recording says exactly what the game was given:
/// touches become frame fractions (held inside the frame), Backspace while
/// editing becomes `key delete`, and so on. A new input gets its case here
/// as well as in the script parser.
///
/// What concerns the window alone (full screen, the statistics panel, a
/// screenshot) goes straight to `window` and is not recorded: the resize a
/// full-screen toggle brings is.
///
/// While a replay plays, the window's input is not the game's: only the back
/// key and closing get through, and both end the replay.
class InputTranscriber final : public InputSink {
public:
    using Deliver = std::function<void(const ScriptCommand& command)>;
    using Quit = std::function<void()>;
    /// The frame in pixels, to turn touch positions into fractions.
    using FrameSize = std::function<eng::Size2()>;

    InputTranscriber(Deliver deliver, Quit quit, FrameSize frameSize, InputSink* window, bool replaying);

    void touch(eng::TouchPhase phase, int id, eng::Point2 pixel) override;
    void pointer(eng::TouchPhase phase, eng::Point2 pixel) override;
    void stick(eng::Point2 direction) override;
    void wheel(eng::Point2 pixel, float steps) override;
    void actionButton(bool pressed) override;
    void backKey() override;
    void returnKey() override;
    void gameKey(eng::KeyCode key) override;
    /// Line breaks are dropped: a text field takes one line, and a script line ends at one.
    void typeText(const std::string& utf8) override;
    void deleteBackward() override;
    void frameResized(int width, int height) override;
    void enterBackground() override;
    void enterForeground() override;
    void togglePause() override;
    void focusChanged(bool focused) override;
    void quit() override { m_quit(); }
    void toggleFullScreen() override;
    void toggleFrameStats() override;
    void saveScreenshot() override;

private:
    void deliver(const ScriptCommand& command);

    Deliver m_deliver;
    Quit m_quit;
    FrameSize m_frameSize;
    InputSink* m_window;
    bool m_replaying;
};

}  // namespace desktop
