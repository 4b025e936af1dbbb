/*
 * Builds a ScriptCommand from each piece of game input and hands it to the m_deliver callback.
 * Positions and amounts are brought into range on the way, and input that would say nothing, such
 * as empty text or a wheel turn of zero, is dropped. Game commands all pass through deliver(), the
 * one place that holds them back during a replay. Quitting and the window's own toggles go around
 * it, so they work in a replay as well.
 */
#include "platform/desktop/input/InputTranscriber.h"

#include <algorithm>
#include <utility>

namespace desktop {

namespace {

// The largest side a script's resize can name.
constexpr int kMaxFrameSide = 16384;

float fractionOf(float pixel, float side) {
    // The negated test catches a NaN side as well as zero, so no division by zero follows. With a
    // side of 1920, pixel 960 gives 0.5, -10 gives 0 and 2000 gives 1.
    if (!(side > 0.0f)) return 0.0f;
    // A drag may leave the window; a script's touch stays inside the frame.
    // Adding 0 turns -0 into 0.
    return std::clamp(pixel / side, 0.0f, 1.0f) + 0.0f;
}

ScriptCommand commandFor(ScriptCommand::Verb verb) {
    // Fields that a verb does not set keep the defaults of ScriptCommand.
    ScriptCommand command;
    command.verb = verb;
    return command;
}

ScriptCommand keyCommand(ScriptCommand::Key key) {
    ScriptCommand command = commandFor(ScriptCommand::Verb::Key);
    command.key = key;
    return command;
}

}  // namespace

InputTranscriber::InputTranscriber(Deliver deliver, Quit quit, FrameSize frameSize, InputSink* window,
                                   bool replaying)
    : m_deliver(std::move(deliver)),
      m_quit(std::move(quit)),
      m_frameSize(std::move(frameSize)),
      m_window(window),
      m_replaying(replaying) {}

void InputTranscriber::deliver(const ScriptCommand& command) {
    if (!m_replaying) m_deliver(command);
}

void InputTranscriber::touch(eng::TouchPhase phase, int id, eng::Point2 pixel) {
    if (id < 0) return;
    // Asked for at each event and not stored, so that a position is measured against the frame as
    // it is now, even just after a resize.
    const eng::Size2 frame = m_frameSize();
    ScriptCommand command = commandFor(ScriptCommand::Verb::Touch);
    command.phase = phase;
    command.touchId = id;
    command.x = fractionOf(pixel.x, frame.width);
    command.y = fractionOf(pixel.y, frame.height);
    deliver(command);
}

void InputTranscriber::pointer(eng::TouchPhase phase, eng::Point2 pixel) {
    // The pointer has no cancel verb: a cancelled button ends as a release.
    if (phase == eng::TouchPhase::Cancelled) phase = eng::TouchPhase::Ended;
    const eng::Size2 frame = m_frameSize();
    ScriptCommand command = commandFor(ScriptCommand::Verb::Pointer);
    command.phase = phase;
    command.x = fractionOf(pixel.x, frame.width);
    command.y = fractionOf(pixel.y, frame.height);
    deliver(command);
}

void InputTranscriber::stick(eng::Point2 direction) {
    ScriptCommand command = commandFor(ScriptCommand::Verb::Stick);
    // Adding 0 turns -0 into 0, which a script writes as "0".
    command.x = std::clamp(direction.x, -1.0f, 1.0f) + 0.0f;
    command.y = std::clamp(direction.y, -1.0f, 1.0f) + 0.0f;
    deliver(command);
}

void InputTranscriber::wheel(eng::Point2 pixel, float steps) {
    const eng::Size2 frame = m_frameSize();
    ScriptCommand command = commandFor(ScriptCommand::Verb::Wheel);
    command.x = fractionOf(pixel.x, frame.width);
    command.y = fractionOf(pixel.y, frame.height);
    // Parts of a notch are kept and 250 notches become 100; only a turn of exactly zero is not
    // sent.
    command.steps = std::clamp(steps, -100.0f, 100.0f) + 0.0f;
    if (command.steps != 0.0f) deliver(command);
}

void InputTranscriber::actionButton(bool pressed) {
    ScriptCommand command = commandFor(ScriptCommand::Verb::Action);
    command.pressed = pressed;
    deliver(command);
}

void InputTranscriber::backKey() {
    // deliver() would drop the key during a replay, so ending it has to be asked for directly.
    if (m_replaying) {
        m_quit();
        return;
    }
    deliver(keyCommand(ScriptCommand::Key::Back));
}

void InputTranscriber::returnKey() { deliver(keyCommand(ScriptCommand::Key::Return)); }

void InputTranscriber::gameKey(eng::KeyCode key) {
    // A key with no script counterpart is left out without notice.
    if (const auto scriptKey = scriptKeyFor(key)) deliver(keyCommand(*scriptKey));
}

void InputTranscriber::typeText(const std::string& utf8) {
    ScriptCommand command = commandFor(ScriptCommand::Verb::Text);
    // Going byte by byte cannot split a character: in UTF-8 the bytes of a multi-byte character
    // are all 0x80 or above, so none equals a line break. "ab\ncd" becomes "abcd", and a lone "\n"
    // sends nothing.
    for (char c : utf8) {
        if (c != '\n' && c != '\r') command.text += c;
    }
    if (!command.text.empty()) deliver(command);
}

void InputTranscriber::deleteBackward() { deliver(keyCommand(ScriptCommand::Key::Delete)); }

void InputTranscriber::frameResized(int width, int height) {
    if (width < 1 || height < 1) return;
    ScriptCommand command = commandFor(ScriptCommand::Verb::Resize);
    // Each side is capped on its own, so 20000 by 9000 becomes 16384 by 9000 and the proportions
    // are not kept.
    command.width = std::min(width, kMaxFrameSide);
    command.height = std::min(height, kMaxFrameSide);
    deliver(command);
}

void InputTranscriber::enterBackground() { deliver(commandFor(ScriptCommand::Verb::Background)); }

void InputTranscriber::enterForeground() { deliver(commandFor(ScriptCommand::Verb::Foreground)); }

void InputTranscriber::togglePause() { deliver(commandFor(ScriptCommand::Verb::Pause)); }

void InputTranscriber::focusChanged(bool focused) {
    ScriptCommand command = commandFor(ScriptCommand::Verb::Focus);
    // The Focus verb carries its state in `pressed`, the field the action button uses too.
    command.pressed = focused;
    deliver(command);
}

void InputTranscriber::toggleFullScreen() {
    // `window` may be null, in which case the toggle does nothing.
    if (m_window) m_window->toggleFullScreen();
}

void InputTranscriber::toggleFrameStats() {
    if (m_window) m_window->toggleFrameStats();
}

void InputTranscriber::saveScreenshot() {
    if (m_window) m_window->saveScreenshot();
}

}  // namespace desktop
