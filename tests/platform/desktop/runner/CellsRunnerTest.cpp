// What only the cells mode does, driven through the runner as a user would:
// its arena, a double tap, a played game and playing again, being eaten, a
// bumper (what both modes do alike is in GameRunnerTest). Steering is planned
// from state dumps: each step replays the script so far (runs are
// deterministic), reads where things are and aims the finger anew.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "platform/desktop/runner/CellsSession.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::parse;
using platformtest::Point;
using platformtest::positionOf;
using platformtest::readFile;
using platformtest::tap;
using platformtest::TempDirectory;

using cells_runner::centreOf;
using cells_runner::distance;
using cells_runner::getEaten;
using cells_runner::isOver;
using cells_runner::kDeathBound;
using cells_runner::kFirstSteeringFrame;
using cells_runner::kPointerReach;
using cells_runner::kPointing;
using cells_runner::kSteeringStep;
using cells_runner::lastProtectedFrame;
using Session = cells_runner::CellsSession;

TEST(CellsRunnerTest, BehindTheHomeScreenLieTheCellsArenasPelletsBumpersAndDiamonds) {
    Session session;
    const Json::Value game = session.run(10)["game"];
    EXPECT_EQ(game["pellets"].asInt(), 1000);
    EXPECT_EQ(game["pellet_positions"].size(), 1000u);
    EXPECT_EQ(game["bumpers"].size(), 6u);
    // Four, and any picked up goes on being shown until it has flown off.
    EXPECT_GE(game["diamonds"].size(), 4u);
    EXPECT_FALSE(game["split_button"]["visible"].asBool());
    // The camera holds still behind the home screen.
    EXPECT_FLOAT_EQ(game["camera"]["scale"].asFloat(), 0.3f);
}

TEST(CellsRunnerTest, TwoTapsTwelveFramesApartAreAFifthOfASecondApartAndDoNotSplit) {
    // The run's clock is reckoned from its start and its frame count: taps
    // 0.2 s apart are never a double tap, wherever in the run they fall.
    struct Case {
        int first;
        int gap;
        bool splits;
    };
    const Case cases[] = {{20, 11, true}, {20, 12, false}, {23, 12, false}, {24, 12, false}, {30, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " +" + std::to_string(c.gap));
        Session session(
            {{"joypad_enabled", eng::Value(false)}, {"action_button_enabled", eng::Value(false)}});
        session.startGame();
        const Point finger{kDesignWidth / 2.0 + 40.0, kDesignHeight / 2.0};
        session.script += tap(c.first, finger) + tap(c.first + c.gap, finger);
        const Json::Value game = session.run(c.first + c.gap + 3)["game"];
        ASSERT_EQ(game["state"].asInt(), 2);
        // The first double tap that splits marks the tutorial as seen (a
        // starting cell is too light to split in two yet).
        eng::ValueMap preferences;
        (void)eng::UserDefault::parse(readFile(session.dataDir() + "/preferences"), preferences);
        EXPECT_EQ(preferences.count("splitTutorialShown"), c.splits ? 1u : 0u);
    }
}

TEST(CellsRunnerTest, AGameRunsFromPlayThroughItsEndBackToTheHomeScreen) {
    Session session(kPointing);
    session.startGame("Runner");
    const int firstFrame = lastProtectedFrame(session);
    // Snapshots on the way, written by the runs that follow.
    const std::string playing = session.file("playing.json");
    session.script += std::to_string(firstFrame + 10) + " state " + playing + "\n";
    const std::optional<int> over = getEaten(session, firstFrame);
    ASSERT_TRUE(over.has_value()) << "still alive " << kDeathBound << " frames after the protection";
    const int frame = *over + 90;
    const std::string ended = session.file("ended.json");
    session.script += std::to_string(*over + 5) + " state " + ended + "\n";
    session.script += std::to_string(frame) + " up 1 0.5 0.5\n";
    Json::Value dump = session.run(frame);

    // Playing: named, steered where the finger points, the split button on screen.
    Json::Value game = parse(readFile(playing))["game"];
    EXPECT_EQ(game["state"].asInt(), 2);
    EXPECT_FALSE(game["home_shown"].asBool());
    EXPECT_TRUE(game["hud_shown"].asBool());
    EXPECT_EQ(game["player"]["name"].asString(), "Runner");
    EXPECT_TRUE(game["player"]["visible"].asBool());
    ASSERT_EQ(game["player"]["cells"].size(), 1u);
    const Json::Value& target = game["player"]["target"];
    EXPECT_NEAR(std::hypot(target[0].asDouble(), target[1].asDouble()), kPointerReach, 0.5);
    EXPECT_TRUE(game["split_button"]["visible"].asBool());
    EXPECT_FALSE(game["split_button"]["lit"].asBool());
    EXPECT_LT(game["split_button"]["x"].asDouble(), kDesignWidth - 20.0);

    // The end: the camera stands still under the dimmed panel.
    game = dump["game"];
    EXPECT_TRUE(game["game_over_shown"].asBool());
    EXPECT_FALSE(game["split_button"]["visible"].asBool());
    EXPECT_EQ(game["camera"], parse(readFile(ended))["game"]["camera"]);
    for (const Json::Value& row : game["leaderboard"]) EXPECT_NE(row.asString(), "Runner");
    const Json::Value* dim = findNode(dump["scene"], [](const Json::Value& n) {
        return n["type"].asString() == "LayerColor" && n["z"].asInt() == 999;
    });
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE((*dim)["visible"].asBool());
    EXPECT_EQ((*dim)["opacity"].asInt(), 102);
    const Json::Value* panel =
        findNode(dump["scene"], [](const Json::Value& n) { return n["type"].asString() == "GameOverNode"; });
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ((*panel)["opacity"].asInt(), 255);

    // Home: the panel's left button lifts the dim layer.
    const Json::Value* homeButton = findNode(*panel, [&](const Json::Value& n) {
        return n["type"].asString() == "Button" && n["wx"].asDouble() < (*panel)["wx"].asDouble();
    });
    ASSERT_NE(homeButton, nullptr);
    session.script += tap(frame + 5, positionOf(*homeButton));
    const std::string home = session.file("home.json");
    session.script += std::to_string(frame + 80) + " state " + home + "\n";
    // And play again: a fresh cell under the same name.
    session.script += tap(frame + 85, {kDesignWidth / 2.0, kDesignHeight / 2.0});
    game = session.run(frame + 90)["game"];
    dump = parse(readFile(home));
    EXPECT_TRUE(dump["game"]["home_shown"].asBool());
    dim = findNode(dump["scene"], [](const Json::Value& n) {
        return n["type"].asString() == "LayerColor" && n["z"].asInt() == 999;
    });
    ASSERT_NE(dim, nullptr);
    EXPECT_FALSE((*dim)["visible"].asBool());

    EXPECT_EQ(game["state"].asInt(), 2);
    EXPECT_EQ(game["player"]["name"].asString(), "Runner");
    ASSERT_EQ(game["player"]["cells"].size(), 1u);
    EXPECT_LT(game["player"]["total_mass"].asDouble(), 10.0 + 1e-9);
    EXPECT_EQ(game["score"].asInt(), 0);
}

TEST(CellsRunnerTest, TheUserDiesWhenAHeavierCellEatsIt) {
    Session session(kPointing);
    session.startGame();
    const std::optional<int> over = getEaten(session, lastProtectedFrame(session));
    ASSERT_TRUE(over.has_value()) << "still alive " << kDeathBound << " frames after the protection";

    // Dumps since the last check, from one run: the collision pass that
    // ends the game runs every third frame.
    const int from = *over - kSteeringStep;
    const auto dumpFile = [&](int frame) { return session.file("eaten-" + std::to_string(frame) + ".json"); };
    for (int frame = from; frame <= *over; frame += 3) {
        session.script += std::to_string(frame) + " state " + dumpFile(frame) + "\n";
    }
    session.run(*over + 1);
    Json::Value alive;
    Json::Value game;
    int aliveFrame = 0;
    int overFrame = 0;
    for (int frame = from; frame <= *over && game.isNull(); frame += 3) {
        Json::Value dump = parse(readFile(dumpFile(frame)))["game"];
        if (isOver(dump)) {
            game = dump;
            overFrame = frame;
        } else {
            alive = dump;
            aliveFrame = frame;
        }
    }
    ASSERT_FALSE(alive.isNull());
    ASSERT_FALSE(game.isNull());
    const double userMass = alive["player"]["total_mass"].asDouble();

    EXPECT_FALSE(game["player"]["visible"].asBool());
    EXPECT_TRUE(game["game_over_shown"].asBool());
    // Its last cell is left behind as a fresh one, out of the game.
    ASSERT_EQ(game["player"]["cells"].size(), 1u);
    EXPECT_LE(game["player"]["total_mass"].asDouble(), 10.0);
    bool dying = false;
    for (const Json::Value& sound : game["sounds"]) {
        dying = dying || (sound["name"].asString() == "enemy.wav" && sound["volume"].asDouble() == 1.0);
    }
    EXPECT_TRUE(dying);
    // A heavier cell took the user's mass (while losing its own share a frame).
    double gained = 0.0;
    const double kept = std::pow(1.0 - 8e-5, overFrame - aliveFrame);
    for (const Json::Value& enemy : game["enemies"]) {
        for (const Json::Value& was : alive["enemies"]) {
            if (was["name"] == enemy["name"] && was["cells"].size() == enemy["cells"].size()) {
                gained =
                    std::max(gained, enemy["total_mass"].asDouble() - was["total_mass"].asDouble() * kept);
            }
        }
    }
    EXPECT_GT(gained, userMass * 0.99);
    // The panel names the player whose cell reached furthest over the user.
    const Point user = centreOf(alive["player"]);
    std::string eater;
    double deepest = 0.0;
    for (const Json::Value& enemy : game["enemies"]) {
        for (const Json::Value& cell : enemy["cells"]) {
            const double depth =
                cell["radius"].asDouble() - distance(user, {cell["x"].asDouble(), cell["y"].asDouble()});
            if (eater.empty() || depth > deepest) {
                deepest = depth;
                eater = enemy["name"].asString();
            }
        }
    }
    EXPECT_EQ(game["game_over"]["ended_by"].asString(), "Eaten by " + eater);
}

TEST(CellsRunnerTest, ABumperKicksTheUserBackAndCountsTheHit) {
    // The computer players may eat the user on the way; some seed among the
    // first few gets it to a bumper.
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Session session(kPointing, seed);
        session.startGame();
        const Json::Value start = session.run(kFirstSteeringFrame)["game"];
        const Point user = centreOf(start["player"]);
        const Json::Value* nearest = nullptr;
        const auto at = [](const Json::Value& bumper) {
            return Point{bumper["x"].asDouble(), bumper["y"].asDouble()};
        };
        for (const Json::Value& bumper : start["bumpers"]) {
            if (!nearest || distance(at(bumper), user) < distance(at(*nearest), user)) nearest = &bumper;
        }
        ASSERT_NE(nearest, nullptr);
        const Point bumper = at(*nearest);
        // Bumpers stand still: one straight line gets there. A fresh cell
        // covers about 4.7 units a frame; one run dumps the frames around the
        // arrival, where the user comes nearer until the bumper throws it off.
        session.point(kFirstSteeringFrame, user, bumper);
        double closest = distance(user, bumper);
        const int arrival = kFirstSteeringFrame + static_cast<int>(closest / 4.7);
        // Contact comes some 20 frames before the centre would arrive.
        const int first = std::max(kFirstSteeringFrame + 4, arrival - 44);
        const int last = arrival + 12;
        const auto dumpFile = [&](int frame) {
            return session.file("bump-" + std::to_string(frame) + ".json");
        };
        for (int frame = first; frame <= last; frame += 4) {
            session.script += std::to_string(frame) + " state " + dumpFile(frame) + "\n";
        }
        session.run(last + 1);
        std::optional<Json::Value> kicked;
        for (int frame = first; frame <= last && !kicked; frame += 4) {
            const Json::Value game = parse(readFile(dumpFile(frame)))["game"];
            if (isOver(game)) break;
            const double now = distance(centreOf(game["player"]), bumper);
            if (now > closest) kicked = game;
            closest = std::min(closest, now);
        }
        if (!kicked) continue;

        // It touched the bumper: the cell's rim came within the bumper's reach.
        const double radius = (*kicked)["player"]["cells"][0]["radius"].asDouble();
        EXPECT_LT(closest, radius + 25.0 * 2.5 + 4.0 * 5.0);
        EXPECT_GT(distance(centreOf((*kicked)["player"]), bumper), closest + 20.0);
        bool counted = false;
        for (const Json::Value& now : (*kicked)["bumpers"]) {
            // Counted, or worn out and replaced elsewhere.
            if (now["x"] == (*nearest)["x"] && now["y"] == (*nearest)["y"])
                counted = now["hits"] > (*nearest)["hits"];
        }
        bool replaced = true;
        for (const Json::Value& now : (*kicked)["bumpers"])
            replaced = replaced && !(now["x"] == (*nearest)["x"]);
        EXPECT_TRUE(counted || replaced);
        bool bounced = false;
        for (const Json::Value& sound : (*kicked)["sounds"])
            bounced = bounced || sound["name"].asString() == "bounce.wav";
        EXPECT_TRUE(bounced);
        return;
    }
    FAIL() << "no seed reached a bumper";
}

TEST(CellsRunnerTest, AModeOtherThanSnakesOrCellsIsRefused) {
    TempDirectory dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--mode", "squares"}, std::vector<std::string>{"--mode"},
          std::vector<std::string>{"--mode", "Cells"}}) {
        const platformtest::ProcessResult result = platformtest::runProgram(
            ARENA_EXE,
            [&] {
                std::vector<std::string> all{"--headless", "--frames", "5", "--state-out",
                                             dir.file("state.json")};
                all.insert(all.end(), args.begin(), args.end());
                return all;
            }(),
            dir);
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_NE(result.err.find("--mode"), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("state.json")));
    }
}

TEST(CellsRunnerTest, HelpOffersTheModeOption) {
    TempDirectory dir;
    const platformtest::ProcessResult result = platformtest::runProgram(ARENA_EXE, {"--help"}, dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("--mode snakes|cells"), std::string::npos) << result.out;
}

}  // namespace
