/*
 * Converts between script text and ScriptCommand values in both directions. parseScript goes
 * through the text line by line, lets a Cursor cut each line into words, checks every argument
 * against its range and gives up at the first bad line with that line's number.
 * formatScriptCommand writes one command as a line that parseScript can read back, so a verb or
 * argument changed on one side must change on the other. Key names and engine key codes come from
 * two tables that are searched in both directions.
 */
#include "platform/desktop/runner/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/core/JsonText.h"
#include "platform/desktop/runner/RunnerOptions.h"

namespace desktop {

namespace {

// Bounds the sides of a resize, and keeps the casts to int there within range. It is a separate
// constant from the one behind --size, and the resize message spells the number out, so all of
// them have to be changed together.
constexpr int kMaxFrameSide = 16384;

// The carriage return counts as a blank because std::getline cuts only at the line feed. In a file
// with CR LF line ends it would otherwise stick to the last word of each line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads one line from left to right, and pos never moves back. It refers to the caller's string
// without copying it, so it must not be used once that string has changed; parseScript makes a new
// one for each line.
struct Cursor {
    const std::string& line;
    std::size_t pos = 0;

    void skipBlanks() {
        while (pos < line.size() && isBlank(line[pos])) ++pos;
    }
    /// The next word, "" at the end or at a comment.
    std::string word() {
        skipBlanks();
        // A '#' starts a comment only where a word would begin: "a#b" is one word, while in "shot
        // a.png # last" the words end after a.png. At a comment pos stays put, so further calls
        // keep returning "", and callers can test just the last of several words.
        if (pos >= line.size() || line[pos] == '#') return {};
        std::size_t start = pos;
        while (pos < line.size() && !isBlank(line[pos])) ++pos;
        return line.substr(start, pos - start);
    }
    /// Everything after one separating blank, as it stands (only the line end's
    /// carriage return dropped), so leading and trailing spaces can be typed.
    std::string verbatimRest() {
        // Skips one blank and no more, so "text", two spaces and "hi" yields " hi". A '#' has no
        // special meaning here and is part of the text.
        if (pos < line.size() && isBlank(line[pos])) ++pos;
        std::size_t end = line.size();
        // The bound on pos keeps end from falling below it, for instance when the separating blank
        // just skipped was itself the carriage return.
        if (end > pos && line[end - 1] == '\r') --end;
        std::string text = line.substr(pos, end - pos);
        pos = line.size();
        return text;
    }
    /// After the separating blanks: everything up to the end, trailing blanks dropped.
    std::string rest() {
        // Unlike word, this does not stop at '#', which may stand inside a JSON string. A comment
        // placed behind the JSON object is therefore read as part of it and makes the line fail.
        skipBlanks();
        std::size_t end = line.size();
        while (end > pos && isBlank(line[end - 1])) --end;
        std::string text = line.substr(pos, end - pos);
        pos = line.size();
        return text;
    }
    // Moves past blanks before it looks, hence not const. A comment counts as the end, so blank
    // lines and comment lines are recognised by the same test that checks for surplus words.
    [[nodiscard]] bool atEnd() {
        skipBlanks();
        return pos >= line.size() || line[pos] == '#';
    }
};

// Reads a position as a share of the frame, 0 to 1 with both ends allowed. std::from_chars also
// accepts "nan" and "inf", and NaN would slip through the range test because both comparisons are
// false for it, so the isfinite test is needed. Text left over behind the number refuses it.
std::optional<float> parseFraction(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (value < 0.0f || value > 1.0f) return std::nullopt;
    return value;
}

// As parseFraction, but from -1 to 1. Each axis is checked alone, so "stick 1 1" passes although
// that direction is about 1.41 long.
std::optional<float> parseDirection(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (value < -1.0f || value > 1.0f) return std::nullopt;
    return value;
}

// The message for a bad STEPS value and the help text state this bound in words and do not follow
// the constant.
constexpr float kMaxWheelSteps = 100.0f;

// Steps need not be whole: 0.5 and -2.25 are both accepted, and the sign is kept as the direction
// of the turn.
std::optional<float> parseWheelSteps(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (value < -kMaxWheelSteps || value > kMaxWheelSteps) return std::nullopt;
    return value;
}

// Has no "cancel", unlike touchPhase, so "pointer cancel" is refused when a script is read.
std::optional<eng::TouchPhase> pointerPhase(const std::string& word) {
    if (word == "down") return eng::TouchPhase::Began;
    if (word == "move") return eng::TouchPhase::Moved;
    if (word == "up") return eng::TouchPhase::Ended;
    return std::nullopt;
}

// Also decides whether a line is a touch command at all: parseScript asks it first, and no result
// sends the verb on to the other branches.
std::optional<eng::TouchPhase> touchPhase(const std::string& verb) {
    if (verb == "down") return eng::TouchPhase::Began;
    if (verb == "move") return eng::TouchPhase::Moved;
    if (verb == "up") return eng::TouchPhase::Ended;
    if (verb == "cancel") return eng::TouchPhase::Cancelled;
    return std::nullopt;
}

/// Drops the blanks between JSON tokens; strings and numbers stay as written.
std::string withoutBlanks(const std::string& json) {
    std::string out;
    bool inString = false;
    bool escaped = false;
    // Follows the string state one character at a time and checks nothing, so the input must
    // already be known to be valid JSON. Otherwise an unclosed quote would leave the blanks after
    // it in place.
    for (char c : json) {
        if (inString) {
            out += c;
            // The character behind a backslash is taken as it is, so an escaped quote does not end
            // the string. In a string that ends with two backslashes the second one clears the
            // flag, and the quote after it closes the string as it should.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

/// The parameter object in compact form, or nothing (and the reason) when
/// `text` is not exactly one JSON object.
std::optional<std::string> compactObject(const std::string& text, std::string& why) {
    // Comments must be refused here, because withoutBlanks knows only strings and would run a
    // comment's words together. An object with a repeated key is refused as well.
    const std::optional<Json::Value> value =
        eng::JsonText::parse(text, {.allowComments = false, .rejectDuplicateKeys = true});
    if (!value) {
        why = "is not valid JSON (or nests deeper than " + std::to_string(eng::JsonText::kMaxDepth) + ")";
        return std::nullopt;
    }
    if (!value->isObject()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    // Strips the original text instead of writing the parsed value out again, so the order of
    // members and the spelling of numbers survive: {"a": 1.50} becomes {"a":1.50}. Doing this only
    // after a successful parse matters, since dropping blanks would turn the invalid "1 2" into
    // 12.
    return withoutBlanks(text);
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

/// The shortest text that reads back as exactly `value`.
std::string exactFraction(float value) {
    // std::to_chars writes no terminating zero, so the string is built from the end pointer. It
    // may choose exponent form for small values, such as 1e-05, which the number parsers above
    // read back. The buffer has ample room for a float in its shortest form.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// The reverse of touchPhase, also used for the pointer's lines. A pointer command must not carry
// the cancelled phase, since the word written for it is one that pointerPhase does not know.
const char* touchVerb(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return "down";
        case eng::TouchPhase::Moved:
            return "move";
        case eng::TouchPhase::Ended:
            return "up";
        case eng::TouchPhase::Cancelled:
            return "cancel";
    }
    return "cancel";
}

struct KeyWord {
    ScriptCommand::Key key;
    const char* name;
};
struct GameKey {
    ScriptCommand::Key key;
    eng::KeyCode code;
};
// Pairs script keys with the engine's key codes. Back, Return and Delete have no entry, so
// gameKeyCode yields nothing for them and a caller has to treat them separately.
constexpr GameKey kGameKeys[] = {
    {ScriptCommand::Key::Tab, eng::KeyCode::Tab},     {ScriptCommand::Key::Left, eng::KeyCode::Left},
    {ScriptCommand::Key::Right, eng::KeyCode::Right}, {ScriptCommand::Key::Up, eng::KeyCode::Up},
    {ScriptCommand::Key::Down, eng::KeyCode::Down},   {ScriptCommand::Key::Space, eng::KeyCode::Space},
    {ScriptCommand::Key::R, eng::KeyCode::R},         {ScriptCommand::Key::M, eng::KeyCode::M},
};
// Serves both reading and writing, so each key and each name may appear just once. A new key needs
// an entry here, and the message for a bad key in parseScript lists the names by hand.
constexpr KeyWord kKeyWords[] = {
    {ScriptCommand::Key::Back, "back"},     {ScriptCommand::Key::Return, "return"},
    {ScriptCommand::Key::Delete, "delete"}, {ScriptCommand::Key::Tab, "tab"},
    {ScriptCommand::Key::Left, "left"},     {ScriptCommand::Key::Right, "right"},
    {ScriptCommand::Key::Up, "up"},         {ScriptCommand::Key::Down, "down"},
    {ScriptCommand::Key::Space, "space"},   {ScriptCommand::Key::R, "r"},
    {ScriptCommand::Key::M, "m"},
};

const char* keyName(ScriptCommand::Key key) {
    for (const KeyWord& word : kKeyWords) {
        if (word.key == key) return word.name;
    }
    // Reached only for a key missing from the table, which would then be written as a different
    // key.
    return "back";
}

// Names match exactly, in lower case. An empty name matches no entry, so a missing argument ends
// in the same error branch as a wrong one.
std::optional<ScriptCommand::Key> keyNamed(const std::string& name) {
    for (const KeyWord& word : kKeyWords) {
        if (name == word.name) return word.key;
    }
    return std::nullopt;
}

/// The start of a long argument, so that its message stays one readable line;
/// cut where no UTF-8 sequence is split.
std::string excerpt(const std::string& text) {
    constexpr std::size_t kLength = 60;
    if (text.size() <= kLength) return text;
    // text[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut moves back, so a two-byte character in bytes 59 and 60 is dropped whole and 59 bytes
    // remain. The early return guarantees that index 60 exists.
    std::size_t cut = kLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

}  // namespace

// All or nothing: an error returns no commands, even if earlier lines were fine. An empty text, or
// one with only comments, gives an empty list and no error.
ScriptParse parseScript(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::istringstream stream(text);
    std::string line;
    int lineNumber = 0;
    std::uint64_t lastFrame = 0;

    while (std::getline(stream, line)) {
        // Counted before blank and comment lines are skipped, so the numbers in messages and in
        // the commands match the file.
        ++lineNumber;
        auto fail = [&](const std::string& message) {
            return ScriptParse{std::nullopt, std::to_string(lineNumber) + ": " + message};
        };
        Cursor cursor{line};
        if (cursor.atEnd()) continue;

        std::string frameText = cursor.word();
        auto frame = parseUnsigned(frameText, std::numeric_limits<std::uint32_t>::max());
        if (!frame) return fail(quoted(frameText) + " is not a frame number");
        // Equal frames are allowed and keep their order in the file: 5, 5, 9 is fine, while 5, 4
        // is refused. This gives Runner the frame order its constructor asks for.
        if (*frame < lastFrame) {
            return fail("frame " + std::to_string(*frame) + " comes after frame " +
                        std::to_string(lastFrame) + " (lines must be in frame order)");
        }
        lastFrame = *frame;

        std::string verb = cursor.word();
        if (verb.empty()) return fail("a verb is missing after the frame number");

        ScriptCommand command;
        command.frame = *frame;
        command.line = lineNumber;

        // Verbs with a fixed list of words check that nothing follows them.
        auto expectEnd = [&]() -> std::optional<ScriptParse> {
            // No result means that the line ended properly. Otherwise the result is a finished
            // error for the caller to return, naming the first surplus word.
            if (cursor.atEnd()) return std::nullopt;
            return fail(verb + ": unexpected " + quoted(cursor.word()));
        };

        if (auto phase = touchPhase(verb)) {
            command.verb = ScriptCommand::Verb::Touch;
            command.phase = *phase;
            std::string id = cursor.word();
            std::string x = cursor.word();
            std::string y = cursor.word();
            // Testing the last word is enough, because a missing argument leaves the later ones
            // empty: "down 0 0.5" fills ID and X and leaves Y as "".
            if (y.empty()) return fail(verb + " needs ID X Y");
            // The bound is the largest int, so the cast below cannot change the id.
            auto touchId = parseUnsigned(id, std::numeric_limits<int>::max());
            if (!touchId) return fail(verb + ": " + quoted(id) + " is not a touch id");
            auto fx = parseFraction(x);
            if (!fx) return fail(verb + ": X " + quoted(x) + " is not a fraction from 0 to 1");
            auto fy = parseFraction(y);
            if (!fy) return fail(verb + ": Y " + quoted(y) + " is not a fraction from 0 to 1");
            command.touchId = static_cast<int>(*touchId);
            command.x = *fx;
            command.y = *fy;
            if (auto error = expectEnd()) return *error;
        } else if (verb == "key") {
            command.verb = ScriptCommand::Verb::Key;
            std::string key = cursor.word();
            if (const auto named = keyNamed(key)) {
                command.key = *named;
            } else {
                // One message serves two cases: "key: needs 'back', ..." without an argument, and
                // "key: 'x' is not 'back', ..." for an unknown one. The pointer, action and focus
                // verbs build theirs the same way.
                return fail(
                    "key: " + (key.empty() ? std::string("needs") : quoted(key) + " is not") +
                    " 'back', 'return', 'delete', 'tab', 'left', 'right', 'up', 'down', 'space', 'r' or 'm'");
            }
            if (auto error = expectEnd()) return *error;
        } else if (verb == "text") {
            command.verb = ScriptCommand::Verb::Text;
            // There is no check for surplus words, since the whole rest of the line belongs to the
            // text. A bare "text" is accepted and gives an empty string.
            command.text = cursor.verbatimRest();
        } else if (verb == "host") {
            command.verb = ScriptCommand::Verb::Host;
            command.text = cursor.word();
            if (command.text.empty()) return fail("host needs NAME [JSON]");
            std::string json = cursor.rest();
            // The parameters are optional: without them json stays empty, which
            // formatScriptCommand uses to leave them out again.
            if (!json.empty()) {
                std::string why;
                auto compact = compactObject(json, why);
                if (!compact) return fail("host " + command.text + ": " + quoted(excerpt(json)) + " " + why);
                command.json = *compact;
            }
        } else if (verb == "background" || verb == "foreground") {
            command.verb =
                verb == "background" ? ScriptCommand::Verb::Background : ScriptCommand::Verb::Foreground;
            if (auto error = expectEnd()) return *error;
        } else if (verb == "pause") {
            command.verb = ScriptCommand::Verb::Pause;
            if (auto error = expectEnd()) return *error;
        } else if (verb == "resize") {
            command.verb = ScriptCommand::Verb::Resize;
            std::string w = cursor.word();
            std::string h = cursor.word();
            auto width = parseUnsigned(w, kMaxFrameSide);
            auto height = parseUnsigned(h, kMaxFrameSide);
            if (!width || !height || *width == 0 || *height == 0) {
                return fail("resize needs W H, each from 1 to 16384 pixels");
            }
            command.width = static_cast<int>(*width);
            command.height = static_cast<int>(*height);
            if (auto error = expectEnd()) return *error;
        } else if (verb == "shot" || verb == "state") {
            command.verb = verb == "shot" ? ScriptCommand::Verb::Shot : ScriptCommand::Verb::State;
            // The file is a single word, so its name cannot contain blanks or begin with '#'. What
            // follows a blank is reported as unexpected.
            command.file = cursor.word();
            if (command.file.empty()) return fail(verb + " needs FILE");
            if (auto error = expectEnd()) return *error;
        } else if (verb == "pointer") {
            command.verb = ScriptCommand::Verb::Pointer;
            std::string button = cursor.word();
            std::string x = cursor.word();
            std::string y = cursor.word();
            auto pointer = pointerPhase(button);
            // Checked before the coordinates, so a wrong button word is reported even when X and Y
            // are missing too, and the next message can name the word.
            if (!pointer) {
                return fail(
                    "pointer: " + (button.empty() ? std::string("needs") : quoted(button) + " is not") +
                    " 'down', 'move' or 'up'");
            }
            if (y.empty()) return fail("pointer " + button + " needs X Y");
            auto fx = parseFraction(x);
            if (!fx) return fail("pointer: X " + quoted(x) + " is not a fraction from 0 to 1");
            auto fy = parseFraction(y);
            if (!fy) return fail("pointer: Y " + quoted(y) + " is not a fraction from 0 to 1");
            command.phase = *pointer;
            command.x = *fx;
            command.y = *fy;
            if (auto error = expectEnd()) return *error;
        } else if (verb == "stick") {
            command.verb = ScriptCommand::Verb::Stick;
            std::string x = cursor.word();
            std::string y = cursor.word();
            if (y.empty()) return fail("stick needs DX DY");
            auto dx = parseDirection(x);
            if (!dx) return fail("stick: DX " + quoted(x) + " is not a number from -1 to 1");
            auto dy = parseDirection(y);
            if (!dy) return fail("stick: DY " + quoted(y) + " is not a number from -1 to 1");
            command.x = *dx;
            command.y = *dy;
            if (auto error = expectEnd()) return *error;
        } else if (verb == "wheel") {
            command.verb = ScriptCommand::Verb::Wheel;
            std::string x = cursor.word();
            std::string y = cursor.word();
            std::string steps = cursor.word();
            if (steps.empty()) return fail("wheel needs X Y STEPS");
            auto fx = parseFraction(x);
            if (!fx) return fail("wheel: X " + quoted(x) + " is not a fraction from 0 to 1");
            auto fy = parseFraction(y);
            if (!fy) return fail("wheel: Y " + quoted(y) + " is not a fraction from 0 to 1");
            auto turned = parseWheelSteps(steps);
            if (!turned) return fail("wheel: STEPS " + quoted(steps) + " is not a number from -100 to 100");
            command.x = *fx;
            command.y = *fy;
            command.steps = *turned;
            if (auto error = expectEnd()) return *error;
        } else if (verb == "action") {
            command.verb = ScriptCommand::Verb::Action;
            std::string state = cursor.word();
            if (state != "down" && state != "up") {
                return fail("action: " + (state.empty() ? std::string("needs") : quoted(state) + " is not") +
                            " 'down' or 'up'");
            }
            // The action and focus verbs share this field: true stands for "down" in one and "in"
            // in the other.
            command.pressed = state == "down";
            if (auto error = expectEnd()) return *error;
        } else if (verb == "focus") {
            command.verb = ScriptCommand::Verb::Focus;
            std::string state = cursor.word();
            if (state != "in" && state != "out") {
                return fail("focus: " + (state.empty() ? std::string("needs") : quoted(state) + " is not") +
                            " 'in' or 'out'");
            }
            command.pressed = state == "in";
            if (auto error = expectEnd()) return *error;
        } else {
            return fail("unknown verb " + quoted(verb));
        }
        // Only a line whose branch accepted every argument gets here. The command is moved, so it
        // must not be read afterwards.
        commands.push_back(std::move(command));
    }
    return ScriptParse{std::move(commands), {}};
}

// Expects fields that the parser could have produced: a line feed in the text would split the
// command into two lines, and a blank in a file name would end the name early. The line number is
// not written, and the caller has to add the line end.
std::string formatScriptCommand(const ScriptCommand& command) {
    using Verb = ScriptCommand::Verb;
    std::string line = std::to_string(command.frame) + " ";
    switch (command.verb) {
        case Verb::Touch:
            line += std::string(touchVerb(command.phase)) + " " + std::to_string(command.touchId) + " " +
                    exactFraction(command.x) + " " + exactFraction(command.y);
            break;
        case Verb::Key:
            line += std::string("key ") + keyName(command.key);
            break;
        case Verb::Text:
            // The parser takes everything after the one blank behind the verb,
            // less one carriage return at the end (a CR LF line end).
            line += command.text.empty() ? std::string("text") : "text " + command.text;
            // The parser drops one carriage return at the end of the line, so a text that ends in
            // one needs a second: "a\r" is written as "text a\r\r" and reads back as "a\r".
            if (!command.text.empty() && command.text.back() == '\r') line += '\r';
            break;
        case Verb::Host:
            line += "host " + command.text + (command.json.empty() ? std::string() : " " + command.json);
            break;
        case Verb::Background:
            line += "background";
            break;
        case Verb::Foreground:
            line += "foreground";
            break;
        case Verb::Resize:
            line += "resize " + std::to_string(command.width) + " " + std::to_string(command.height);
            break;
        case Verb::Shot:
            line += "shot " + command.file;
            break;
        case Verb::State:
            line += "state " + command.file;
            break;
        case Verb::Pointer:
            // The shortest exact form of each number is written, so reading the line back gives
            // the same float bit for bit and a replayed position does not drift.
            line += std::string("pointer ") + touchVerb(command.phase) + " " + exactFraction(command.x) +
                    " " + exactFraction(command.y);
            break;
        case Verb::Stick:
            line += "stick " + exactFraction(command.x) + " " + exactFraction(command.y);
            break;
        case Verb::Action:
            line += command.pressed ? "action down" : "action up";
            break;
        case Verb::Wheel:
            line += "wheel " + exactFraction(command.x) + " " + exactFraction(command.y) + " " +
                    exactFraction(command.steps);
            break;
        case Verb::Pause:
            line += "pause";
            break;
        case Verb::Focus:
            line += command.pressed ? "focus in" : "focus out";
            break;
    }
    return line;
}

// No result means that the key is not one passed to the game under a key code, as with Back,
// Return and Delete, so callers must check before using it.
std::optional<eng::KeyCode> gameKeyCode(ScriptCommand::Key key) {
    for (const GameKey& entry : kGameKeys) {
        if (entry.key == key) return entry.code;
    }
    return std::nullopt;
}

// The reverse of gameKeyCode over the same table. A code without an entry gives no result, which
// means that a script cannot express that key.
std::optional<ScriptCommand::Key> scriptKeyFor(eng::KeyCode code) {
    for (const GameKey& entry : kGameKeys) {
        if (entry.code == code) return entry.key;
    }
    return std::nullopt;
}

}  // namespace desktop
