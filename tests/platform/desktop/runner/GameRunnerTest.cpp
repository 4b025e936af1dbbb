// What both modes do alike, driven through the runner as a user would: the
// home screen over a live arena, a game played to its end, the game-over
// panel that says what ended it and leads home, and a run that replays byte
// for byte. What only one mode does is in its own runner test.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Value.h"
#include "platform/desktop/runner/CellsSession.h"
#include "platform/desktop/runner/SnakesSession.h"
#include "platform/desktop/support/ScriptSession.h"
#include "support/ModeNames.h"

namespace {

using platformtest::findNode;
using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::parse;
using platformtest::positionOf;
using platformtest::readFile;
using platformtest::tap;
using platformtest::TempDirectory;

/// The snake mode: the program's default, so its runs name no mode; a game
/// starts by the Return that ends the nickname and ends in a crash.
struct SnakesMode {
    using Session = snakes_runner::SnakesSession;
    static constexpr const char* kName = "snakes";
    static std::vector<std::string> options() { return {}; }
    static constexpr const char* kReplaySteering = "30 down 1 0.8 0.3\n60 move 1 0.2 0.6\n";
    static constexpr int kStartFrame = 9;
    static constexpr const char* kEndedBy = "Crashed into ";
    static constexpr bool kEventsWithCategory = false;
    static constexpr const char* kStarted = "trackEvent:Game Started";
    static constexpr const char* kOver = "trackEvent:Game Over";

    /// The frame the game was over by.
    static std::optional<int> playToTheEnd(Session& session) {
        return snakes_runner::dieSteeringIntoABody(session);
    }
};

/// The cells mode: a game ends when a heavier cell eats the user.
struct CellsMode {
    using Session = cells_runner::CellsSession;
    static constexpr const char* kName = "cells";
    static std::vector<std::string> options() { return {"--mode", "cells"}; }
    static constexpr const char* kReplaySteering =
        "30 down 1 0.8 0.3\n60 move 1 0.2 0.6\n90 move 1 0.5 0.9\n";
    static constexpr int kStartFrame = 6;
    static constexpr const char* kEndedBy = "Eaten by ";
    static constexpr bool kEventsWithCategory = true;
    static constexpr const char* kStarted = "trackEvent:GAME CELLS:Game Started";
    static constexpr const char* kOver = "trackEvent:GAME CELLS:Game Over";

    static std::optional<int> playToTheEnd(Session& session) {
        session.startGame("Runner");
        return cells_runner::getEaten(session, cells_runner::lastProtectedFrame(session));
    }
};

template <class Mode>
class GameRunnerTest : public ::testing::Test {};

using Modes = ::testing::Types<SnakesMode, CellsMode>;
using ModeNames = testsupport::ModeNames<SnakesMode>;
TYPED_TEST_SUITE(GameRunnerTest, Modes, ModeNames);

const eng::ValueMap kPointing{{"joypad_enabled", eng::Value(false)}};
// Frames between the steering's looks at the game, the same in both modes.
constexpr int kSteeringStep = 20;

TYPED_TEST(GameRunnerTest, TheModeOpensOnItsHomeScreenOverALiveArena) {
    typename TypeParam::Session session;
    const Json::Value game = session.run(10)["game"];
    EXPECT_EQ(game["mode"].asString(), TypeParam::kName);
    EXPECT_EQ(game["state"].asInt(), 1);
    EXPECT_TRUE(game["home_shown"].asBool());
    EXPECT_FALSE(game["hud_shown"].asBool());
    EXPECT_FALSE(game["player"]["visible"].asBool());
    // Thirty computer players were made; a few may have ended already.
    EXPECT_GE(game["enemies"].size(), 20u);
    ASSERT_EQ(game["leaderboard"].size(), 10u);
    for (const Json::Value& row : game["leaderboard"]) EXPECT_FALSE(row.asString().empty());
}

TYPED_TEST(GameRunnerTest, AGameEndsOnAPanelThatSaysWhatEndedItAndLeadsHome) {
    typename TypeParam::Session session(kPointing);
    const std::optional<int> over = TypeParam::playToTheEnd(session);
    ASSERT_TRUE(over.has_value()) << "the game never ended";

    // The collision pass runs every third frame: one of the dumps since the
    // last look is the last frame alive, the one with the player that ended it.
    const int from = *over - kSteeringStep;
    const auto dumpFile = [&](int frame) {
        return session.file("before-" + std::to_string(frame) + ".json");
    };
    for (int frame = from; frame < *over; ++frame) {
        session.script += std::to_string(frame) + " state " + dumpFile(frame) + "\n";
    }
    const int frame = *over + 90;
    session.script += std::to_string(frame) + " up 1 0.5 0.5\n";
    const Json::Value dump = session.run(frame);
    Json::Value alive;
    int lastAlive = 0;
    for (int f = from; f < *over; ++f) {
        const Json::Value before = parse(readFile(dumpFile(f)))["game"];
        if (before["state"].asInt() == 2) {
            alive = before;
            lastAlive = f;
        }
    }
    ASSERT_FALSE(alive.isNull());

    const Json::Value& game = dump["game"];
    EXPECT_EQ(game["state"].asInt(), 1);
    EXPECT_TRUE(game["game_over_shown"].asBool());
    EXPECT_FALSE(game["hud_shown"].asBool());
    EXPECT_FALSE(game["home_shown"].asBool());
    EXPECT_FALSE(game["player"]["visible"].asBool());
    EXPECT_EQ(game["player"]["name"].asString(), "Runner");

    // The panel, absent from the dump while none shows, names the player that
    // ended the game and tells its score and length.
    EXPECT_FALSE(alive.isMember("game_over"));
    const Json::Value& panel = game["game_over"];
    ASSERT_TRUE(panel.isObject());
    const std::string endedBy = panel["ended_by"].asString();
    const std::string prefix = TypeParam::kEndedBy;
    ASSERT_EQ(endedBy.rfind(prefix, 0), 0u) << endedBy;
    const std::string name = endedBy.substr(prefix.size());
    EXPECT_TRUE(std::any_of(alive["enemies"].begin(), alive["enemies"].end(), [&](const Json::Value& enemy) {
        return enemy["name"].asString() == name;
    })) << name;
    EXPECT_EQ(panel["score"], game["score"]);
    EXPECT_EQ(panel["best"], game["score"]);
    EXPECT_NEAR(panel["seconds"].asDouble(), (lastAlive - TypeParam::kStartFrame) / 60.0, 1.0);

    // Its count-up has ended on the diamonds of the game.
    const Json::Value* panelNode =
        findNode(dump["scene"], [](const Json::Value& n) { return n["type"].asString() == "GameOverNode"; });
    ASSERT_NE(panelNode, nullptr);
    const Json::Value* count = findNode(*panelNode, [](const Json::Value& n) {
        return n["type"].asString() == "Label" && n["text"].asString().rfind('+', 0) == 0;
    });
    ASSERT_NE(count, nullptr);
    EXPECT_EQ((*count)["text"].asString(),
              "+" + std::to_string(game["player"]["diamonds_this_game"].asInt()));

    // The host heard the game start, then end.
    const std::vector<std::string> sent = session.sentMessages(TypeParam::kEventsWithCategory);
    const auto started = std::find(sent.begin(), sent.end(), TypeParam::kStarted);
    const auto finished = std::find(sent.begin(), sent.end(), TypeParam::kOver);
    ASSERT_NE(finished, sent.end());
    EXPECT_LT(started, finished);

    // Home: the panel's left button.
    const Json::Value* homeButton = findNode(*panelNode, [&](const Json::Value& n) {
        return n["type"].asString() == "Button" && n["wx"].asDouble() < (*panelNode)["wx"].asDouble();
    });
    ASSERT_NE(homeButton, nullptr);
    session.script += tap(frame + 5, positionOf(*homeButton));
    const Json::Value home = session.run(frame + 80)["game"];
    EXPECT_TRUE(home["home_shown"].asBool());
    EXPECT_FALSE(home["game_over_shown"].asBool());
    EXPECT_FALSE(home.isMember("game_over"));
    EXPECT_EQ(home["state"].asInt(), 1);
}

TYPED_TEST(GameRunnerTest, TheSameSeedAndScriptReplayTheGameByteForByte) {
    TempDirectory dir;
    const std::string script = dir.write(
        "script.txt", tap(5, {kDesignWidth / 2.0, kDesignHeight / 2.0}) + TypeParam::kReplaySteering);
    std::vector<std::string> dumps;
    std::vector<std::string> shots;
    for (const std::string name : {"a", "b"}) {
        std::vector<std::string> args{"--headless",
                                      "--frames",
                                      "120",
                                      "--seed",
                                      "9",
                                      "--data-dir",
                                      dir.file("data-" + name),
                                      "--script",
                                      script,
                                      "--shot",
                                      "119:" + dir.file(name + ".png"),
                                      "--state-out",
                                      dir.file(name + ".json")};
        const std::vector<std::string> options = TypeParam::options();
        args.insert(args.begin() + 1, options.begin(), options.end());
        const platformtest::ProcessResult result = platformtest::runProgram(ARENA_EXE, args, dir);
        ASSERT_EQ(result.status, 0) << result.err;
        dumps.push_back(readFile(dir.file(name + ".json")));
        shots.push_back(readFile(dir.file(name + ".png")));
    }
    const Json::Value game = parse(dumps[0])["game"];
    EXPECT_EQ(game["mode"].asString(), TypeParam::kName);
    EXPECT_EQ(game["state"].asInt(), 2);
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]);
}

}  // namespace
