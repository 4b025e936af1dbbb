// The genre's parts of the display through the runner, in both modes: the
// leaderboard rows with scores and the user's own place, the minimap that M
// hides (and that stays hidden after a restart), the kill feed empty at the
// start of a game and the dump's members while nobody spectates.

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "engine/core/Value.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::readFile;
using platformtest::tap;

const eng::ValueMap kPointing{{"joypad_enabled", eng::Value(false)}};

class HudRunnerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HudRunnerTest, TheLeaderboardMinimapAndFeedAreInTheDumpAndMHidesTheMinimapForGood) {
    platformtest::ScriptSession session(kPointing, 1, {"--mode", GetParam()});
    session.script += tap(5, {kDesignWidth / 2.0, kDesignHeight / 2.0});
    Json::Value game = session.run(60)["game"];
    ASSERT_EQ(game["state"].asInt(), 2);

    // Ranks from 1, heaviest first; the user once, in the ten or below them.
    const Json::Value& rows = game["leaderboard_rows"];
    ASSERT_GE(rows.size(), 10u);
    int selves = 0;
    for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
        if (rows[i]["self"].asBool()) ++selves;
        if (i < 10) {
            EXPECT_EQ(rows[i]["rank"].asInt(), static_cast<int>(i) + 1);
        }
        if (i > 0) {
            EXPECT_LE(rows[i]["score"].asDouble(), rows[i - 1]["score"].asDouble());
        }
        EXPECT_EQ(rows[i]["name"].asString().empty(), false);
    }
    EXPECT_EQ(selves, 1);
    if (rows.size() == 11u) {
        EXPECT_TRUE(rows[10]["self"].asBool());
        EXPECT_GT(rows[10]["rank"].asInt(), 10);
    }
    // The names the rows show are the leaderboard's.
    for (Json::ArrayIndex i = 0; i < 10; ++i) EXPECT_EQ(rows[i]["name"], game["leaderboard"][i]);

    // The minimap on screen, in the bottom-left corner.
    const Json::Value& minimap = game["minimap"];
    EXPECT_TRUE(minimap["visible"].asBool());
    EXPECT_GT(minimap["w"].asDouble(), 0.0);
    EXPECT_GT(minimap["h"].asDouble(), minimap["w"].asDouble());  // both worlds are taller than wide
    EXPECT_LT(minimap["x"].asDouble(), kDesignWidth / 4.0);
    EXPECT_LT(minimap["y"].asDouble() + minimap["h"].asDouble(), kDesignHeight / 2.0);
    EXPECT_TRUE(game["feed"].isArray());
    EXPECT_EQ(game["feed"].size(), 0u);
    EXPECT_TRUE(game["spectating_target"].isNull());

    session.script += "60 key m\n";
    game = session.run(62)["game"];
    EXPECT_FALSE(game["minimap"]["visible"].asBool());
    EXPECT_NE(readFile(session.dataDir() + "/preferences").find("minimap_visible\tfalse"), std::string::npos);

    // A restart with that data: still hidden, and M brings it back.
    session.freshData = false;
    session.script = tap(5, {kDesignWidth / 2.0, kDesignHeight / 2.0});
    game = session.run(30)["game"];
    EXPECT_FALSE(game["minimap"]["visible"].asBool());
    session.script += "30 key m\n";
    game = session.run(32)["game"];
    EXPECT_TRUE(game["minimap"]["visible"].asBool());
}

INSTANTIATE_TEST_SUITE_P(BothModes, HudRunnerTest, ::testing::Values("snakes", "cells"));

}  // namespace
