// The display's elements together, through the runner: at the desktop's
// landscape sizes and a phone's portrait one, in both modes, playing long
// enough for a six-figure global rank and spectating, no two of the shown
// elements' boxes meet and none leaves the screen.

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using platformtest::parseJson;
using platformtest::readFile;
using platformtest::runProgram;
using platformtest::TempDirectory;

// One case of the parameterised tests. The size goes to the program as it stands, in pixels, while
// width and height are the same screen in the units of the dumped boxes: 722.8 / 1920 * 1080 =
// 406.575.
struct Layout {
    const char* size;
    const char* mode;
    double width;  // the screen in design units
    double height;
    const char* eye;  // the home screen's spectate button, as script fractions
};

// Both landscape sizes have one aspect ratio and so one design size. The script's fractions run
// down from the top: 0.94 * 406.575 = 382.2 puts the eye about 24.4 units above the bottom edge,
// and 0.96618 * 505.6 = 488.5 about 17.1 above it in portrait.
const Layout kLayouts[] = {
    {"1920x1080", "snakes", 722.8, 406.575, "0.96624 0.94"},
    {"1920x1080", "cells", 722.8, 406.575, "0.96624 0.94"},
    {"1280x720", "snakes", 722.8, 406.575, "0.96624 0.94"},
    {"1280x720", "cells", 722.8, 406.575, "0.96624 0.94"},
    {"540x960", "snakes", 284.4, 505.6, "0.93987 0.96618"},
    {"540x960", "cells", 284.4, 505.6, "0.93987 0.96618"},
};

std::string describe(const Layout& layout) { return std::string(layout.mode) + " at " + layout.size; }

// Each call plays in a data directory of its own, so no case inherits another's saved preferences.
// The dump has to be parsed before the return, while the temporary directory still exists.
Json::Value runUntil(const Layout& layout, const std::string& script, int frames) {
    TempDirectory dir;
    const std::vector<std::string> args{"--headless",
                                        "--size",
                                        layout.size,
                                        "--mode",
                                        layout.mode,
                                        "--frames",
                                        std::to_string(frames),
                                        "--data-dir",
                                        dir.file("data"),
                                        "--script",
                                        dir.write("script.txt", script),
                                        "--state-out",
                                        dir.file("state.json")};
    const platformtest::ProcessResult result = runProgram(ARENA_EXE, args, dir);
    // EXPECT, since ASSERT needs a function that returns void; the program's error output goes
    // with the failure.
    EXPECT_EQ(result.status, 0) << result.err;
    return parseJson(readFile(dir.file("state.json")))["game"];
}

// The comparisons are strict, so boxes that only share an edge do not meet: with one from 0 to 10
// and the next starting at 10, 10 < 10 is false.
bool meet(const Json::Value& a, const Json::Value& b) {
    return a["x"].asDouble() < b["x"].asDouble() + b["w"].asDouble() &&
           b["x"].asDouble() < a["x"].asDouble() + a["w"].asDouble() &&
           a["y"].asDouble() < b["y"].asDouble() + b["h"].asDouble() &&
           b["y"].asDouble() < a["y"].asDouble() + a["h"].asDouble();
}

// The expected names only have to be present. The checks below run over every box in the dump, so
// an element that is not listed must keep clear too.
void expectApartAndOnScreen(const Layout& layout, const Json::Value& boxes,
                            const std::vector<std::string>& expected) {
    for (const std::string& name : expected)
        EXPECT_TRUE(boxes.isMember(name)) << name << ", " << describe(layout);
    const std::vector<std::string> names = boxes.getMemberNames();
    // Slack for the screen's edges only: at a width of 722.8 a box may reach 723.3. Overlaps
    // between boxes get none.
    constexpr double kSlack = 0.5;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Json::Value& box = boxes[names[i]];
        EXPECT_GE(box["x"].asDouble(), -kSlack) << names[i] << ", " << describe(layout);
        EXPECT_GE(box["y"].asDouble(), -kSlack) << names[i] << ", " << describe(layout);
        EXPECT_LE(box["x"].asDouble() + box["w"].asDouble(), layout.width + kSlack)
            << names[i] << ", " << describe(layout);
        EXPECT_LE(box["y"].asDouble() + box["h"].asDouble(), layout.height + kSlack)
            << names[i] << ", " << describe(layout);
        // Starting past i tests each pair once and never a box against itself.
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_FALSE(meet(box, boxes[names[j]]))
                << names[i] << " meets " << names[j] << ", " << describe(layout);
        }
    }
}

class HudLayoutRunnerTest : public ::testing::TestWithParam<Layout> {};

TEST_P(HudLayoutRunnerTest, PlayingNoTwoElementsMeetEvenWithASixFigureRank) {
    const Layout& layout = GetParam();
    // Play, then keep the cursor near the bottom-left corner: a long straight run that lives
    // on with a small score, and so a long global rank.
    const Json::Value game =
        runUntil(layout, "5 down 0 0.5 0.5\n6 up 0 0.5 0.5\n6 pointer move 0.03 0.975\n", 330);
    // Stops here if the game is no longer being played, as the boxes would then belong to another
    // screen.
    ASSERT_EQ(game["state"].asInt(), 2) << describe(layout);
    expectApartAndOnScreen(
        layout, game["hud_boxes"],
        {"score", "rank", "diamonds", "leaderboard", "minimap", "feed", "settings_button", "action_button"});
}

TEST_P(HudLayoutRunnerTest, SpectatingNoTwoElementsMeet) {
    const Layout& layout = GetParam();
    const std::string eye = layout.eye;
    const Json::Value game = runUntil(layout, "5 down 0 " + eye + "\n6 up 0 " + eye + "\n", 90);
    // Proves that the tap hit the eye before the spectating boxes are judged.
    ASSERT_TRUE(game["spectating"].asBool()) << describe(layout);
    expectApartAndOnScreen(
        layout, game["hud_boxes"],
        {"score", "leaderboard", "minimap", "settings_button", "spectate_card", "spectate_hint"});
}

INSTANTIATE_TEST_SUITE_P(SizesAndModes, HudLayoutRunnerTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& param) {
                             // Mode and size together keep the names unique, which GoogleTest
                             // requires, since each size occurs once per mode: "snakes_1920X1080"
                             // and "cells_1920X1080".
                             std::string name = std::string(param.param.mode) + "_" + param.param.size;
                             for (char& c : name) {
                                 if (c == 'x') c = 'X';
                             }
                             return name;
                         });

}  // namespace
