// The player's pause seen from whole headless runs of the game: what the game
// does meanwhile, and that it goes on exactly where it stood.

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "platform/ScriptSession.h"

namespace {

using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::parse;
using platformtest::Point;
using platformtest::readFile;
using platformtest::tap;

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
    for (const char* member : {"state", "player", "enemies", "pellets", "score"}) moving[member] = dump["game"][member];
    return moving;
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
