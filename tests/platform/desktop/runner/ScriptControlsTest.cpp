// The script verbs of the desktop's controls: pointer, stick and action.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/runner/Script.h"

namespace {

using desktop::parseScript;
using desktop::ScriptCommand;
using Verb = ScriptCommand::Verb;

TEST(ScriptControlsTest, ReadsThePointerTheStickAndTheActionButton) {
    // Lines start with the frame on which they act, and several may share one, as the two stick
    // lines on frame 3 do. The trailing comment and the CR before a line end must not become part
    // of a value.
    const std::string text =
        "0 pointer move 0.5 0.25\n"
        "1 pointer down 0 1 # comment\n"
        "2 pointer up 1 0\r\n"
        "3 stick 1 -0.5\n"
        "3 stick 0 0\n"
        "4 action down\n"
        "5 action up\n"
        "6 down 0 0.5 0.5\n";  // the touch verbs stay the finger's
    auto parsed = parseScript(text);
    ASSERT_TRUE(parsed.commands) << parsed.error;
    const auto& c = *parsed.commands;
    ASSERT_EQ(c.size(), 8u);
    // Rows are filled by position, so the order of these fields has to match the table below.
    struct Expected {
        Verb verb;
        eng::TouchPhase phase;
        float x;
        float y;
        bool pressed;
    };
    const std::vector<Expected> expected{
        {Verb::Pointer, eng::TouchPhase::Moved, 0.5f, 0.25f, false},
        {Verb::Pointer, eng::TouchPhase::Began, 0.0f, 1.0f, false},
        {Verb::Pointer, eng::TouchPhase::Ended, 1.0f, 0.0f, false},
        {Verb::Stick, eng::TouchPhase::Began, 1.0f, -0.5f, false},
        {Verb::Stick, eng::TouchPhase::Began, 0.0f, 0.0f, false},
        {Verb::Action, eng::TouchPhase::Began, 0.0f, 0.0f, true},
        {Verb::Action, eng::TouchPhase::Began, 0.0f, 0.0f, false},
        {Verb::Touch, eng::TouchPhase::Began, 0.5f, 0.5f, false},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].verb, expected[i].verb);
        EXPECT_EQ(c[i].line, static_cast<int>(i) + 1);
        // A phase belongs to touches and pointers only; the Began in the stick and action rows is
        // filler and is not compared.
        if (c[i].verb == Verb::Pointer || c[i].verb == Verb::Touch) {
            EXPECT_EQ(c[i].phase, expected[i].phase);
        }
        EXPECT_FLOAT_EQ(c[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(c[i].y, expected[i].y);
        EXPECT_EQ(c[i].pressed, expected[i].pressed);
    }
}

TEST(ScriptControlsTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        std::string line;
        std::string mentions;
    };
    // The bad lines use frame 5, later than the good lines' frame 0, so an error about frame order
    // cannot hide the one expected. Fractions run from 0 to 1 and stick axes from -1 to 1; nan and
    // inf are refused as well.
    const Case cases[] = {
        {"5 pointer", "pointer: needs 'down', 'move' or 'up'"},
        {"5 pointer cancel 0.5 0.5", "'cancel' is not 'down', 'move' or 'up'"},
        {"5 pointer down 0.5", "pointer down needs X Y"},
        {"5 pointer move 1.5 0.5", "X '1.5' is not a fraction"},
        {"5 pointer up 0.5 -0.1", "Y '-0.1' is not a fraction"},
        {"5 pointer down 0.5 0.5 0.5", "unexpected '0.5'"},
        {"5 pointer 0 0.5 0.5", "'0' is not 'down'"},
        {"5 stick", "stick needs DX DY"},
        {"5 stick 0.5", "stick needs DX DY"},
        {"5 stick 1.01 0", "DX '1.01' is not a number from -1 to 1"},
        {"5 stick 0 -2", "DY '-2' is not a number from -1 to 1"},
        {"5 stick nan 0", "DX 'nan'"},
        {"5 stick 0 inf", "DY 'inf'"},
        {"5 stick 0 0 0", "unexpected '0'"},
        {"5 action", "action: needs 'down' or 'up'"},
        {"5 action press", "'press' is not 'down' or 'up'"},
        {"5 action down now", "unexpected 'now'"},
    };
    for (const Case& c : cases) {
        // Good lines first, so the number has to be the third line's.
        auto parsed = parseScript("0 stick 0 0\n0 action up\n" + c.line + "\n");
        EXPECT_FALSE(parsed.commands) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this means the
        // message begins with the line number.
        EXPECT_EQ(parsed.error.rfind("3: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
    }
}

}  // namespace
