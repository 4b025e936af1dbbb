/*
 * Feeds script text to parseScript and checks the commands or the error that come back, then
 * checks how ScriptFile reads a script from disk. A parse gives either commands or an error text
 * that starts with the number of the offending line. Line numbers count comments and blank lines,
 * and frame numbers may repeat but not go back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformTestSupport.h"
#include "platform/desktop/Script.h"
#include "platform/desktop/ScriptFile.h"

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
        "10 pause\n";
    auto parsed = parseScript(text);
    // Stops here on a failed parse, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.commands) << parsed.error;
    const auto& c = *parsed.commands;
    // 17 lines go in; the whole-line comment and the blank line yield no command.
    ASSERT_EQ(c.size(), 15u);

    EXPECT_EQ(c[0].verb, Verb::Touch);
    EXPECT_EQ(c[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(c[0].touchId, 0);
    EXPECT_FLOAT_EQ(c[0].x, 0.5f);
    EXPECT_FLOAT_EQ(c[0].y, 0.25f);
    // The first command stands on the third line, so skipped lines still count towards the number.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].phase, eng::TouchPhase::Moved);
    EXPECT_EQ(c[1].touchId, 3);
    EXPECT_EQ(c[2].phase, eng::TouchPhase::Ended);
    EXPECT_EQ(c[2].frame, 2u);
    EXPECT_EQ(c[3].phase, eng::TouchPhase::Cancelled);
    EXPECT_EQ(c[4].key, ScriptCommand::Key::Back);
    // This line ended in CR LF; the CR must not become part of the key name.
    EXPECT_EQ(c[5].key, ScriptCommand::Key::Return);
    // The rest of the line is typed, '#' and spaces included; only the one
    // separating blank goes.
    EXPECT_EQ(c[6].verb, Verb::Text);
    EXPECT_EQ(c[6].text, " Hello # world  ");
    EXPECT_EQ(c[7].verb, Verb::Host);
    EXPECT_EQ(c[7].text, "unityAdsRewardCallback");
    // Compact, with numbers and strings exactly as written.
    EXPECT_EQ(c[7].json, R"({"reward":2.50,"note":"a b"})");
    // A host line without an object is valid and leaves the JSON text empty.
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
    EXPECT_EQ(c[14].verb, Verb::Pause);
    EXPECT_EQ(c[14].frame, 10u);
}

TEST(ScriptTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        std::string line;
        std::string mentions;
    };
    // Touch coordinates are fractions of the frame, so 1.5, -0.1 and nan are all refused. Surplus
    // words are errors as well: a fifth value after down is reported, not ignored.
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
        // rfind with position 0 matches only at the start, so the message has to begin with the
        // line number.
        EXPECT_EQ(parsed.error.rfind("2: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

// Exactly kMaxBytes is accepted and one byte more is refused. /dev/zero never ends, so the reader
// has to stop by itself once it is past the limit instead of reading to the end first.
TEST(ScriptTest, ScriptFilesAreReadUpToTheirLimit) {
    platformtest::TempDirectory dir;
    struct Case {
        const char* label;
        std::string path;
        bool read;
        std::string mentions;
    };
    // All '#', so the text has exactly as many bytes as the limit; adding one newline makes the
    // file that is too long.
    const std::string fits(desktop::ScriptFile::kMaxBytes, '#');
    const Case cases[] = {
        {"exactly the limit", dir.write("fits.txt", fits), true, ""},
        {"one byte more", dir.write("long.txt", fits + "\n"), false, "long.txt' is longer than 4 MB"},
        {"a device without end", "/dev/zero", false, "'/dev/zero' is longer than 4 MB"},
        {"missing", dir.file("none.txt"), false, "cannot read"},
        {"a directory", dir.path().string(), false, "cannot read"},
    };
    for (const Case& c : cases) {
        const desktop::ScriptFile file = desktop::ScriptFile::read(c.path);
        // Has to stop the test on a mismatch, since the size check below dereferences the text.
        ASSERT_EQ(file.text.has_value(), c.read) << c.label;
        if (c.read) {
            EXPECT_EQ(file.text->size(), desktop::ScriptFile::kMaxBytes) << c.label;
        }
        EXPECT_NE(file.error.find(c.mentions), std::string::npos) << c.label << ": " << file.error;
    }
}

// Two lines for frame 3 are fine, as commands may share a frame. Going back to 2 is refused, and
// the error names the third line and both frames.
TEST(ScriptTest, LinesMustComeInFrameOrder) {
    auto parsed = parseScript("3 key back\n3 key back\n2 key back\n");
    ASSERT_FALSE(parsed.commands);
    EXPECT_EQ(parsed.error, "3: frame 2 comes after frame 3 (lines must be in frame order)");
}

}  // namespace
