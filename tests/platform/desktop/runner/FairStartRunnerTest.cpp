// A new game in either mode lasts: over twenty seeds, a user who presses Play
// and only circles the aim slowly, steering away from nothing, is still
// playing ten seconds later. And the players it meets all go by names of
// their own.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::fractions;
using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::Point;
using platformtest::tap;

constexpr int kPlayFrame = 20;
constexpr int kSeeds = 20;
constexpr int kTenSeconds = 600;
// The aim goes once round a circle about the screen's centre every two seconds.
constexpr int kCircleFrom = kPlayFrame + 10;
constexpr int kTurnFrames = 120;
constexpr int kMoveEvery = 5;
constexpr double kAimReach = 60.0;

std::string circlingScript(int until) {
    const Point centre{kDesignWidth / 2.0, kDesignHeight / 2.0};
    std::string script = tap(kPlayFrame, centre);
    script += std::to_string(kCircleFrom - 1) + " down 1 " + fractions(centre) + "\n";
    for (int frame = kCircleFrom; frame < until; frame += kMoveEvery) {
        const double angle = 2.0 * 3.14159265358979323846 * (frame - kCircleFrom) / kTurnFrames;
        const Point aim{centre.x + kAimReach * std::cos(angle), centre.y + kAimReach * std::sin(angle)};
        script += std::to_string(frame) + " move 1 " + fractions(aim) + "\n";
    }
    return script;
}

class FairStartRunnerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FairStartRunnerTest, AUserWhoOnlyCirclesTheAimIsStillPlayingTenSecondsAfterPlay) {
    const std::string mode = GetParam();
    const int end = kPlayFrame + kTenSeconds;
    int alive = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        platformtest::ScriptSession session({}, seed, {"--mode", mode});
        session.script = circlingScript(end);
        const Json::Value game = session.run(end)["game"];
        const bool playing = game["state"].asInt() == 2 && !game["game_over_shown"].asBool();
        EXPECT_TRUE(playing) << mode << " seed " << seed << ": the game was over within ten seconds";
        EXPECT_TRUE(game["player"]["visible"].asBool()) << mode << " seed " << seed;
        if (playing) ++alive;
    }
    EXPECT_EQ(alive, kSeeds) << mode;
}

TEST_P(FairStartRunnerTest, NoTwoPlayersGoByOneNameAtOnceWhileTheArenaComesAndGoes) {
    const std::string mode = GetParam();
    // A minute of play and spawning: players are eaten and replaced meanwhile.
    constexpr int kEnd = 3600;
    constexpr int kDumpEvery = 600;
    for (int seed = 1; seed <= 3; ++seed) {
        platformtest::ScriptSession session({}, seed, {"--mode", mode});
        session.script = tap(kPlayFrame, {kDesignWidth / 2.0, kDesignHeight / 2.0});
        const platformtest::TempDirectory scratch;
        std::vector<std::string> dumps;
        for (int frame = kDumpEvery; frame < kEnd; frame += kDumpEvery) {
            dumps.push_back(scratch.file("names-" + std::to_string(frame) + ".json"));
            session.script += std::to_string(frame) + " state " + dumps.back() + "\n";
        }
        (void)session.run(kEnd);
        for (const std::string& file : dumps) {
            const Json::Value game = platformtest::parse(platformtest::readFile(file))["game"];
            std::set<std::string> names;
            if (game["state"].asInt() == 2) names.insert(game["player"]["name"].asString());
            for (const Json::Value& enemy : game["enemies"]) {
                EXPECT_TRUE(names.insert(enemy["name"].asString()).second)
                    << mode << " seed " << seed << ": " << enemy["name"].asString() << " twice in " << file;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, FairStartRunnerTest, ::testing::Values("snakes", "cells"));

}  // namespace
