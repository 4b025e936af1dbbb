#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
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
        Pause,
        Focus,
        Wheel
    };
    /// Delete: the character before the text cursor, as Backspace does while a field is edited.
    /// Tab to M: keys the game reads as themselves (a panel's buttons, whom
    /// spectating follows, the minimap), never typed.
    enum class Key { Back, Return, Delete, Tab, Left, Right, Up, Down, Space, R, M };

    std::uint64_t frame = 0;
    Verb verb = Verb::Touch;
    /// 1-based, for messages about the command.
    int line = 0;

    // Touch: phase, id and the position as fractions of the frame, origin top
    // left. Pointer: the phase (began, moved or ended) and the position.
    // Stick: the direction in x and y, each -1 to 1, y down like the frame.
    // Wheel: the pointer's position, like a touch's.
    eng::TouchPhase phase = eng::TouchPhase::Began;
    int touchId = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// Action: pressed (down) or released (up). Focus: the window has the
    /// focus again (in) or lost it (out).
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
    /// Wheel: notches turned, positive away from the user (which shows what
    /// lies above), -100 to 100; fractions from smooth-scrolling devices.
    float steps = 0.0f;

    bool operator==(const ScriptCommand&) const = default;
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

/// The script line (without its line feed) that `parseScript` reads back as
/// `command`, frame included; `line` is not part of it. Holds for every
/// command the parser can give (text without line feeds, names and files
/// without blanks, fractions from 0 to 1). A new verb gets its case here
/// beside its case in the parser.
[[nodiscard]] std::string formatScriptCommand(const ScriptCommand& command);

/// The game's key for a script key that the game reads as itself (Tab, the
/// arrows, Space, R, M), and back; none for the others (back, return and delete
/// have paths of their own through the host).
[[nodiscard]] std::optional<eng::KeyCode> gameKeyCode(ScriptCommand::Key key);
[[nodiscard]] std::optional<ScriptCommand::Key> scriptKeyFor(eng::KeyCode code);

}  // namespace desktop
