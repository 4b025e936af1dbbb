// A runner script (--script and --replay files), parsed as the runner parses it.
//
// Promises checked on every input:
// - a script that is refused says which line, as "N: ...";
// - a script that is taken has its commands in frame and line order, touch
//   and pointer positions within the frame, stick directions within -1..1,
//   frame sizes within bounds, and host parameters that read again as one
//   JSON object;
// - every command taken is written back (as a recording writes it) to a line
//   that reads as the same command;
// - a recording's header that is refused says why in one line; one that is
//   taken is written back to lines that read as the same header.

#include "platform/desktop/runner/Script.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "fuzz/EdgeMutator.h"
#include "fuzz/FuzzSupport.h"
#include "platform/desktop/replay/ReplayHeader.h"

namespace {

using desktop::ScriptCommand;

// Counts the leading digits, then wants a colon and a space right after them: "12: bad verb"
// passes with two digits, while ": bad verb" and "12:bad" fail. An error of digits alone fails
// too, as the comparison then starts at the end of the string.
bool startsWithLineNumber(const std::string& error) {
    std::size_t digits = 0;
    while (digits < error.size() && error[digits] >= '0' && error[digits] <= '9') ++digits;
    return digits > 0 && error.compare(digits, 2, ": ") == 0;
}

bool isObjectText(const std::string& json) {
    Json::CharReaderBuilder builder;
    // Without this the reader would stop after the first value and take a text such as "{} x" as a
    // good one.
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    try {
        // Parsing alone is not enough: "[1]" is valid JSON but no object.
        return reader->parse(json.data(), json.data() + json.size(), &value, nullptr) && value.isObject();
    } catch (const std::exception&) {
        // The reader throws instead of returning false for some texts, such as ones nested beyond
        // its stack limit; those count as not an object, so the caller's check reports them.
        return false;
    }
}

// Checks the values of one command by its verb. The ranges are written as what must hold, so a NaN
// coordinate fails them as well, since every ordered comparison with NaN is false.
void checkCommand(const ScriptCommand& command) {
    switch (command.verb) {
        case ScriptCommand::Verb::Touch:
            fuzz::check(command.x >= 0.0f && command.x <= 1.0f && command.y >= 0.0f && command.y <= 1.0f,
                        "a touch outside the frame was taken");
            fuzz::check(command.touchId >= 0, "a negative touch id was taken");
            break;
        case ScriptCommand::Verb::Pointer:
            fuzz::check(command.x >= 0.0f && command.x <= 1.0f && command.y >= 0.0f && command.y <= 1.0f,
                        "a pointer outside the frame was taken");
            fuzz::check(command.phase != eng::TouchPhase::Cancelled, "a cancelled pointer was taken");
            break;
        case ScriptCommand::Verb::Stick:
            // Each axis is bounded on its own, so a diagonal of (1, 1) passes although it is
            // longer than 1.
            fuzz::check(command.x >= -1.0f && command.x <= 1.0f && command.y >= -1.0f && command.y <= 1.0f,
                        "a stick direction beyond -1..1 was taken");
            break;
        case ScriptCommand::Verb::Wheel:
            fuzz::check(command.x >= 0.0f && command.x <= 1.0f && command.y >= 0.0f && command.y <= 1.0f,
                        "a wheel outside the frame was taken");
            fuzz::check(command.steps >= -100.0f && command.steps <= 100.0f,
                        "a wheel turn beyond -100..100 notches was taken");
            break;
        case ScriptCommand::Verb::Resize:
            fuzz::check(command.width >= 1 && command.width <= 16384 && command.height >= 1 &&
                            command.height <= 16384,
                        "a frame size out of bounds was taken");
            break;
        case ScriptCommand::Verb::Host:
            fuzz::check(!command.text.empty(), "a host command without a name was taken");
            // Parameters are optional, so an empty text passes; anything else must be one whole
            // object.
            fuzz::check(command.json.empty() || isObjectText(command.json),
                        "host parameters were taken that do not read as one JSON object");
            break;
        case ScriptCommand::Verb::Shot:
        case ScriptCommand::Verb::State:
            fuzz::check(!command.file.empty(), "a shot or state command without a file was taken");
            break;
        // These verbs have no range to check here, but their commands still go through
        // checkWrittenBack. They are listed without a default label so that a compiler warning
        // about unhandled enumerators can point out a verb added later.
        case ScriptCommand::Verb::Key:
        case ScriptCommand::Verb::Text:
        case ScriptCommand::Verb::Background:
        case ScriptCommand::Verb::Foreground:
        case ScriptCommand::Verb::Pause:
        case ScriptCommand::Verb::Focus:
        case ScriptCommand::Verb::Action:
            break;
    }
}

// Formats the command, parses the result as a script of its own and compares the two commands, so
// a field that the writer drops or rounds shows up as a difference.
void checkWrittenBack(const ScriptCommand& command) {
    const std::string line = desktop::formatScriptCommand(command);
    // A line break inside the text would split the command over two script lines.
    fuzz::check(line.find('\n') == std::string::npos, "a command was written with a line break");
    const desktop::ScriptParse again = desktop::parseScript(line);
    fuzz::check(again.commands && again.commands->size() == 1, "a command written back does not read again");
    ScriptCommand expected = command;
    expected.line = 1;
    fuzz::check(again.commands->front() == expected, "a command written back reads as another one");
}

void checkHeader(const std::string& text) {
    const desktop::ReplayHeaderParse parsed = desktop::parseReplayHeader(text);
    if (!parsed.header) {
        fuzz::check(!parsed.error.empty() && parsed.error.find('\n') == std::string::npos,
                    "a refused header does not say why in one line");
        return;
    }
    const desktop::ReplayHeader& header = *parsed.header;
    std::string written = header.leadingLines();
    // The frame count is optional and has a line of its own, added after the leading lines only
    // when the header holds one. The comparison below covers its absence too.
    if (header.frames) written += desktop::ReplayHeader::framesLine(*header.frames);
    const desktop::ReplayHeaderParse again = desktop::parseReplayHeader(written);
    fuzz::check(again.header.has_value(), "a header written back does not read again");
    const desktop::ReplayHeader& back = *again.header;
    // Fields are compared, not texts, so the input may spell a header differently from the way it
    // is written back.
    fuzz::check(back.seed == header.seed && back.width == header.width && back.height == header.height &&
                    back.mode == header.mode && back.version == header.version &&
                    back.clock == header.clock && back.frames == header.frames,
                "a header written back reads as another one");
}

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(true)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    // The same input goes to both parsers, and a refused header does not keep the script from
    // being checked.
    checkHeader(text);
    const desktop::ScriptParse parsed = desktop::parseScript(text);
    if (!parsed.commands) {
        fuzz::check(startsWithLineNumber(parsed.error), "a refused script does not name the line");
        return 0;
    }
    std::uint64_t frame = 0;
    int line = 0;
    for (const ScriptCommand& command : *parsed.commands) {
        fuzz::check(command.frame >= frame && command.line > line, "script commands out of order");
        frame = command.frame;
        line = command.line;
        checkCommand(command);
        checkWrittenBack(command);
    }
    return 0;
}
