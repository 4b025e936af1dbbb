// A game joined to a room, drawn whole by the runner: the room is a fake of
// this test's, fed to the game's session step by step (the transport and the
// codec are not in the way), so that the home screen and a game of a joined
// client can be looked at and their dumps read.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <variant>

#include "catalogue/GameData.h"
#include "platform/desktop/runner/Runner.h"
#include "platform/desktop/runner/RunnerOptions.h"
#include "platform/desktop/runner/Script.h"
#include "platform/desktop/support/ScriptSession.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSkin.h"
#include "snakes/online/SnakesClientSession.h"

namespace {

using platformtest::TempDirectory;

// Lies outside the circlers' ids 1 to 4, because the snakes of a state are keyed by id and a clash
// would overwrite one.
constexpr std::uint32_t kOwnId = 100;

/// Snakes going round circles, pellets strewn about, a diamond; the user's
/// snake once it asked to play.
class FakeRoom {
public:
    // A snake's place follows from its phase, in radians, and the step number alone. Nothing here
    // changes as the room runs, so the body and path of any step can be worked out afresh.
    struct Circler {
        std::uint32_t id;
        std::string name;
        std::string skin;
        eng::RGB8 color;
        double mass;
        eng::Point2 centre;
        float radius;
        double phase;
    };

    FakeRoom() {
        // leaderboard() repeats these names, ids and masses by hand, sorted by score; a change
        // here needs the same change there.
        m_snakes = {{1, "Marlowe", "skin003", {255, 150, 30}, 2600.0, {2250.0f, 3000.0f}, 260.0f, 0.0},
                    {2, "Quill", "skin005", {60, 200, 255}, 900.0, {2150.0f, 2950.0f}, 140.0f, 2.0},
                    {3, "Tansy", "skin007", {240, 90, 200}, 400.0, {2400.0f, 3150.0f}, 90.0f, 4.0},
                    {4, "Bramble", "skin002", {120, 230, 90}, 1500.0, {2000.0f, 3200.0f}, 200.0f, 1.0}};
    }

    /// Where snake `c`'s head is at `step`, and its body at that step as the
    /// room would send it.
    static eng::Point2 at(const Circler& c, double angle) {
        return {c.centre.x + c.radius * static_cast<float>(std::cos(angle)),
                c.centre.y + c.radius * static_cast<float>(std::sin(angle))};
    }

    // Builds all the room would tell about one circler at a step: the head's recent path, one
    // point per step, and the keyframe, which is the body's points from the head backwards.
    [[nodiscard]] online::KnownSnake known(const Circler& c, std::uint32_t step) const {
        online::KnownSnake k;
        k.id = c.id;
        k.name = c.name;
        k.skinKey = c.skin;
        k.color = c.color;
        k.person = c.id == 2;
        k.mass = c.mass;
        k.radius = static_cast<float>(SnakeMath::radiusForMass(c.mass));
        const Json::Value skin = GameData::getInstance()->getSkinData(c.skin, true);
        // The skin's distance sets both how many balls the body has and how far apart they lie, so
        // the two uses must take the same value.
        const float distance = SnakeSkin::distance(skin);
        const int segments = SnakeMath::ballsForMass(c.mass, distance);
        k.segmentCount = static_cast<std::uint16_t>(segments);
        // Distance per step divided by the radius gives radians per step. Heads thus cover the
        // same ground on every circle, and go round the small ones in fewer steps.
        const double speed = SnakeMath::kBaseSpeed / c.radius;
        // The step is unsigned, so subtracting 60 from a smaller one would wrap to a huge number.
        // From step 60 on, the path holds 61 points, both ends included.
        const std::uint32_t first = step > 60 ? step - 60 : 0;
        for (std::uint32_t s = first; s <= step; ++s) k.path.push_back({s, at(c, c.phase + speed * s)});
        const double gap = SnakeMath::bodySpacing(k.radius, distance) / c.radius;
        // Ball 0 sits at the head, exactly where the path ends, and each further ball lies one gap
        // back along the circle.
        for (int i = 0; i < segments; ++i) k.keyframe.push_back(at(c, c.phase + speed * step - gap * i));
        k.keyframeStep = step;
        return k;
    }

    // Each call gives a complete state under a new sequence number, so it is called once per
    // snapshot sent.
    [[nodiscard]] online::SnakesClientState state(std::uint32_t step) {
        online::SnakesClientState state;
        state.sequence = ++m_sequence;
        state.step = step;
        state.area = eng::Rect(1000.0f, 2000.0f, 2500.0f, 2200.0f);
        for (const Circler& c : m_snakes) state.snakes[c.id] = known(c, step);
        // Until the user plays, the view follows snake 1; the user's own snake takes over below.
        state.followedId = 1;
        if (m_ownFrom) {
            // Straight along x from where it came in, as the user steers nothing.
            online::KnownSnake own;
            own.id = kOwnId;
            own.name = "You";
            own.skinKey = "skin001";
            own.color = {235, 64, 52};
            own.person = true;
            own.mass = 180.0;
            own.radius = static_cast<float>(SnakeMath::radiusForMass(own.mass));
            // The user's snake takes a distance of 1 here and for the gap below, where the
            // circlers ask their skin.
            own.segmentCount = static_cast<std::uint16_t>(SnakeMath::ballsForMass(own.mass, 1.0f));
            const eng::Point2 start{2300.0f, 2750.0f};
            // The subtraction is unsigned, so s must not lie before the step of entry. The path
            // loop starts exactly there.
            const auto along = [&](std::uint32_t s) {
                return start + eng::Point2{SnakeMath::kBaseSpeed * static_cast<float>(s - *m_ownFrom), 0.0f};
            };
            for (std::uint32_t s = *m_ownFrom; s <= step; ++s) own.path.push_back({s, along(s)});
            const float gap = SnakeMath::bodySpacing(own.radius, 1.0f);
            // The body trails towards smaller x. On the first step the head is at 2300 and the
            // rest lies behind it, left of the start.
            for (int i = 0; i < own.segmentCount; ++i)
                own.keyframe.push_back(along(step) - eng::Point2{gap * static_cast<float>(i), 0.0f});
            own.keyframeStep = step;
            state.snakes[kOwnId] = own;
            state.followedId = kOwnId;
            state.appliedInput = m_appliedInput;
        }
        std::uint32_t id = 1;
        for (int gx = 0; gx < 24; ++gx) {
            for (int gy = 0; gy < 20; ++gy, ++id) {
                // Scatter computed from the id, so a pellet stays put from one snapshot to the
                // next. Offsets reach at most 40 and 42, less than the 45 between grid places. Id
                // 1 gets 37 and 10 and lies at (1737, 2510).
                const float jx = static_cast<float>((id * 37u) % 41u);
                const float jy = static_cast<float>((id * 53u) % 43u);
                const std::uint8_t kind = id % 9 == 0 ? SnakeMath::kPinDeadSnake : SnakeMath::kPinFood;
                static const eng::RGB8 palette[] = {{249, 255, 7}, {255, 7, 87},  {7, 243, 255},
                                                    {255, 200, 7}, {7, 145, 255}, {127, 255, 7}};
                state.pellets[id] = {id,
                                     {1700.0f + 45.0f * static_cast<float>(gx) + jx,
                                      2500.0f + 45.0f * static_cast<float>(gy) + jy},
                                     palette[id % 6],
                                     kind,
                                     kind == SnakeMath::kPinFood ? 0.35f : 0.7f};
            }
        }
        // The grid uses ids 1 to 24 * 20 = 480, so 5000 cannot replace one of its pellets.
        state.pellets[5000] = {5000, {2380.0f, 2900.0f}, {255, 255, 255}, online::PelletView::kDiamond, 1.2f};
        return state;
    }

    [[nodiscard]] online::Leaderboard leaderboard() const {
        online::Leaderboard board;
        board.rows = {{1, "Marlowe", 2600, false},
                      {4, "Bramble", 1500, false},
                      {2, "Quill", 900, true},
                      {3, "Tansy", 400, false}};
        // The user's 180 is below the lowest circler's 400, so adding the row at the end keeps the
        // order and makes the rank 5. Without a game, rank and score are 0.
        if (m_ownFrom) board.rows.push_back({kOwnId, "You", 180, true});
        board.ownRank = m_ownFrom ? 5 : 0;
        board.ownScore = m_ownFrom ? 180 : 0;
        board.people = 2;
        return board;
    }

    /// One step of the room before the game's step `frame`.
    void feed(SnakesClientSession& session, std::uint64_t frame) {
        // The room's count runs 200 ahead of the game's, so even the first snapshot, at step 200,
        // has a full path behind it, from step 140.
        const auto step = static_cast<std::uint32_t>(frame + 200);
        if (frame == 0) {
            online::Welcome welcome;
            welcome.serverName = "Loopback arena";
            welcome.room = 1;
            welcome.playerId = kOwnId;
            welcome.people = 2;
            welcome.maxPeople = 30;
            session.receive(welcome);
        }
        // Messages are taken before the snapshot is built, so a request to play that is picked up
        // on an even frame already shows the user's snake in that frame's state.
        for (const online::ClientMessage& message : session.takeOutgoing()) {
            if (std::holds_alternative<online::Play>(message)) m_ownFrom = step;
            if (const auto* input = std::get_if<online::Input>(&message)) {
                // Acknowledges the newest input received. An empty message leaves the old number,
                // as back() needs at least one element.
                if (!input->frames.empty()) m_appliedInput = input->frames.back().sequence;
            }
        }
        // Snapshots come every second step and the leaderboard every thirtieth, so the game has to
        // fill in the steps between.
        if (frame % 2 == 0) session.snapshot(state(step));
        if (frame % 30 == 0) session.receive(leaderboard());
        session.setLinkFigures({18.0, 5200.0, 700.0, 30.0});
    }

private:
    std::vector<Circler> m_snakes;
    std::uint32_t m_sequence = 0;
    // Empty until the user asks to play, then the step of entry. It decides whether the user's
    // snake appears in the states and on the leaderboard.
    std::optional<std::uint32_t> m_ownFrom;
    std::uint32_t m_appliedInput = 0;
};

struct JoinedRun {
    Json::Value dump;
    std::string shot;
};

// Runs a headless game for shotFrame + 1 frames with the fake room feeding it before each step,
// and returns the final state dump with the picture's path. From lostAt on the room falls silent;
// at diedAt the user's game is declared over.
JoinedRun runJoined(const TempDirectory& dir, const std::string& script, std::uint64_t shotFrame,
                    const std::string& name, std::optional<std::uint64_t> lostAt = std::nullopt,
                    std::optional<std::uint64_t> diedAt = std::nullopt) {
    // Written to the build directory instead of the temporary one, so the picture can be looked at
    // after the test.
    const std::string shot = std::string(ARENA_BINARY_DIR) + "/joined-" + name + ".png";
    const std::string state = (dir.path() / "end.json").string();
    // Frames count from 0, so shotFrame + 1 of them make the pictured frame the last one, next to
    // the end state in the dump.
    desktop::OptionsParse options =
        desktop::parseRunnerOptions({"--headless", "--frames", std::to_string(shotFrame + 1), "--data-dir",
                                     (dir.path() / "data").string(), "--shot",
                                     std::to_string(shotFrame) + ":" + shot, "--state-out", state});
    EXPECT_TRUE(options.options) << options.error;
    desktop::ScriptParse commands = desktop::parseScript(script);
    EXPECT_TRUE(commands.commands) << commands.error;
    desktop::Runner runner(std::move(*options.options), std::move(*commands.commands));
    std::unique_ptr<SnakesClientSession> session;
    FakeRoom room;
    runner.setStepHook([&](std::uint64_t frame) {
        if (!session)
            session = std::make_unique<SnakesClientSession>(SnakesClientSession::Settings{"127.0.0.1", {}});
        // Goes in ahead of the room's own messages for that frame.
        if (diedAt && frame == *diedAt) session->receive(online::GameEnded{42, 5, 2, "Marlowe", 0});
        if (lostAt && frame >= *lostAt) {
            // Called again on each later frame, with nothing more fed, so the session has to bear
            // being ended repeatedly.
            session->end("Connection lost");
            return;
        }
        room.feed(*session, frame);
    });
    EXPECT_EQ(runner.run(), 0);
    session.reset();
    return {platformtest::parse(platformtest::readFile(state)), shot};
}

TEST(JoinedScreensTest, TheHomeScreenSaysItIsJoinedAndShowsTheRoomsSnakes) {
    TempDirectory dir("joined-home");
    // With an empty script nobody presses play, so the room has just its four circlers and the
    // game stays on the home screen.
    const JoinedRun run = runJoined(dir, "", 90, "home");
    EXPECT_TRUE(std::filesystem::exists(run.shot));
    const Json::Value& game = run.dump["game"];
    EXPECT_EQ(game["online"]["server"].asString(), "Loopback arena");
    EXPECT_EQ(game["online"]["player_id"].asUInt(), kOwnId);
    EXPECT_EQ(game["online"]["people"].asInt(), 2);
    // A snapshot every second step must be enough for the game never to run short of states.
    EXPECT_EQ(game["online"]["underruns"].asInt(), 0);
    // The players are the room's: four snakes, none of the world's own.
    ASSERT_EQ(game["enemies"].size(), 4u);
    EXPECT_EQ(game["enemies"][0]["name"].asString(), "Marlowe");
}

TEST(JoinedScreensTest, AGameInARoomShowsTheUsersSnakeTheOthersAndTheRoomsLeaderboard) {
    TempDirectory dir("joined-game");
    // Return at frame 20 starts the game, which leaves the snake some 130 steps to move before the
    // dump.
    const JoinedRun run = runJoined(dir, "20 key return\n", 150, "game");
    EXPECT_TRUE(std::filesystem::exists(run.shot));
    const Json::Value& game = run.dump["game"];
    EXPECT_EQ(game["state"].asInt(), 2);
    EXPECT_TRUE(game["player"]["visible"].asBool());
    // The user's head went on along the room's path from where the room put it.
    EXPECT_GT(game["player"]["x"].asDouble(), 2300.0);
    EXPECT_NEAR(game["player"]["y"].asDouble(), 2750.0, 1.0);
    // The room now has five snakes, but the user's is dumped as the player and not among the
    // enemies.
    EXPECT_EQ(game["enemies"].size(), 4u);
}

TEST(JoinedScreensTest, ALostConnectionGivesTheHomeScreenAFreshWorldWithItsOwnSnakesAtOnce) {
    TempDirectory dir("joined-lost");
    // The loss comes at frame 100 and the last frame is 102, so the fresh world has three steps to
    // appear.
    const JoinedRun run = runJoined(dir, "20 key return\n", 102, "lost", 100);
    const Json::Value& game = run.dump["game"];
    EXPECT_EQ(game["state"].asInt(), 1);
    EXPECT_EQ(game["online"]["message"].asString(), "Connection lost");
    // None of the room's snakes, and about as many of the world's own as a
    // fresh start has (20; one may have met another already).
    EXPECT_GE(game["enemies"].size(), 16u);
    for (const Json::Value& snake : game["enemies"]) EXPECT_NE(snake["name"].asString(), "Marlowe");
    // Looked on from where a fresh home screen looks.
    EXPECT_EQ(game["camera"]["x"].asDouble(), 0.0);
    EXPECT_EQ(game["camera"]["y"].asDouble(), 0.0);
    EXPECT_FLOAT_EQ(game["camera"]["scale"].asFloat(), 0.3f);
}

TEST(JoinedScreensTest, ALostConnectionUnderTheGameOverPanelGoesHomeToSayWhy) {
    TempDirectory dir("joined-lost-panel");
    // The game ends at frame 90 and the connection at 130, so the panel has had 40 steps to come
    // up; 30 more follow the loss before the dump.
    const JoinedRun run = runJoined(dir, "20 key return\n", 160, "lost-panel", 130, 90);
    const Json::Value& game = run.dump["game"];
    EXPECT_EQ(game["state"].asInt(), 1);
    EXPECT_FALSE(game["game_over_shown"].asBool());
    EXPECT_TRUE(game["home_shown"].asBool());
    EXPECT_EQ(game["online"]["message"].asString(), "Connection lost");
}

}  // namespace
