// The host's quit dialog and the player's pause seen from whole headless runs
// of the game: what the game does meanwhile, and that it goes on exactly
// where it stood.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::parse;
using platformtest::Point;
using platformtest::readFile;
using platformtest::tap;

// Where the dialog's buttons sit in the default frame (design units, origin
// bottom left): below the card's middle, either side of the centre.
const Point kCancel{kDesignWidth / 2.0 - 53.0, kDesignHeight / 2.0 - 34.0};
const Point kQuit{kDesignWidth / 2.0 + 53.0, kDesignHeight / 2.0 - 34.0};
const Point kPlay{kDesignWidth / 2.0, kDesignHeight / 2.0};

/// A session whose game starts with a tap on the play button at frame 5.
class Session : public platformtest::ScriptSession {
public:
    explicit Session(int seed = 1) : ScriptSession({{"joypad_enabled", eng::Value(false)}}, seed) {
        script = tap(5, kPlay);
    }

    /// Adds a `state` line for frame `frame`; the file it will write.
    std::string dumpAt(int frame, const std::string& name) {
        const std::string file = m_dir.file(name + ".json");
        script += std::to_string(frame) + " state " + file + "\n";
        return file;
    }
};

/// What of the game moves while it plays.
Json::Value world(const Json::Value& dump) {
    Json::Value moving;
    for (const char* member : {"state", "player", "enemies", "pellets", "score"})
        moving[member] = dump["game"][member];
    return moving;
}

TEST(QuitAndPauseRunnerTest, BackAsksAndBackAgainLetsTheGameGoOnFromWhereItStood) {
    Session session;
    const std::string asked = session.dumpAt(60, "asked");
    session.script += "60 key back\n";
    const std::string waiting = session.dumpAt(90, "waiting");
    session.script += "90 key back\n";
    const Json::Value after = session.run(120);
    const Json::Value before = parse(readFile(asked));
    const Json::Value during = parse(readFile(waiting));

    EXPECT_EQ(before["game"]["state"].asInt(), 2);
    EXPECT_EQ(world(during), world(before));
    EXPECT_EQ(during["scene"], before["scene"]);
    EXPECT_EQ(after["frame"].asInt(), 120);
    EXPECT_EQ(after["game"]["state"].asInt(), 2);
    EXPECT_NE(world(after), world(before));

    // As if the 30 frames of the question had never been.
    Session unasked;
    EXPECT_EQ(world(unasked.run(90)), world(after));
    const std::vector<std::string> sent = session.sentMessages();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "backButtonReceiver"), 1);
}

TEST(QuitAndPauseRunnerTest, BackThenReturnEndsTheRunCleanly) {
    Session session;
    session.script += "60 key back\n70 key return\n";
    // Exit status 0 is checked by every run; the end dump is written as the run ends.
    const Json::Value end = session.run(600);
    EXPECT_EQ(end["frame"].asInt(), 70);
    EXPECT_EQ(end["game"]["state"].asInt(), 2);
    EXPECT_EQ(session.sentMessages().back(), "backButtonReceiver");
}

TEST(QuitAndPauseRunnerTest, TheDialogsButtonsAnswerToTapsAndTheRestOfTheScreenIsTaken) {
    Session session;
    session.script += "60 key back\n";
    const std::string asked = session.dumpAt(61, "asked");
    // A tap beside the buttons, where the game would steer: taken, nothing happens.
    session.script += tap(65, {20.0, 40.0});
    const std::string waiting = session.dumpAt(70, "waiting");
    session.script += tap(70, kCancel);
    const std::string resumed = session.dumpAt(100, "resumed");
    session.script += "100 key back\n" + tap(110, kQuit);
    const Json::Value end = session.run(600);
    const Json::Value during = parse(readFile(waiting));

    EXPECT_EQ(world(during), world(parse(readFile(asked))));
    EXPECT_NE(world(parse(readFile(resumed))), world(during));
    // The quit comes with the end of the tap on Quit.
    EXPECT_EQ(end["frame"].asInt(), 111);
}

TEST(QuitAndPauseRunnerTest, APausedGameStandsStillTakesNoTouchesAndGoesOnAtTheSecondPause) {
    // The same game paused from frame 60 to 100, once with the player
    // steering meanwhile, once without.
    auto play = [](bool steerWhilePaused) {
        Session session;
        session.script += "60 pause\n";
        if (steerWhilePaused) {
            // Still down when the game goes on: the whole touch stays kept from it.
            session.script += "70 down 1 0.2 0.3\n75 move 1 0.8 0.3\n110 move 1 0.8 0.7\n120 up 1 0.8 0.7\n";
        }
        const std::string paused = session.dumpAt(61, "paused");
        const std::string still = session.dumpAt(100, "still");
        session.script += "100 pause\n";
        const Json::Value end = session.run(140);
        return std::vector<Json::Value>{parse(readFile(paused)), parse(readFile(still)), end};
    };
    const std::vector<Json::Value> steered = play(true);
    const std::vector<Json::Value> left = play(false);
    EXPECT_EQ(steered[0]["game"]["state"].asInt(), 2);
    EXPECT_EQ(world(steered[1]), world(steered[0]));
    EXPECT_EQ(steered[1]["scene"], steered[0]["scene"]);
    EXPECT_NE(world(steered[2]), world(steered[1]));
    EXPECT_EQ(world(steered[2]), world(left[2]));
}

TEST(QuitAndPauseRunnerTest, ATapOnPlayWhilePausedStartsNoGame) {
    struct Case {
        bool paused;
        int state;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
        platformtest::ScriptSession session({}, 1);
        if (c.paused) session.script += "10 pause\n40 pause\n";
        session.script += tap(20, kPlay);
        EXPECT_EQ(session.run(80)["game"]["state"].asInt(), c.state) << c.paused;
    }
}

}  // namespace

namespace {

TEST(QuitAndPauseRunnerTest, TheDumpSaysWhileAnyReasonHoldsTheGame) {
    struct Case {
        const char* what;
        const char* hold;
        const char* release;
    };
    const std::vector<Case> cases{
        {"the player's pause", "pause", "pause"},
        {"the lost focus", "focus out", "focus in"},
        {"minimised", "background", "foreground"},
        {"the quit dialog", "key back", "key back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        const std::string playing = session.dumpAt(30, "playing");
        session.script += std::string("40 ") + c.hold + "\n";
        const std::string held = session.dumpAt(50, "held");
        session.script += std::string("60 ") + c.release + "\n";
        const Json::Value after = session.run(70);
        EXPECT_FALSE(parse(readFile(playing))["game"]["paused"].asBool());
        const Json::Value during = parse(readFile(held))["game"];
        EXPECT_EQ(during["state"].asInt(), 2);
        EXPECT_TRUE(during["paused"].isBool());
        EXPECT_TRUE(during["paused"].asBool());
        EXPECT_FALSE(after["game"]["paused"].asBool());
    }
}

}  // namespace
