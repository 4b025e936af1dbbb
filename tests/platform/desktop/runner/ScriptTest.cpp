/*
 * Checks the script language in both directions: parseScript turns text into ScriptCommand values,
 * and formatScriptCommand turns a command back into one line. Parsing yields either the whole
 * command list or an error that starts with the number of the bad line. The round-trip tests rely
 * on both functions agreeing, comparing whole commands after a trip through text. Small builder
 * functions make the commands for those tests, and ScriptFile::read is tested apart, for its size
 * limit and unreadable paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/desktop/runner/Script.h"
#include "platform/desktop/runner/ScriptFile.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::parseScript;
using desktop::ScriptCommand;
using Verb = ScriptCommand::Verb;

TEST(ScriptTest, ReadsEveryVerb) {
    const std::string text =
        "# a whole-line comment\n"
        "\n"
        "0 down 0 0.5 0.25\n"
        "0 move 3 1 0   # trailing comment\n"
        "2 up 0 0 1\n"
        "2 cancel 3 0.5 0.5\n"
        "3 key back\n"
        "3 key return\r\n"
        "4 text  Hello # world  \n"
        "5 host unityAdsRewardCallback { \"reward\" : 2.50, \"note\": \"a b\" }\n"
        "5 host unityAdsFetchCompletedCallback\n"
        "6 background\n"
        "7 foreground\n"
        "8 resize 960 540\n"
        "9 shot out/a.png\n"
        "9 state s.json\n"
        "9 key delete\n"
        "10 pause\n"
        "10 focus out\n"
        "11 focus in\n";
    auto parsed = parseScript(text);
    ASSERT_TRUE(parsed.commands) << parsed.error;
    const auto& c = *parsed.commands;
    // The text has 20 lines, but the comment line and the blank line give no command, which leaves
    // 18.
    ASSERT_EQ(c.size(), 18u);

    EXPECT_EQ(c[0].verb, Verb::Touch);
    EXPECT_EQ(c[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(c[0].touchId, 0);
    EXPECT_FLOAT_EQ(c[0].x, 0.5f);
    EXPECT_FLOAT_EQ(c[0].y, 0.25f);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].phase, eng::TouchPhase::Moved);
    EXPECT_EQ(c[1].touchId, 3);
    EXPECT_EQ(c[2].phase, eng::TouchPhase::Ended);
    EXPECT_EQ(c[2].frame, 2u);
    EXPECT_EQ(c[3].phase, eng::TouchPhase::Cancelled);
    EXPECT_EQ(c[4].key, ScriptCommand::Key::Back);
    // This line ends in CR LF; the CR is dropped with the line end, or the key name would not
    // match.
    EXPECT_EQ(c[5].key, ScriptCommand::Key::Return);
    // The rest of the line is typed, '#' and spaces included; only the one
    // separating blank goes.
    EXPECT_EQ(c[6].verb, Verb::Text);
    // The script has two blanks after the verb: the first separates, the second is typed, and both
    // blanks at the end are kept.
    EXPECT_EQ(c[6].text, " Hello # world  ");
    EXPECT_EQ(c[7].verb, Verb::Host);
    EXPECT_EQ(c[7].text, "unityAdsRewardCallback");
    // Compact, with numbers and strings exactly as written.
    EXPECT_EQ(c[7].json, R"({"reward":2.50,"note":"a b"})");
    // The object after a callback's name is optional, so the name alone is a complete host line.
    EXPECT_EQ(c[8].json, "");
    EXPECT_EQ(c[9].verb, Verb::Background);
    EXPECT_EQ(c[10].verb, Verb::Foreground);
    EXPECT_EQ(c[11].verb, Verb::Resize);
    EXPECT_EQ(c[11].width, 960);
    EXPECT_EQ(c[11].height, 540);
    EXPECT_EQ(c[12].verb, Verb::Shot);
    EXPECT_EQ(c[12].file, "out/a.png");
    EXPECT_EQ(c[13].verb, Verb::State);
    EXPECT_EQ(c[13].file, "s.json");
    EXPECT_EQ(c[14].key, ScriptCommand::Key::Delete);
    EXPECT_EQ(c[15].verb, Verb::Pause);
    EXPECT_EQ(c[15].frame, 10u);
    EXPECT_EQ(c[16].verb, Verb::Focus);
    // Focus has no field of its own but uses pressed: out is false, in is true.
    EXPECT_FALSE(c[16].pressed);
    EXPECT_EQ(c[17].verb, Verb::Focus);
    EXPECT_TRUE(c[17].pressed);
}

TEST(ScriptTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        std::string line;
        std::string mentions;
    };
    // Each line breaks one rule, and the expected text names the field or word at fault. Values
    // sit just past a limit where there is one, such as 101 wheel steps when 100 is the most.
    // Words left over after a complete command are refused too, even for verbs that take none, and
    // a second object after the JSON makes the JSON itself invalid.
    const Case cases[] = {
        {"x down 0 0 0", "'x' is not a frame number"},
        {"-1 down 0 0 0", "'-1'"},
        {"5", "verb is missing"},
        {"5 jump", "unknown verb 'jump'"},
        {"5 down 0 0.5", "down needs ID X Y"},
        {"5 down a 0.5 0.5", "'a' is not a touch id"},
        {"5 move 0 1.5 0.5", "X '1.5'"},
        {"5 up 0 0.5 -0.1", "Y '-0.1'"},
        {"5 up 0 0.5 nan", "Y 'nan'"},
        {"5 down 0 0.5 0.5 0.5", "unexpected '0.5'"},
        {"5 key", "key: needs"},
        {"5 key home", "'home' is not"},
        {"5 host", "host needs NAME"},
        {"5 host cb {\"a\":", "is not valid JSON"},
        {"5 host cb [1,2]", "is not a JSON object"},
        {"5 host cb {} {}", "is not valid JSON"},
        // Deeper than the JSON library copes with: refused as a bad line, not thrown.
        {"5 host cb " + std::string(1001, '[') + std::string(1001, ']'), "is not valid JSON"},
        {"5 host cb {\"a\":" + std::string(300, '[') + std::string(300, ']') + "}", "nests deeper than 256"},
        {"5 host cb {\"a\":1,}", "is not valid JSON"},
        // Comments inside the object: the compact form would keep them, and a
        // line comment that a CR ended would swallow the rest of the object.
        {"5 host cb { //\r }", "is not valid JSON"},
        {"5 host cb {\"a\": /* one */ 1}", "is not valid JSON"},
        {"5 background now", "unexpected 'now'"},
        {"5 pause 2", "unexpected '2'"},
        {"5 focus", "focus: needs 'in' or 'out'"},
        {"5 focus away", "focus: 'away' is not 'in' or 'out'"},
        {"5 focus in now", "unexpected 'now'"},
        {"5 wheel 0.5 0.5", "wheel needs X Y STEPS"},
        {"5 wheel 2 0.5 1", "wheel: X '2' is not a fraction"},
        {"5 wheel 0.5 0.5 101", "wheel: STEPS '101' is not a number from -100 to 100"},
        {"5 wheel 0.5 0.5 up", "wheel: STEPS 'up' is not"},
        {"5 wheel 0.5 0.5 1 2", "unexpected '2'"},
        {"5 resize 100", "resize needs W H"},
        {"5 resize 0 100", "resize needs W H"},
        {"5 resize 100 100 100", "unexpected '100'"},
        {"5 shot", "shot needs FILE"},
        {"5 state a.json b.json", "unexpected 'b.json'"},
    };
    for (const Case& c : cases) {
        // One good line first, so the number has to be the second line's.
        auto parsed = parseScript("0 key back\n" + c.line + "\n");
        EXPECT_FALSE(parsed.commands) << c.line;
        EXPECT_EQ(parsed.error.rfind("2: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
        // An error has to stay on one line even when the bad input holds control characters, as
        // the case with a CR in its JSON does.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(ScriptTest, ScriptFilesAreReadUpToTheirLimit) {
    platformtest::TempDirectory dir;
    struct Case {
        const char* label;
        std::string path;
        bool read;
        std::string mentions;
    };
    // The content is one long comment of exactly the limit, so adding a single newline makes the
    // file one byte too long.
    const std::string fits(desktop::ScriptFile::kMaxBytes, '#');
    // The limit is inclusive. Since /dev/zero never reaches an end, reading must stop by counting
    // bytes and not by waiting for the end of the file. A path that cannot be read gives another
    // message than one that is too long.
    const Case cases[] = {
        {"exactly the limit", dir.write("fits.txt", fits), true, ""},
        {"one byte more", dir.write("long.txt", fits + "\n"), false, "long.txt' is longer than 4 MB"},
        {"a device without end", "/dev/zero", false, "'/dev/zero' is longer than 4 MB"},
        {"missing", dir.file("none.txt"), false, "cannot read"},
        {"a directory", dir.path().string(), false, "cannot read"},
    };
    for (const Case& c : cases) {
        const desktop::ScriptFile file = desktop::ScriptFile::read(c.path);
        // Stops the test on a mismatch, because the size check below reads the text and needs it
        // to be there.
        ASSERT_EQ(file.text.has_value(), c.read) << c.label;
        if (c.read) {
            EXPECT_EQ(file.text->size(), desktop::ScriptFile::kMaxBytes) << c.label;
        }
        EXPECT_NE(file.error.find(c.mentions), std::string::npos) << c.label << ": " << file.error;
    }
}

// Like the builders below, sets only the fields its verb uses and leaves the others at their
// defaults. The round-trip test compares whole commands, so an extra field set here would make the
// parsed command differ.
ScriptCommand touchCommand(std::uint64_t frame, eng::TouchPhase phase, int id, float x, float y) {
    ScriptCommand c;
    c.frame = frame;
    c.verb = Verb::Touch;
    c.phase = phase;
    c.touchId = id;
    c.x = x;
    c.y = y;
    return c;
}

// The common start for the builders below, and enough by itself for verbs without arguments, such
// as Background and Pause.
ScriptCommand command(std::uint64_t frame, Verb verb) {
    ScriptCommand c;
    c.frame = frame;
    c.verb = verb;
    return c;
}

/// The desktop controls: the pointer (phase and position), the stick (x and
/// y), the action button and the focus (pressed).
ScriptCommand controlCommand(std::uint64_t frame, Verb verb, eng::TouchPhase phase, float x, float y,
                             bool pressed) {
    ScriptCommand c = command(frame, verb);
    c.phase = phase;
    c.x = x;
    c.y = y;
    c.pressed = pressed;
    return c;
}

ScriptCommand keyCommand(std::uint64_t frame, ScriptCommand::Key key) {
    ScriptCommand c = command(frame, Verb::Key);
    c.key = key;
    return c;
}

// Serves both Text and Host. A Text command, or a Host command without an object, leaves json at
// its default, as the parser does.
ScriptCommand textCommand(std::uint64_t frame, Verb verb, std::string text, std::string json = {}) {
    ScriptCommand c = command(frame, verb);
    c.text = std::move(text);
    c.json = std::move(json);
    return c;
}

ScriptCommand resizeCommand(std::uint64_t frame, int width, int height) {
    ScriptCommand c = command(frame, Verb::Resize);
    c.width = width;
    c.height = height;
    return c;
}

// Serves Shot and State, the two verbs whose only argument is a file name.
ScriptCommand fileCommand(std::uint64_t frame, Verb verb, std::string file) {
    ScriptCommand c = command(frame, verb);
    c.file = std::move(file);
    return c;
}

TEST(ScriptTest, FormattedCommandsReadBackAsThemselves) {
    using eng::TouchPhase;
    using Key = ScriptCommand::Key;
    const ScriptCommand cases[] = {
        touchCommand(0, TouchPhase::Began, 0, 0.5f, 0.25f),
        touchCommand(1, TouchPhase::Moved, 7, 0.0f, 1.0f),
        // Fractions that have no short decimal form must come back to the bit.
        touchCommand(2, TouchPhase::Ended, 2147483647, 1.0f / 3.0f, 0.1f),
        touchCommand(3, TouchPhase::Cancelled, 1, 1e-7f, 0.99999994f),
        keyCommand(4, Key::Back),
        keyCommand(4, Key::Return),
        keyCommand(4, Key::Delete),
        keyCommand(4, Key::Tab),
        keyCommand(4, Key::Left),
        keyCommand(4, Key::Right),
        keyCommand(4, Key::Up),
        keyCommand(4, Key::Down),
        keyCommand(4, Key::Space),
        keyCommand(4, Key::R),
        textCommand(5, Verb::Text, ""),
        textCommand(5, Verb::Text, "Ada"),
        textCommand(5, Verb::Text, "  two  spaces each side  "),
        // A carriage return at the end would pass for part of a CR LF line end.
        textCommand(5, Verb::Text, "ends in CR\r"),
        textCommand(5, Verb::Text, "\r"),
        textCommand(5, Verb::Text,
                    "\tZo\xC3\xAB # \xF0\x9F\x90\x8D \xC3\xBC"
                    "ber"),
        textCommand(6, Verb::Host, "unityAdsFetchCompletedCallback"),
        textCommand(6, Verb::Host, "cb", "{}"),
        textCommand(6, Verb::Host, "nicknameCallback",
                    R"({"nick":"Zo\u00eb B # x","score":2.50,"list":[1,{"a":null}],"u":"Zo)"
                    "\xC3\xAB\"}"),
        command(7, Verb::Background),
        command(7, Verb::Foreground),
        resizeCommand(8, 960, 540),
        resizeCommand(8, 1, 16384),
        fileCommand(9, Verb::Shot, "out/\xC3\xA9t\xC3\xA9.png"),
        fileCommand(9, Verb::State, "s.json"),
        keyCommand(4294967295u, Key::Back),
        controlCommand(10, Verb::Pointer, TouchPhase::Began, 0.5f, 1.0f / 3.0f, false),
        controlCommand(10, Verb::Pointer, TouchPhase::Moved, 0.0f, 1.0f, false),
        controlCommand(10, Verb::Pointer, TouchPhase::Ended, 0.99999994f, 1e-7f, false),
        controlCommand(11, Verb::Stick, TouchPhase::Began, -0.70710677f, 0.70710677f, false),
        controlCommand(11, Verb::Stick, TouchPhase::Began, -1.0f, 0.0f, false),
        controlCommand(12, Verb::Action, TouchPhase::Began, 0.0f, 0.0f, true),
        controlCommand(12, Verb::Action, TouchPhase::Began, 0.0f, 0.0f, false),
        command(13, Verb::Pause),
        controlCommand(14, Verb::Focus, TouchPhase::Began, 0.0f, 0.0f, false),
        controlCommand(14, Verb::Focus, TouchPhase::Began, 0.0f, 0.0f, true),
    };
    for (const ScriptCommand& c : cases) {
        const std::string line = desktop::formatScriptCommand(c);
        // A line feed inside the result would split one command into two script lines.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        auto parsed = parseScript(line + "\n");
        ASSERT_TRUE(parsed.commands) << line << ": " << parsed.error;
        ASSERT_EQ(parsed.commands->size(), 1u) << line;
        ScriptCommand expected = c;
        expected.line = 1;
        EXPECT_EQ(parsed.commands->front(), expected) << line;
    }
}

// Two tables have to agree: the script's key names with ScriptCommand::Key, and those keys with
// the engine's key codes. KeyCode::None in a row marks a key that has no game key code.
TEST(ScriptTest, TheGamesOwnKeysStandForTheirKeyCodesBothWays) {
    struct Case {
        const char* line;
        ScriptCommand::Key key;
        eng::KeyCode code;
    };
    for (const Case& c : {Case{"0 key tab", ScriptCommand::Key::Tab, eng::KeyCode::Tab},
                          Case{"0 key left", ScriptCommand::Key::Left, eng::KeyCode::Left},
                          Case{"0 key right", ScriptCommand::Key::Right, eng::KeyCode::Right},
                          Case{"0 key up", ScriptCommand::Key::Up, eng::KeyCode::Up},
                          Case{"0 key down", ScriptCommand::Key::Down, eng::KeyCode::Down},
                          Case{"0 key m", ScriptCommand::Key::M, eng::KeyCode::M},
                          Case{"0 key back", ScriptCommand::Key::Back, eng::KeyCode::None}}) {
        // These scripts have no line feed at the end, so the last line must be read without one.
        auto parsed = parseScript(c.line);
        ASSERT_TRUE(parsed.commands) << parsed.error;
        EXPECT_EQ(parsed.commands->front().key, c.key) << c.line;
        // gameKeyCode returns an optional; value_or turns a missing code into None so that the row
        // for back can share this check.
        EXPECT_EQ(desktop::gameKeyCode(c.key).value_or(eng::KeyCode::None), c.code) << c.line;
        // The way back is checked only for keys that have a code, since None stands for no key.
        if (c.code != eng::KeyCode::None) {
            EXPECT_EQ(desktop::scriptKeyFor(c.code), c.key) << c.line;
        }
    }
    // The engine has a Back code as well, but it is kept out of this mapping in both directions:
    // the script's back key gives no code, and the code gives no script key.
    EXPECT_FALSE(desktop::scriptKeyFor(eng::KeyCode::Back).has_value());
    EXPECT_FALSE(parseScript("0 key M").commands.has_value());  // names are lower case
}

TEST(ScriptTest, EveryLineTheParserReadsFormatsToALineThatReadsTheSame) {
    // Starts from text where the earlier round trip started from commands. Several lines are
    // written in a form the formatter need not repeat, such as 5e-1, 0.000, a trailing comment, a
    // CR LF end and spaced-out JSON, so the commands are compared and not the text.
    const std::string text =
        "0 down 0 0.5 0.25\n"
        "0 move 3 1 0   # trailing comment\n"
        "2 up 0 0.000 1.0\n"
        "2 cancel 3 5e-1 0.5\n"
        "3 key back\n"
        "3 key return\r\n"
        "3 key delete\n"
        "3 key tab\n"
        "3 key left\n"
        "3 key right\n"
        "3 key up\n"
        "3 key down\n"
        "3 key m\n"
        "4 text  Hello # world  \n"
        "4 text\n"
        "5 host unityAdsRewardCallback { \"reward\" : 2.50, \"note\": \"a b\" }\n"
        "5 host unityAdsFetchCompletedCallback\n"
        "6 background\n"
        "7 foreground\n"
        "8 resize 960 540\n"
        "9 shot out/a.png\n"
        "9 state s.json\n"
        "10 pointer down 0.5 0.25\n"
        "10 pointer move 1 0\n"
        "10 pointer up 0.125 0.75\n"
        "11 stick -0.5 1\n"
        "11 stick 0 0\n"
        "12 action down\n"
        "12 action up\n"
        "13 pause\n"
        "14 focus out\n"
        "14 focus in\n"
        "15 wheel 0.25 0.5 -2.5\n"
        "15 wheel 1 0 100\n";
    auto parsed = parseScript(text);
    ASSERT_TRUE(parsed.commands) << parsed.error;
    std::string formatted;
    // The formatter gives a line without its end, so each command needs a line feed added or they
    // would all run together.
    for (const ScriptCommand& c : *parsed.commands) formatted += desktop::formatScriptCommand(c) + "\n";
    auto again = parseScript(formatted);
    ASSERT_TRUE(again.commands) << again.error << "\n" << formatted;
    // Equal sizes are needed before the loop, which uses one index for both lists.
    ASSERT_EQ(again.commands->size(), parsed.commands->size());
    for (std::size_t i = 0; i < parsed.commands->size(); ++i) {
        ScriptCommand expected = (*parsed.commands)[i];
        expected.line = static_cast<int>(i) + 1;
        EXPECT_EQ((*again.commands)[i], expected) << formatted;
    }
}

// Frames may repeat but not go back: the second line on frame 3 is accepted, and frame 2 after it
// is refused. The error carries the number of the later line, 3, and gives both frames.
TEST(ScriptTest, LinesMustComeInFrameOrder) {
    auto parsed = parseScript("3 key back\n3 key back\n2 key back\n");
    ASSERT_FALSE(parsed.commands);
    EXPECT_EQ(parsed.error, "3: frame 2 comes after frame 3 (lines must be in frame order)");
}

}  // namespace
