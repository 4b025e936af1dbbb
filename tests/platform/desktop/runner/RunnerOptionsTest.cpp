/*
 * Feeds lists of command-line words to parseRunnerOptions and checks both outcomes. An accepted
 * list fills parsed.options; a refused one leaves it empty and puts a one-line message in
 * parsed.error that names the bad word or option. Beyond single values, the tests pin rules
 * between options: a shot must fall inside a known frame limit, --pace and --fps do not go with
 * --headless, and a replay refuses options such as --seed and --size. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/runner/RunnerOptions.h"

namespace {

using desktop::parseRunnerOptions;
using desktop::RunnerOptions;
using desktop::ShotRequest;

TEST(RunnerOptionsTest, ParsesEveryOption) {
    // Frames count from 0, so with --frames 120 the last one is 119, and the second shot sits on
    // the last frame allowed.
    auto parsed = parseRunnerOptions({"--headless",  "--frames",  "120",        "--seed", "4294967295",
                                      "--size",      "1080x1920", "--data-dir", "d",      "--script",
                                      "s.txt",       "--shot",    "0:a.png",    "--shot", "119:dir/b:c.png",
                                      "--state-out", "st.json",   "--host-log", "h.log",  "--demo"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Reading an empty optional is undefined, so the ASSERT above has to end the test first when
    // parsing fails.
    const RunnerOptions& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.frames, 120u);
    // The largest 32-bit unsigned value is still a valid seed; 4294967296, one more, is refused
    // further down.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.scriptFile, "s.txt");
    // Only the first colon separates: file names may hold colons.
    EXPECT_EQ(o.shots, (std::vector<ShotRequest>{{0, "a.png"}, {119, "dir/b:c.png"}}));
    EXPECT_EQ(o.stateOut, "st.json");
    EXPECT_EQ(o.hostLog, "h.log");
}

TEST(RunnerOptionsTest, DefaultsDependOnTheMode) {
    auto window = parseRunnerOptions({});
    ASSERT_TRUE(window.options);
    // frameLimit() gives the frames asked for, else 600 for a headless run, else nothing, so a
    // plain window run has no end of its own.
    EXPECT_FALSE(window.options->frameLimit());
    EXPECT_FALSE(window.options->seed);
    EXPECT_EQ(window.options->width, 540);
    EXPECT_EQ(window.options->height, 960);

    auto headless = parseRunnerOptions({"--headless"});
    ASSERT_TRUE(headless.options);
    EXPECT_EQ(headless.options->frameLimit(), 600u);

    auto windowWithFrames = parseRunnerOptions({"--frames", "0"});
    ASSERT_TRUE(windowWithFrames.options);
    // Zero frames asked for is a limit of 0, not a missing one: an empty optional would not
    // compare equal to 0u.
    EXPECT_EQ(windowWithFrames.options->frameLimit(), 0u);
}

TEST(RunnerOptionsTest, RefusalsNameTheBadThing) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Numbers are tested just past their ends: shot 60 fails with 60 frames because the last is
    // 59, and shot 600 fails without --frames because the headless default of 600 applies. Pace 0
    // and 1001 lie either side of the 1 to 1000 range.
    const Case cases[] = {
        {{"--fly"}, "'--fly'"},
        {{"headless"}, "'headless'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "'-1'"},
        {{"--frames", "12x"}, "'12x'"},
        {{"--frames", ""}, "''"},
        {{"--seed", "4294967296"}, "'4294967296'"},
        {{"--seed", "+3"}, "'+3'"},
        {{"--size", "540"}, "'540'"},
        {{"--size", "0x960"}, "'0x960'"},
        {{"--size", "540x"}, "'540x'"},
        {{"--size", "20000x10"}, "'20000x10'"},
        {{"--shot", "out.png"}, "'out.png'"},
        {{"--shot", "5:"}, "'5:'"},
        {{"--shot", "x:out.png"}, "'x:out.png'"},
        {{"--headless", "--frames", "60", "--shot", "60:late.png"}, "frame 60"},
        {{"--headless", "--shot", "600:late.png"}, "frame 600"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--script", ""}, "--script"},
        {{"--pace", "0"}, "'0'"},
        {{"--pace", "1001"}, "'1001'"},
        {{"--pace", "60.5"}, "'60.5'"},
        {{"--pace"}, "--pace needs a value"},
        {{"--stats-out", ""}, "--stats-out"},
        // A headless run is never changed by them, so it does not take them.
        {{"--headless", "--pace", "144"}, "--pace is for window runs"},
        {{"--fps", "--headless"}, "--fps is for window runs"},
    };
    // The expected piece of the message also labels a failing case, since the argument list itself
    // is not printed.
    for (const Case& c : cases) {
        auto parsed = parseRunnerOptions(c.args);
        EXPECT_FALSE(parsed.options) << c.mentions;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(RunnerOptionsTest, WindowOptionsAndWhetherASizeWasAskedFor) {
    auto parsed =
        parseRunnerOptions({"--pace", "1000", "--fps", "--stats-out", "f.txt", "--size", "540x960"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->pace, 1000);
    EXPECT_TRUE(parsed.options->showFrameStats);
    EXPECT_EQ(parsed.options->statsOut, "f.txt");
    // The default size, asked for: the window opens at it rather than at one that fits the display.
    EXPECT_TRUE(parsed.options->sizeGiven);

    // The lowest pace allowed. Without --size the width and height still have defaults, so only
    // sizeGiven can tell that nobody asked for them.
    auto plain = parseRunnerOptions({"--pace", "1"});
    ASSERT_TRUE(plain.options) << plain.error;
    EXPECT_EQ(plain.options->pace, 1);
    EXPECT_FALSE(plain.options->sizeGiven);
    EXPECT_FALSE(plain.options->showFrameStats);
}

TEST(RunnerOptionsTest, AReplayTakesWhatItsRecordingDecides) {
    auto parsed = parseRunnerOptions({"--headless", "--replay", "r.replay", "--state-out", "x.json",
                                      "--frames", "30", "--host-log", "h.log", "--shot", "29:a.png"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->replayFile, "r.replay");
    EXPECT_EQ(parsed.options->frames, 30u);
    // Its frames are not known yet: the recording checks its shots.
    EXPECT_TRUE(parseRunnerOptions({"--headless", "--replay", "r.replay", "--shot", "5000:a.png"}).options);

    // The first entry spells out its type because the list's element type is deduced from it; the
    // bare braces after it then convert to the same vector.
    for (const std::vector<std::string>& given : {std::vector<std::string>{"--seed", "3"},
                                                  {"--size", "540x960"},
                                                  {"--mode", "snakes"},
                                                  {"--script", "s.txt"},
                                                  {"--data-dir", "d"},
                                                  {"--demo"}}) {
        std::vector<std::string> args{"--headless", "--replay", "r.replay"};
        args.insert(args.end(), given.begin(), given.end());
        auto refused = parseRunnerOptions(args);
        // given[0] is the option's own name, so it serves both as the label and as the start of
        // the expected message.
        EXPECT_FALSE(refused.options) << given[0];
        EXPECT_NE(refused.error.find(given[0] + " cannot go with --replay"), std::string::npos)
            << refused.error;
        // In either order.
        std::vector<std::string> before = given;
        // Here --replay comes last, so a check made only while reading the later option would miss
        // the clash.
        before.insert(before.end(), {"--replay", "r.replay"});
        EXPECT_FALSE(parseRunnerOptions(before).options) << given[0];
    }
}

TEST(RunnerOptionsTest, HelpIsAnsweredEvenBesideOtherOptions) {
    auto parsed = parseRunnerOptions({"--headless", "--help"});
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->help);
    const std::string help = desktop::runnerHelpText();
    // Each entry is looked up as a plain substring, value name included, so renaming a placeholder
    // such as WxH in the help text fails this test too.
    for (const char* option :
         {"--headless", "--frames N", "--seed S", "--size WxH", "--data-dir DIR", "--script FILE",
          "--shot N:FILE", "--state-out FILE", "--host-log FILE", "--replay FILE", "--help", "--pace FPS",
          "--fps", "--stats-out FILE", "F11", "F12", "F3", "key back|return|delete"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
