#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/TouchPhase.h"

namespace desktop {

/// One line of a runner script: `FRAME VERB ARGS...`.
struct ScriptCommand {
    enum class Verb {
        Touch,
        Key,
        Text,
        Host,
        Background,
        Foreground,
        Resize,
        Shot,
        State,
        Pointer,
        Stick,
        Action,
        Pause
    };
    enum class Key { Back, Return };

    std::uint64_t frame = 0;
    Verb verb = Verb::Touch;
    /// 1-based, for messages about the command.
    int line = 0;

    // Touch: phase, id and the position as fractions of the frame, origin top
    // left. Pointer: the phase (began, moved or ended) and the position.
    // Stick: the direction in x and y, each -1 to 1, y down like the frame.
    eng::TouchPhase phase = eng::TouchPhase::Began;
    int touchId = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// Action: pressed (down) or released (up).
    bool pressed = false;
    Key key = Key::Back;
    /// Text: what is typed. Host: the message name.
    std::string text;
    /// Host: the parameter object in compact JSON ("" when the line gives none).
    std::string json;
    /// Resize.
    int width = 0;
    int height = 0;
    /// Shot, State.
    std::string file;
};

/// Either the commands in frame order, or a message that starts with the line
/// number ("3: unknown verb 'jump'").
struct ScriptParse {
    std::optional<std::vector<ScriptCommand>> commands;
    std::string error;
};

/// Reads a whole script. Blank lines and lines starting with `#` are skipped,
/// and a `#` that starts a word ends the line, except for `text` and `host`,
/// whose last argument is the rest of the line: for `text` everything after
/// the one blank that follows the verb, spaces included; for `host` a JSON
/// object.
[[nodiscard]] ScriptParse parseScript(const std::string& text);

}  // namespace desktop
