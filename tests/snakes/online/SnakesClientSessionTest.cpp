/*
 * Drives a client session against the whole snake scene without a network. Tests play the room's
 * part: they hand in messages through receive() and world states through snapshot(), step the
 * scene, and collect with takeOutgoing() what the client would send. The results are read from the
 * layer, the display, the kill feed, the save data and the home card. Joined does the common
 * start, a welcome and one step; a test that needs a running game then calls play() before it
 * hands in a snapshot with the user's snake.
 */
#include <gtest/gtest.h>

#include "engine/automation/StateReport.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Label.h"
#include "framework/HudNodeBase.h"
#include "framework/KillFeed.h"
#include "frontend/GameOverNode.h"
#include "frontend/HomeGui.h"
#include "persistence/GameSaveData.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSceneSupport.h"
#include "snakes/online/OnlineHomeCard.h"
#include "snakes/online/SnakesClientSession.h"

namespace {

using snakes_test::SnakeScene;

// The welcome gives the client this id, and the snapshots use it for the user's snake; the two
// must agree for the session to know which snake is its own.
constexpr std::uint32_t kOwnId = 40;

// Builds a snake as the client would know it at `step`, having moved 3 units to the right each
// step from `head`. For head (1000, 1000) and step 10 the newest position is (1030, 1000), and the
// six body points run from x = 1030 back to 970, 12 apart.
online::KnownSnake roomSnake(std::uint32_t id, const std::string& name, eng::Point2 head,
                             std::uint32_t step) {
    online::KnownSnake snake;
    snake.id = id;
    snake.name = name;
    snake.skinKey = "skin001";
    snake.color = {200, 100, 50};
    snake.mass = 60.0;
    snake.radius = static_cast<float>(SnakeMath::radiusForMass(60.0));
    snake.segmentCount = 6;
    // Counts step 0 in, so the path holds step + 1 points and back() below is valid even for step
    // 0.
    for (std::uint32_t s = 0; s <= step; ++s)
        snake.path.push_back({s, head + eng::Point2{3.0f * static_cast<float>(s), 0.0f}});
    const eng::Point2 now = snake.path.back().position;
    // As many points as segmentCount says; the first, at i = 0, is the head itself.
    for (int i = 0; i < 6; ++i)
        snake.keyframe.push_back(now - eng::Point2{12.0f * static_cast<float>(i), 0.0f});
    snake.keyframeStep = step;
    return snake;
}

online::Welcome welcome() {
    online::Welcome w;
    w.serverName = "Test room";
    w.room = 2;
    w.playerId = kOwnId;
    w.people = 3;
    w.maxPeople = 30;
    return w;
}

// Picks the messages of one type, in the order sent. The pointers lead into `messages`, which must
// outlive them: keep the outgoing list in a variable, or use the result within the same expression
// as the call that made it.
template <class Message>
std::vector<const Message*> ofType(const std::vector<online::ClientMessage>& messages) {
    std::vector<const Message*> found;
    for (const online::ClientMessage& message : messages) {
        if (const auto* m = std::get_if<Message>(&message)) found.push_back(m);
    }
    return found;
}

struct Joined {
    // Declared before the session, so the scene is there when the session is made and goes after
    // it.
    SnakeScene s;
    SnakesClientSession session{{"127.0.0.1:47624", {}}};

    Joined() {
        // The welcome is what makes the session joined; the step after it lets the scene run once
        // in that state.
        session.receive(welcome());
        s.step();
    }

    /// A snapshot with the user's snake (while `withOwn`) and one other.
    void snapshot(std::uint32_t sequence, std::uint32_t step, bool withOwn) {
        // Handed straight to the session, as if decoded already. Sequence numbers the snapshot and
        // is what the client acknowledges; step is the room's time and sets how far the snakes
        // have come.
        online::SnakesClientState state;
        state.sequence = sequence;
        state.step = step;
        state.snakes[7] = roomSnake(7, "Rival", {1000.0f, 1000.0f}, step);
        if (withOwn) state.snakes[kOwnId] = roomSnake(kOwnId, "Me", {1200.0f, 1300.0f}, step);
        // Without a snake of their own the user watches the rival, so the followed id names a
        // snake that is in the snapshot.
        state.followedId = withOwn ? kOwnId : 7;
        // Reports every input made so far as applied by the room.
        state.appliedInput = session.getInputSequence();
        session.snapshot(state);
    }
};

TEST(SnakesClientSessionTest, TheHelloCarriesTheNicknameSkinColourAndView) {
    struct Case {
        const char* what;
        bool random;
        eng::RGB8 color;
        const char* key;
    };
    // skin001's first colour choice is "Red", [235, 64, 52].
    for (const Case& c : {Case{"a colour of the skin's list, by its name", false, {235, 64, 52}, "Red"},
                          Case{"another colour, as hex", false, {10, 11, 200}, "#0a0bc8"},
                          Case{"a random colour: the room draws one", true, {235, 64, 52}, ""}}) {
        SCOPED_TRACE(c.what);
        SnakeScene s;
        eng::UserDefault::getInstance()->setStringForKey(HomeGui::kNicknameKey, "Ada");
        GameSaveData::getInstance()->setActiveSkin("skin001", true);
        // The random case sets just the flag; the colour in its row is not used.
        if (c.random) {
            GameSaveData::getInstance()->setActiveSkinRandomColor(true, true);
        } else {
            // The first colour is in the skin's list and goes out by name. The other is not, so it
            // is written as hex, byte by byte: 10, 11, 200 become 0a, 0b, c8.
            GameSaveData::getInstance()->setActiveSkinColor(c.color, true);
        }
        SnakesClientSession session({"localhost", {}});
        const online::Hello hello = session.makeHello({284.4f, 505.6f});
        EXPECT_EQ(hello.mode, "snakes");
        EXPECT_EQ(hello.nickname, "Ada");
        EXPECT_EQ(hello.skinKey, "skin001");
        EXPECT_EQ(hello.colorKey, c.key);
        EXPECT_FLOAT_EQ(hello.viewWidth, 284.4f);
        EXPECT_FLOAT_EQ(hello.viewHeight, 505.6f);
    }
}

TEST(SnakesClientSessionTest, WhileJoinedTheWorldRunsNoRulesOfItsOwn) {
    Joined j;
    // The world's own computer snakes and pellets are gone, and none come.
    j.s.step(200);
    // 200 steps are ample: after a lost connection, a test below expects the world's own snakes
    // back within 100.
    EXPECT_TRUE(j.s.world()->getEnemies().empty());
    EXPECT_TRUE(j.s.world()->getPins().empty());
    j.snapshot(1, 10, false);
    // Snapshots are drawn with a delay, so the rival needs some steps to appear. The state dump
    // below gives it as 100 ms, 6 frames at 60 a second.
    j.s.step(8);
    ASSERT_EQ(j.s.world()->getEnemies().size(), 1u);
    EXPECT_EQ(j.s.world()->getEnemies().front()->getName(), "Rival");
}

TEST(SnakesClientSessionTest, PlayAsksTheRoomAndEveryOtherStepSendsTheSteeringRepeatingTheLastInputs) {
    Joined j;
    (void)j.session.takeOutgoing();
    // What joining had queued was taken out above, so the Play found next comes from this call.
    j.s.layer->play();
    auto sent = j.session.takeOutgoing();
    ASSERT_EQ(ofType<online::Play>(sent).size(), 1u);
    EXPECT_EQ(ofType<online::Play>(sent).front()->skinKey, GameSaveData::getInstance()->getActiveSkin(true));

    j.snapshot(5, 20, true);
    // Straight up, as a direction from the head; it comes back below as the angle of the last
    // frame.
    j.s.user()->setTargetPoint({0.0f, 1.0f});
    j.s.step(6);
    sent = j.session.takeOutgoing();
    const auto inputs = ofType<online::Input>(sent);
    // A packet every other step, each with the newest frames: every step has its frame.
    ASSERT_EQ(inputs.size(), 3u);
    // Points into `sent`, which is therefore not reassigned while `last` is in use.
    const online::Input& last = *inputs.back();
    // The snapshot's sequence, 5, not its step, 20.
    EXPECT_EQ(last.ackedSnapshot, 5u);
    ASSERT_EQ(last.frames.size(), online::kInputsSentPerPacket);
    // The numbers run on from 4 without a gap, so the room can tell frames it already has from new
    // ones.
    for (std::size_t i = 0; i < last.frames.size(); ++i) EXPECT_EQ(last.frames[i].sequence, 4u + i);
    EXPECT_TRUE(last.frames.back().steering);
    // Angles are sent as parts of 65536 to the full turn, so a quarter is 65536 / 4 = 16384.
    EXPECT_EQ(last.frames.back().angle, 16384u);  // a quarter turn: straight up
    EXPECT_FALSE(last.frames.back().action);
    j.s.user()->hyperspeed();
    // A packet goes out every other step, so two steps are sure to bring one with the boost in its
    // newest frame.
    j.s.step(2);
    EXPECT_TRUE(ofType<online::Input>(j.session.takeOutgoing()).back()->frames.back().action);
    // The user's snake is drawn from the room, its head ahead of the others'.
    EXPECT_TRUE(j.s.user()->isVisible());
}

TEST(SnakesClientSessionTest, AtHomeEveryOtherStepAcknowledgesTheNewestSnapshot) {
    // Unacknowledged, the room would send every view whole again.
    Joined j;
    j.s.step(4);
    // Nothing has come from the room yet, so there is nothing to acknowledge.
    EXPECT_TRUE(ofType<online::Input>(j.session.takeOutgoing()).empty());
    j.snapshot(9, 30, false);
    j.s.step(4);
    const auto sent = j.session.takeOutgoing();
    const auto inputs = ofType<online::Input>(sent);
    // Four steps at one packet every other step make two. They carry no frames, as the user is not
    // playing and steers nothing.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs.back()->ackedSnapshot, 9u);
    EXPECT_TRUE(inputs.back()->frames.empty());
}

TEST(SnakesClientSessionTest, TheRoomsLeaderboardFillsTheDisplayWithTheUsersOwnRank) {
    Joined j;
    j.s.layer->play();
    // Brings in the user's snake with mass 60, the figure the own row shows below.
    j.snapshot(1, 10, true);
    j.s.step(2);
    online::Leaderboard board;
    // Ten rows with scores from 1000 down to 910 and ids from 100 to 109, none of them the user's.
    for (std::uint32_t i = 0; i < 10; ++i)
        board.rows.push_back(
            {100 + i, "Snake " + std::to_string(i), 1000 - 10 * static_cast<std::int64_t>(i), i % 2 == 0});
    board.ownRank = 14;
    board.ownScore = 321;
    board.people = 5;
    j.session.receive(board);
    const auto& rows = j.s.layer->getHudNode()->getLeaderboardRowsShown();
    // Rank 14 lies outside the ten rows sent, so the user's own row is added as the eleventh.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front().name, "Snake 0");
    EXPECT_EQ(rows.front().score, 1000);
    EXPECT_EQ(rows.back().rank, 14);
    EXPECT_TRUE(rows.back().self);
    // The own row in the rows' unit, the mass, as offline; the score is the points eaten.
    EXPECT_EQ(rows.back().score, 60);
    EXPECT_EQ(j.s.layer->getHudNode()->getScore(), 321);
    EXPECT_EQ(j.session.getPeople(), 5);
    // The rank against everyone who ever played is offline's: joined, the room's.
    EXPECT_EQ(j.s.layer->getHudNode()->getGlobalRankLabel()->getString(), "Room Rank: 14");
    j.session.end("Connection lost");
    // A match of rfind at 0, with the search held to position 0, means the text starts with this
    // prefix. The number after it is left open.
    EXPECT_EQ(j.s.layer->getHudNode()->getGlobalRankLabel()->getString().rfind("Global Rank: ", 0), 0u);
}

TEST(SnakesClientSessionTest, TheRoomsGameEndShowsTheGameOverPanelAsOffline) {
    Joined j;
    j.s.layer->play();
    j.snapshot(1, 10, true);
    j.s.step(2);
    online::GameEnded ended;
    ended.score = 250;
    ended.seconds = 1;
    // The cause travels as a plain byte; the session has to turn it back into the kind that
    // describe() puts into words.
    ended.cause = static_cast<std::uint8_t>(DeathCause::Kind::Crashed);
    ended.killerName = "Rival";
    ended.diamonds = 2;
    j.session.receive(ended);
    // No step in between: the message itself ends the game and sends the layer home.
    EXPECT_EQ(j.s.layer->getState(), GameLayerBase::kStateHome);
    EXPECT_TRUE(j.s.layer->getGameOverNode()->isVisible());
    EXPECT_EQ(j.s.layer->getLastResult().getScore(), 250);
    EXPECT_EQ(j.s.layer->getLastResult().getEndedBy().describe(), "Crashed into Rival");
    EXPECT_EQ(j.s.layer->getDiamondsThisGame(), 2);
    // Play again asks the room again.
    (void)j.session.takeOutgoing();
    j.s.layer->play();
    // The game that ended must not leave the session thinking it still plays, or this second Play
    // would be missing.
    EXPECT_EQ(ofType<online::Play>(j.session.takeOutgoing()).size(), 1u);
}

TEST(SnakesClientSessionTest, KillLinesAndDiamondsGoToTheFeedAndTheSaveFile) {
    Joined j;
    j.s.layer->play();
    j.s.step();
    // Rival ended through the user's snake, so this one earns a line. In the next message neither
    // id is the user's, and the feed stays at one line.
    j.session.receive(online::PlayerEnded{7, "Rival", kOwnId, "Me", 2});
    j.session.receive(online::PlayerEnded{8, "Other", 7, "Rival", 2});
    const std::vector<std::string> lines = j.s.layer->getHudNode()->getKillFeed()->getLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().find("You "), 0u);
    EXPECT_NE(lines.front().find("Rival"), std::string::npos);

    // Measured as a difference, so the test does not depend on what the save data held before.
    const int before = GameSaveData::getInstance()->getDiamonds();
    j.session.receive(online::DiamondPicked{1});
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), before + 1);
    EXPECT_EQ(j.s.layer->getDiamondsThisGame(), 1);
}

TEST(SnakesClientSessionTest, ALostConnectionSaysSoGoesHomeAndGivesTheWorldItsRulesBack) {
    Joined j;
    j.s.layer->play();
    j.snapshot(1, 10, true);
    j.s.step(2);
    j.session.receive(online::DiamondPicked{1});
    // Read after the pick: the end of the connection must neither take that diamond back nor count
    // it again.
    const int diamonds = GameSaveData::getInstance()->getDiamonds();
    j.session.end("Connection lost");
    EXPECT_EQ(j.s.layer->getState(), GameLayerBase::kStateHome);
    // Unlike a game end told by the room, a lost connection brings no result to show.
    EXPECT_FALSE(j.s.layer->getGameOverNode()->isVisible());
    // The session is still the world's driver here, but no longer a joined one, which is what lets
    // the local rules run again.
    EXPECT_FALSE(GameLayer::getWorldDriver()->isJoined());
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), diamonds);
    ASSERT_NE(j.session.getHomeCard(), nullptr);
    EXPECT_EQ(j.session.getHomeCard()->getDetail(), "Connection lost");
    // The world's own field is back, and its rules bring its snakes in again.
    EXPECT_EQ(j.s.world()->getPins().size(), static_cast<std::size_t>(GameLayer::kStartingPins));
    j.s.step(100);
    EXPECT_FALSE(j.s.world()->getEnemies().empty());
    // The room's snake must have gone with the connection, not stayed on among the world's own.
    for (const EnemyPlayerNode* enemy : j.s.world()->getEnemies()) EXPECT_NE(enemy->getName(), "Rival");
}

TEST(SnakesClientSessionTest, TheStateDumpTellsTheLink) {
    Joined j;
    // Handed in as the network side would do it; the first figure is the ping, checked below in
    // the dump and on the home card.
    j.session.setLinkFigures({23.0, 4000.0, 600.0, 30.0});
    j.snapshot(1, 10, false);
    j.s.step(8);
    // Taken after the steps, since the dump lists the snakes as drawn and the rival appears with a
    // delay.
    const eng::Value dump = eng::StateReport::capture(1);
    const eng::ValueMap& game = dump.asValueMap().at("game").asValueMap();
    ASSERT_EQ(game.count("online"), 1u);
    const eng::ValueMap& online = game.at("online").asValueMap();
    for (const char* key : {"server", "room", "player_id", "ping_ms", "people", "snapshot_rate",
                            "interpolation_ms", "underruns", "bytes_in_per_s", "bytes_out_per_s"})
        EXPECT_EQ(online.count(key), 1u) << key;
    EXPECT_EQ(online.at("server").asString(), "Test room");
    EXPECT_EQ(online.at("player_id").asInt(), static_cast<int>(kOwnId));
    EXPECT_DOUBLE_EQ(online.at("ping_ms").asDouble(), 23.0);
    // Not one of the link figures set above: this delay is the session's own.
    EXPECT_DOUBLE_EQ(online.at("interpolation_ms").asDouble(), 100.0);
    // The players in the dump are the room's as drawn.
    ASSERT_EQ(game.at("enemies").asValueVector().size(), 1u);
    EXPECT_EQ(game.at("enemies").asValueVector().front().asValueMap().at("name").asString(), "Rival");
    // The home screen says it is joined.
    EXPECT_EQ(j.session.getHomeCard()->getTitle(), "Test room");
    EXPECT_NE(j.session.getHomeCard()->getDetail().find("23 ms"), std::string::npos);
    EXPECT_TRUE(j.session.getHomeCard()->isVisible());
}

}  // namespace
