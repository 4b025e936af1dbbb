// What only the snake mode does, driven through the runner as a user would:
// the nickname, the start's messages, the game-over panel's keys, the kill
// feed, spectating, the settings, the ads, the diamonds kept (what both modes
// do alike is in GameRunnerTest). Steering is planned from state dumps: each
// step replays the script so far (runs are deterministic), reads where things
// are and aims the finger anew.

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
#include <vector>

#include "engine/core/AtomicFileWriter.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "persistence/GameSaveData.h"
#include "platform/desktop/runner/SnakesSession.h"
#include "platform/desktop/support/SaveDataAccess.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::middleOfNearestBody;
using platformtest::parse;
using platformtest::Point;
using platformtest::positionOf;
using platformtest::readFile;
using platformtest::tap;
using platformtest::withSaveData;

using snakes_runner::dieSteeringIntoABody;
using snakes_runner::isOver;
using snakes_runner::kDeathBound;
using snakes_runner::kPointing;
using Session = snakes_runner::SnakesSession;

std::optional<Point> nearest(const Json::Value& game, const std::vector<Point>& points) {
    const Point head{game["player"]["x"].asDouble(), game["player"]["y"].asDouble()};
    std::optional<Point> best;
    double bestDistance = 0.0;
    for (const Point& p : points) {
        const double d = std::hypot(p.x - head.x, p.y - head.y);
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<Point> nearestDiamond(const Json::Value& game) {
    std::vector<Point> diamonds;
    for (const Json::Value& at : game["diamonds"]) diamonds.push_back({at[0].asDouble(), at[1].asDouble()});
    return nearest(game, diamonds);
}

TEST(SnakesRunnerTest, TheGameOverPanelLeadsOnByKeys) {
    Session session(kPointing);
    const int died = dieSteeringIntoABody(session);
    // The Return that ended the nickname started the game.
    EXPECT_EQ(session.run(12)["game"]["state"].asInt(), 2);
    Json::Value game = session.run(died + 40)["game"];
    EXPECT_TRUE(game["game_over_shown"].asBool());

    // Tab and an arrow move the focus, R plays again at once with the same name.
    session.script += std::to_string(died + 40) + " up 1 0.5 0.3\n";
    session.script += std::to_string(died + 41) + " key tab\n" + std::to_string(died + 42) + " key right\n";
    session.script += std::to_string(died + 45) + " key r\n";
    game = session.run(died + 50)["game"];
    EXPECT_EQ(game["state"].asInt(), 2);
    EXPECT_FALSE(game["game_over_shown"].asBool());
    EXPECT_FALSE(game.isMember("game_over"));
    EXPECT_FALSE(game["home_shown"].asBool());
    EXPECT_EQ(game["player"]["name"].asString(), "Runner");
    EXPECT_EQ(game["mode"].asString(), "snakes");
}

TEST(SnakesRunnerTest, TheNicknameIsRememberedAndCut) {
    Session session;
    session.startGame(std::string(30, 'n') + "\xC3\xAB");
    session.run(20);
    session.freshData = false;
    session.script.clear();
    const Json::Value dump = session.run(5);
    const Json::Value* field =
        findNode(dump["scene"], [](const Json::Value& n) { return n["type"].asString() == "TextField"; });
    ASSERT_NE(field, nullptr);
    EXPECT_EQ((*field)["text"].asString(), std::string(24, 'n'));
    // Return with the keyboard shut plays with it.
    session.script = "3 key return\n";
    EXPECT_EQ(session.run(10)["game"]["player"]["name"].asString(), std::string(24, 'n'));
}

TEST(SnakesRunnerTest, StartUpTellsTheHostItIsReadyRightAfterHidingTheBanner) {
    Session session;
    const Json::Value game = session.run(10)["game"];
    EXPECT_EQ(game["pellets"]["1"].asInt(), 1000);
    EXPECT_EQ(game["diamonds"].size(), 17u);

    const std::vector<std::string> sent = session.sentMessages();
    const auto didInit = std::find(sent.begin(), sent.end(), "didInitReceiver");
    ASSERT_NE(didInit, sent.end());
    ASSERT_NE(didInit, sent.begin());
    EXPECT_EQ(*(didInit - 1), "hideBanner");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "didInitReceiver"), 1);
    // The host has answered whether a video can be shown.
    EXPECT_NE(
        session.hostLog().find(R"("dir":"in","envelope":"{\"calling_method_name\":\"canShowAdsCallback\")"),
        std::string::npos);
}

TEST(SnakesRunnerTest, AGameRunsFromTheNicknameToDeathAndBackHome) {
    Session session(kPointing);
    const int died = dieSteeringIntoABody(session);

    Json::Value dump = session.run(died + 90);
    Json::Value game = dump["game"];
    EXPECT_TRUE(game["game_over_shown"].asBool());
    // The kill feed names the snake whose body it was.
    ASSERT_EQ(game["feed"].size(), 1u);
    const std::string line = game["feed"][0].asString();
    const std::string ended = " ended you";
    ASSERT_GT(line.size(), ended.size());
    EXPECT_EQ(line.substr(line.size() - ended.size()), ended);
    const std::string killer = line.substr(0, line.size() - ended.size());
    EXPECT_TRUE(std::any_of(game["enemies"].begin(), game["enemies"].end(), [&](const Json::Value& enemy) {
        return enemy["name"].asString() == killer;
    })) << killer;

    // Home: the panel's left button.
    const Json::Value* panel =
        findNode(dump["scene"], [](const Json::Value& n) { return n["type"].asString() == "GameOverNode"; });
    ASSERT_NE(panel, nullptr);
    const Json::Value* homeButton = findNode(*panel, [&](const Json::Value& n) {
        return n["type"].asString() == "Button" && n["wx"].asDouble() < (*panel)["wx"].asDouble();
    });
    ASSERT_NE(homeButton, nullptr);
    int frame = died + 90;
    // The steering finger comes off first.
    session.script += std::to_string(frame) + " up 1 0.5 0.3\n";
    session.script += tap(frame + 5, positionOf(*homeButton));
    game = session.run(frame + 40)["game"];
    EXPECT_TRUE(game["home_shown"].asBool());

    // Spectate from the home screen's corner button: it follows the heaviest
    // and says whom; a click or Tab moves to the next of the top players, the
    // back key returns home.
    frame += 40;
    session.script += tap(frame, {kDesignWidth - 0.06 * kDesignWidth, 0.06 * kDesignWidth});
    game = session.run(frame + 60)["game"];
    EXPECT_TRUE(game["spectating"].asBool());
    EXPECT_FALSE(game["home_shown"].asBool());
    EXPECT_EQ(game["spectating_target"]["name"], game["leaderboard_rows"][0]["name"]);
    EXPECT_EQ(game["spectating_target"]["score"], game["leaderboard_rows"][0]["score"]);
    frame += 60;
    session.script += tap(frame, {kDesignWidth / 2.0, kDesignHeight * 0.7});
    game = session.run(frame + 10)["game"];
    EXPECT_TRUE(game["spectating"].asBool());
    EXPECT_EQ(game["spectating_target"]["name"], game["leaderboard_rows"][1]["name"]);
    session.script += std::to_string(frame + 10) + " key tab\n";
    game = session.run(frame + 11)["game"];
    EXPECT_EQ(game["spectating_target"]["name"], game["leaderboard_rows"][2]["name"]);
    session.script += std::to_string(frame + 20) + " key back\n";
    game = session.run(frame + 60)["game"];
    EXPECT_FALSE(game["spectating"].asBool());
    EXPECT_TRUE(game["home_shown"].asBool());
    EXPECT_TRUE(game["spectating_target"].isNull());

    // Settings: switch the sound off, close the panel with the back key.
    frame += 60;
    session.script += tap(frame, {0.06 * kDesignWidth, 0.06 * kDesignWidth});
    dump = session.run(frame + 40);
    EXPECT_TRUE(dump["game"]["settings_shown"].asBool());
    const Json::Value* audio = findNode(dump["scene"], [](const Json::Value& n) {
        return n["type"].asString() == "Label" && n["text"].asString() == "Audio Effects";
    });
    ASSERT_NE(audio, nullptr);
    frame += 40;
    session.script += tap(frame, {(*audio)["wx"].asDouble() - 23.0, (*audio)["wy"].asDouble()});
    session.script += std::to_string(frame + 20) + " key back\n";
    game = session.run(frame + 60)["game"];
    EXPECT_FALSE(game["settings_shown"].asBool());
    EXPECT_TRUE(game["home_shown"].asBool());
    EXPECT_NE(readFile(session.dataDir() + "/preferences").find("audio_enabled\tfalse"), std::string::npos);

    // A second back key goes to the host, which asks before quitting; Return quits.
    session.script += std::to_string(frame + 70) + " key back\n";
    session.script += std::to_string(frame + 80) + " key return\n";
    dump = session.run(frame + 500);
    EXPECT_EQ(dump["frame"].asInt(), frame + 80);
    EXPECT_EQ(session.sentMessages().back(), "backButtonReceiver");
}

TEST(SnakesRunnerTest, InterstitialsAndBannersAreAskedForButTheWindowShowsNone) {
    // The same game twice, once asking for an interstitial at its end (one
    // every game), once never; the frame after the end is the same.
    struct Run {
        std::string shot;
        std::vector<std::string> sent;
    };
    auto play = [](double frequency) {
        eng::ValueMap preferences = kPointing;
        preferences["zk_interstitialFrequency"] = eng::Value(frequency);
        Session session(preferences);
        const int died = dieSteeringIntoABody(session);
        const std::string shot = session.dataDir() + "-over.png";
        session.script += std::to_string(died + 60) + " shot " + shot + "\n";
        session.run(died + 61);
        Run run{readFile(shot), session.sentMessages()};
        std::filesystem::remove(shot);
        return run;
    };
    const Run asking = play(1.0);
    const Run quiet = play(1000.0);
    auto count = [](const Run& run, const char* name) {
        return std::count(run.sent.begin(), run.sent.end(), name);
    };
    EXPECT_EQ(count(asking, "loadInterstitial"), 1);
    EXPECT_EQ(count(asking, "displayInterstitial"), 1);
    EXPECT_EQ(count(quiet, "displayInterstitial"), 0);
    // The banner is asked for in both, when the home screen goes.
    EXPECT_GE(count(asking, "displayBanner"), 1);
    EXPECT_GE(count(quiet, "displayBanner"), 1);
    ASSERT_FALSE(asking.shot.empty());
    EXPECT_TRUE(asking.shot == quiet.shot) << "the interstitial drew something";
}

TEST(SnakesRunnerTest, WithAudioOffAGamePlaysNoSound) {
    struct Case {
        bool audio;
        bool sounds;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.audio);
        eng::ValueMap preferences = kPointing;
        preferences["audio_enabled"] = eng::Value(c.audio);
        Session session(preferences);
        const int died = dieSteeringIntoABody(session);
        // The silent preloading at start-up goes into this first dump.
        session.script = "1 state " + session.dataDir() + "-early.json\n" + session.script;
        const Json::Value game = session.run(died + 10)["game"];
        EXPECT_TRUE(isOver(game));
        bool audible = false;
        for (const Json::Value& sound : game["sounds"]) audible = audible || sound["volume"].asDouble() > 0.0;
        EXPECT_EQ(audible, c.sounds);
        EXPECT_EQ(!game["sounds"].empty(), c.sounds);
        std::filesystem::remove(session.dataDir() + "-early.json");
    }
}

TEST(SnakesRunnerTest, CollectedDiamondsAreInTheSaveFileAfterwards) {
    // Computer snakes may cut a run short; some seed among the first few
    // gets the user to a diamond.
    std::optional<int> collected;
    for (int seed = 1; seed <= 6 && !collected; ++seed) {
        Session session(kPointing, seed);
        session.startGame("Collector");
        collected = session.steer(
            [](const Json::Value& game) { return isOver(game) ? std::nullopt : nearestDiamond(game); },
            [](const Json::Value& game) { return game["player"]["diamonds_this_game"].asInt() > 0; }, 400);
        if (!collected) continue;

        const Json::Value game = session.run(*collected)["game"];
        const int earned = game["player"]["diamonds_this_game"].asInt();
        EXPECT_GE(earned, 1);
        EXPECT_EQ(game["saved_diamonds"].asInt(), earned);

        withSaveData(session.dataDir(), [&](GameSaveData& saved) { EXPECT_EQ(saved.getDiamonds(), earned); });
    }
    EXPECT_TRUE(collected.has_value());
}

TEST(SnakesRunnerTest, QuittingThroughTheDialogKeepsWhatWasCollected) {
    // Computer snakes may cut a run short; some seed among the first few
    // gets the user to a diamond.
    for (int seed = 1; seed <= 6; ++seed) {
        Session session(kPointing, seed);
        session.startGame("Quitter");
        const std::optional<int> collected = session.steer(
            [](const Json::Value& game) { return isOver(game) ? std::nullopt : nearestDiamond(game); },
            [](const Json::Value& game) { return game["player"]["diamonds_this_game"].asInt() > 0; }, 400);
        if (!collected) continue;

        session.script += std::to_string(*collected) + " key back\n";
        session.script += std::to_string(*collected + 1) + " key return\n";
        const Json::Value game = session.run(*collected + 600)["game"];
        const int earned = game["player"]["diamonds_this_game"].asInt();
        EXPECT_GE(earned, 1);

        withSaveData(session.dataDir(), [&](GameSaveData& saved) { EXPECT_EQ(saved.getDiamonds(), earned); });
        // Nothing half-written is left behind.
        for (const auto& entry : std::filesystem::directory_iterator(session.dataDir())) {
            EXPECT_FALSE(eng::AtomicFileWriter::isTemporaryName(entry.path().filename().string()))
                << entry.path();
        }
        return;
    }
    FAIL() << "no seed collected a diamond";
}

TEST(SnakesRunnerTest, AWatchedVideoPaysTheDiamondsOfTheGameAgain) {
    // Collect a diamond, then die; some seed among the first few manages both.
    for (int seed = 1; seed <= 6; ++seed) {
        Session session(kPointing, seed);
        session.startGame("Viewer");
        const std::optional<int> died = session.steer(
            [](const Json::Value& game) -> std::optional<Point> {
                if (isOver(game)) return std::nullopt;
                return game["player"]["diamonds_this_game"].asInt() > 0 ? middleOfNearestBody(game)
                                                                        : nearestDiamond(game);
            },
            [](const Json::Value& game) {
                return isOver(game) && game["player"]["diamonds_this_game"].asInt() > 0;
            },
            kDeathBound);
        if (!died) continue;

        // The panel enables its video button once the host says a video is ready.
        int frame = *died;
        session.script += std::to_string(frame) + " up 1 0.5 0.3\n";
        const Json::Value* video = nullptr;
        Json::Value dump;
        for (int wait = 0; wait < 12 && !video; ++wait) {
            frame += 60;
            dump = session.run(frame);
            const Json::Value* panel = findNode(
                dump["scene"], [](const Json::Value& n) { return n["type"].asString() == "GameOverNode"; });
            ASSERT_NE(panel, nullptr);
            video = findNode(*panel, [&](const Json::Value& n) {
                return n["type"].asString() == "Button" && n["opacity"].asInt() == 255 &&
                       findNode(n, [](const Json::Value& c) { return c["name"].asString() == "x2"; });
            });
        }
        ASSERT_NE(video, nullptr) << "the video button never came on";
        const int earned = dump["game"]["player"]["diamonds_this_game"].asInt();
        const int before = dump["game"]["saved_diamonds"].asInt();
        EXPECT_EQ(before, earned);

        session.script += tap(frame, positionOf(*video));
        // A second press while the first video plays asks for nothing.
        session.script += tap(frame + 30, positionOf(*video));
        const Json::Value game = session.run(frame + 300)["game"];
        EXPECT_EQ(game["saved_diamonds"].asInt(), before + earned);
        const std::vector<std::string> sent = session.sentMessages();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "showIncentVideo"), 1);
        EXPECT_NE(session.hostLog().find(R"(\"calling_method_name\":\"unityAdsRewardCallback\")"),
                  std::string::npos);
        return;
    }
    FAIL() << "no seed collected a diamond before dying";
}

TEST(SnakesRunnerTest, InTheBackgroundTheGameStandsStillAndGoesOnWhereItStood) {
    Session session(kPointing);
    session.startGame("Sleeper");
    const std::string before = session.dataDir() + "-before.json";
    const std::string during = session.dataDir() + "-during.json";
    session.script += "40 background\n41 state " + before + "\n100 state " + during + "\n100 foreground\n";
    const Json::Value after = session.run(130)["game"];
    const Json::Value stopped = parse(readFile(before))["game"];
    const Json::Value resumed = parse(readFile(during))["game"];
    std::filesystem::remove(before);
    std::filesystem::remove(during);

    EXPECT_EQ(stopped["state"].asInt(), 2);
    EXPECT_EQ(resumed["player"], stopped["player"]);
    EXPECT_EQ(resumed["enemies"], stopped["enemies"]);
    EXPECT_EQ(after["state"].asInt(), 2);
    EXPECT_NE(after["player"]["x"].asDouble(), stopped["player"]["x"].asDouble());
}

}  // namespace
