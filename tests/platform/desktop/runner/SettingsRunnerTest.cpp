// The settings panel in the desktop host, driven through the runner: opened
// during a game it holds the game until it closes, the back key closes it
// before it would offer to quit, and the sound volume reaches the effects.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::Point;
using platformtest::tap;

constexpr int kPlayAt = 5;
constexpr int kGearAt = 100;

/// The display's settings button (the gear), in design units.
Point gearOf(const Json::Value& dump) {
    const Json::Value* hud =
        findNode(dump["scene"], [](const Json::Value& n) { return n["type"].asString() == "HudNode"; });
    EXPECT_NE(hud, nullptr);
    if (!hud) return {0.0, 0.0};
    // The gear is the display's button nearest the bottom-left corner.
    const Json::Value* gear = nullptr;
    std::vector<const Json::Value*> stack{hud};
    while (!stack.empty()) {
        const Json::Value* node = stack.back();
        stack.pop_back();
        if ((*node)["type"].asString() == "Button" && (*node)["visible"].asBool() &&
            (!gear || (*node)["wx"].asDouble() + (*node)["wy"].asDouble() <
                          (*gear)["wx"].asDouble() + (*gear)["wy"].asDouble())) {
            gear = node;
        }
        for (const Json::Value& child : (*node)["children"]) stack.push_back(&child);
    }
    EXPECT_NE(gear, nullptr);
    if (!gear) return {0.0, 0.0};
    // Placed by its bottom-left corner; the picture is 28 units across.
    const Point corner = platformtest::positionOf(*gear);
    return {corner.x + 14.0, corner.y + 14.0};
}

Point headOf(const Json::Value& dump) {
    return {dump["game"]["player"]["x"].asDouble(), dump["game"]["player"]["y"].asDouble()};
}

TEST(SettingsRunnerTest, OpenedDuringAGameThePanelHoldsTheGameAndTheBackKeyClosesItFirst) {
    platformtest::ScriptSession session({}, 3);
    session.script += tap(kPlayAt, {142.2, 252.8});
    const Json::Value playing = session.run(kGearAt);
    ASSERT_EQ(playing["game"]["state"].asInt(), 2);
    session.script += tap(kGearAt, gearOf(playing));

    const Json::Value opened = session.run(kGearAt + 10);
    EXPECT_TRUE(opened["game"]["settings_shown"].asBool());
    // The score and the leaderboard stay in sight.
    EXPECT_TRUE(opened["game"]["hud_shown"].asBool());
    const Json::Value later = session.run(kGearAt + 130);
    EXPECT_EQ(later["frame"].asInt(), kGearAt + 130);
    EXPECT_EQ(later["game"]["state"].asInt(), 2);
    EXPECT_DOUBLE_EQ(headOf(later).x, headOf(opened).x);
    EXPECT_DOUBLE_EQ(headOf(later).y, headOf(opened).y);

    session.script += std::to_string(kGearAt + 130) + " key back\n";
    const Json::Value closed = session.run(kGearAt + 160);
    EXPECT_FALSE(closed["game"]["settings_shown"].asBool());
    EXPECT_NE(headOf(closed).x, headOf(later).x);
    const std::vector<std::string> sent = session.sentMessages();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "backButtonReceiver"), 0);
}

TEST(SettingsRunnerTest, TheSoundVolumeScalesEveryEffect) {
    std::vector<double> volumes[2];
    const float scales[2] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        eng::ValueMap preferences;
        if (scales[i] != 1.0f) preferences["sound_volume"] = scales[i];
        platformtest::ScriptSession session(preferences, 1);
        session.script += tap(kPlayAt, {142.2, 252.8});
        const Json::Value end = session.run(400);
        for (const Json::Value& sound : end["game"]["sounds"]) {
            if (sound["frame"].asInt() > 0) volumes[i].push_back(sound["volume"].asDouble());
        }
    }
    ASSERT_FALSE(volumes[0].empty());
    ASSERT_EQ(volumes[0].size(), volumes[1].size());
    for (std::size_t k = 0; k < volumes[0].size(); ++k)
        EXPECT_NEAR(volumes[1][k], volumes[0][k] * 0.5, 1e-4) << k;
}

}  // namespace
