/*
 * Runs whole SnakesRooms on a RoomStage and checks what people in them get. A person enters with
 * join(), which gives an id and a view of the room; play() then adds a snake, and leave() removes
 * the person. Input goes in before stage.step(), and the results are read afterwards from
 * takeEvents(), viewFor() and the nodes of the room's world. Many tests arrange the world by hand
 * with addMass() and layOut(), then step it a few times so that the room notices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/online/NetworkPlayerNode.h"
#include "snakes/online/RoomTestSupport.h"
#include "snakes/online/SnakesRoom.h"

namespace {

using online::SnakesRoom;
using room_test::RoomStage;

// Uses EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
// used in a function that returns an id. A refused join shows as id 0.
std::uint32_t joinAndPlay(SnakesRoom& room, const std::string& name = "Ada") {
    const SnakesRoom::JoinResult joined = room.join(name, "skin001", "Red", 284.4f, 505.6f);
    EXPECT_NE(joined.playerId, 0u);
    EXPECT_TRUE(room.play(joined.playerId, online::Play{name, "skin001", "Red"}));
    return joined.playerId;
}

/// One input packet of one frame.
online::Input inputOf(std::uint32_t sequence, std::uint16_t angle, bool action = false,
                      bool steering = true) {
    // The newest frame is the sole one here; a packet may carry several, as the input test below
    // shows.
    online::Input input;
    input.frames.push_back(online::InputFrame{sequence, angle, steering, action});
    return input;
}

// Takes the person's waiting events and keeps those of one type. The others are dropped with the
// list, so a test that needs two types for the same person cannot get them by two calls in a row.
template <class Message>
std::vector<Message> eventsOf(SnakesRoom& room, std::uint32_t id) {
    std::vector<Message> found;
    for (online::ServerMessage& message : room.takeEvents(id)) {
        if (auto* m = std::get_if<Message>(&message)) found.push_back(std::move(*m));
    }
    return found;
}

/// Steps the room, steering `id` at `angle` with a new input every step.
void steerFor(RoomStage& stage, std::uint32_t id, std::uint16_t angle, int steps, std::uint32_t& sequence,
              bool action = false) {
    // The sequence is the caller's variable and goes on rising between calls; starting it again
    // would make the room ignore the inputs as old. Each input is given before the step that is to
    // apply it.
    for (int i = 0; i < steps; ++i) {
        (void)stage.room().input(id, inputOf(++sequence, angle, action));
        stage.step();
    }
}

/// Lays `snake` out straight: head at `head`, the body trailing along -`direction`.
void layOut(PlayerNode* snake, eng::Point2 head, eng::Point2 direction) {
    // Both the head and the snake's own node are moved, so that neither keeps the old place.
    snake->getHead()->placeAt(head);
    snake->setPosition(head);
    // The radius follows the mass, so change the mass first and lay the snake out afterwards, or
    // the segments get the spacing of the old size.
    const float spacing = SnakeMath::bodySpacing(snake->getRadius(), 1.0f);
    for (std::size_t i = 0; i < snake->getBody().size(); ++i) {
        // Segment i lies i + 1 spacings behind the head: the first one spacing away, the fifth
        // five.
        snake->getBody()[i]->placeAt(head - direction * (spacing * static_cast<float>(i + 1)));
    }
}

// The world runs with nobody playing in it: steps are counted while isPlaying() stays false.
TEST(SnakesRoomTest, ARoomIsTheHomeScreensWorldWithItsComputerSnakes) {
    RoomStage stage;
    ASSERT_TRUE(stage.room().isReady());
    EXPECT_EQ(stage.room().computerSnakes(), 20);
    EXPECT_EQ(stage.world()->getPins().size(), 1000u);
    stage.step(5);
    EXPECT_FALSE(stage.world()->isPlaying());
    EXPECT_EQ(stage.room().step(), 5u);
}

// The stage has one room for two people. A place is taken by joining, before anyone plays, so the
// third join is refused until somebody leaves.
TEST(SnakesRoomTest, JoinGivesEachPersonAnIdOfItsOwnUntilTheRoomIsFull) {
    RoomStage stage(1, 2);
    SnakesRoom& room = stage.room();
    const auto a = room.join("Ada", "skin001", "Red", 300.0f, 500.0f);
    const auto b = room.join("Bo", "skin001", "Red", 300.0f, 500.0f);
    const auto c = room.join("Cy", "skin001", "Red", 300.0f, 500.0f);
    EXPECT_NE(a.playerId, 0u);
    EXPECT_NE(b.playerId, 0u);
    EXPECT_NE(a.playerId, b.playerId);
    // People and computer snakes share one range of ids in views and events, so a person's id must
    // not be one a computer snake already has.
    for (const EnemyPlayerNode* snake : stage.world()->getEnemies()) {
        EXPECT_NE(static_cast<std::uint32_t>(snake->getId()), a.playerId);
    }
    EXPECT_EQ(c.refusal, SnakesRoom::JoinRefusal::Full);
    EXPECT_EQ(room.people(), 2);
    room.leave(a.playerId);
    EXPECT_EQ(room.join("Cy", "skin001", "Red", 300.0f, 500.0f).refusal, SnakesRoom::JoinRefusal::None);
}

TEST(SnakesRoomTest, NicknamesAreCheckedAndTrimmed) {
    struct Case {
        const char* nickname;
        const char* accepted;  // null: refused
    };
    // A name of 24 letters passes and one of 25 is refused. Control characters such as tab and
    // 0x7F are refused, and so is a lone UTF-8 lead byte without the byte that should follow it.
    // An empty or blank name is no error: it becomes "You".
    const Case cases[] = {
        {"Ada", "Ada"},
        {"  Ada  ", "Ada"},
        {"", "You"},
        {"   ", "You"},
        {"Zoë 😀", "Zoë 😀"},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
        {"abcdefghijklmnopqrstuvwxy", nullptr},
        {"tab\there", nullptr},
        {"del\x7f", nullptr},
        {"bad\xC3", nullptr},
    };
    RoomStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nickname);
        const auto joined = stage.room().join(c.nickname, "skin001", "Red", 300.0f, 500.0f);
        if (!c.accepted) {
            EXPECT_EQ(joined.refusal, SnakesRoom::JoinRefusal::BadHello);
            continue;
        }
        ASSERT_NE(joined.playerId, 0u);
        // play() gets the nickname as typed, blanks included, so the trimmed result below shows
        // that play() accepts the same raw text as join().
        ASSERT_TRUE(stage.room().play(joined.playerId, {c.nickname, "skin001", "Red"}));
        EXPECT_EQ(stage.room().snakeOf(joined.playerId)->getName(), c.accepted);
        // Leaves again so that the places of the room are not used up as the cases go on.
        stage.room().leave(joined.playerId);
    }
}

TEST(SnakesRoomTest, PlayPutsAPersonsSnakeInTheWorldWithItsLook) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    NetworkPlayerNode* snake = room.snakeOf(id);
    ASSERT_NE(snake, nullptr);
    EXPECT_TRUE(stage.world()->getEnemies().contains(snake));
    EXPECT_EQ(snake->getName(), "Ada");
    EXPECT_EQ(snake->getSkinKey(), "skin001");
    EXPECT_EQ(snake->getColor(), (eng::RGB8{235, 64, 52}));
    // The person's snake is among the world's enemies but is not counted as a computer snake, so
    // this number stays at 20.
    EXPECT_EQ(room.computerSnakes(), 20);
    EXPECT_EQ(room.playingPeople(), 1);
    const auto spawned = eventsOf<online::Spawned>(room, id);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].playerId, id);
    // A person has one snake at a time: playing again while it lives is refused.
    EXPECT_FALSE(room.play(id, {"Ada", "skin001", "Red"}));

    // An unknown skin is the default one; a colour by its hex value.
    const auto other = room.join("Bo", "no-such-skin", "#102030", 300.0f, 500.0f);
    ASSERT_TRUE(room.play(other.playerId, {"Bo", "no-such-skin", "#102030"}));
    EXPECT_EQ(room.snakeOf(other.playerId)->getSkinKey(), "skin001");
    EXPECT_EQ(room.snakeOf(other.playerId)->getColor(), (eng::RGB8{0x10, 0x20, 0x30}));
}

// A person always gets a place, even when the world is at kMaxEnemies. The snake that gives way is
// chosen by mass, but one that somebody is watching is passed over.
TEST(SnakesRoomTest, AFullWorldLetsItsLightestUnseenComputerSnakeGoForAPerson) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    GameNode* world = stage.world();
    while (static_cast<int>(world->getEnemies().size()) < GameNode::kMaxEnemies) world->spawnEnemy(0);
    // Adding the difference brings each snake to 1000, whatever it weighed. After the changes
    // below the heaviest has 6000, `seen` 100 and `unseen` 200.
    for (EnemyPlayerNode* enemy : world->getEnemies()) enemy->addMass(1000.0 - enemy->getMass(), false);
    EnemyPlayerNode* heaviest = world->getEnemies()[0];
    heaviest->addMass(5000.0, false);
    // The lightest sits beside the heaviest, whom a person at home watches;
    // the next lightest is far from it.
    EnemyPlayerNode* seen = world->getEnemies()[1];
    EnemyPlayerNode* unseen = world->getEnemies()[2];
    // `seen` is the lighter of the two on purpose: a choice by mass alone would remove it, and the
    // test would fail.
    seen->addMass(-900.0, false);
    unseen->addMass(-800.0, false);
    layOut(heaviest, {1000.0f, 1500.0f}, {1.0f, 0.0f});
    layOut(seen, {1100.0f, 1600.0f}, {1.0f, 0.0f});
    layOut(unseen, {4000.0f, 5500.0f}, {1.0f, 0.0f});
    // Holds a reference because the room is about to remove this snake. Without it the pointer
    // compared below could belong to a freed node, or to a new one at the same address.
    const eng::RefPtr<EnemyPlayerNode> keepUnseen(unseen);

    const auto id = room.join("Ada", "skin001", "Red", 284.4f, 505.6f).playerId;
    ASSERT_TRUE(room.play(id, {"Ada", "skin001", "Red"}));
    EXPECT_EQ(static_cast<int>(world->getEnemies().size()), GameNode::kMaxEnemies);
    // The total is unchanged, so exactly one computer snake made room for the person.
    EXPECT_EQ(room.computerSnakes(), GameNode::kMaxEnemies - 1);
    EXPECT_TRUE(world->getEnemies().contains(seen));
    EXPECT_FALSE(world->getEnemies().contains(unseen));

    // The spawner counts the person among its snakes.
    stage.step(200);
    EXPECT_LE(static_cast<int>(world->getEnemies().size()), GameNode::kMaxEnemies);
}

// An angle is a 16-bit share of a full turn: 16384 of 65536 is a quarter, 90 degrees, which points
// along +y; 32768 is half a turn, along -x.
TEST(SnakesRoomTest, InputSteersTheSnakeTheWayItPoints) {
    struct Case {
        std::uint16_t angle;
        eng::Point2 direction;
    };
    const Case cases[] = {
        {0, {1.0f, 0.0f}}, {16384, {0.0f, 1.0f}}, {32768, {-1.0f, 0.0f}}, {49152, {0.0f, -1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        RoomStage stage;
        const std::uint32_t id = joinAndPlay(stage.room());
        std::uint32_t sequence = 0;
        // Sixty steps let the head finish its turn, so that the ten measured afterwards run
        // straight.
        steerFor(stage, id, c.angle, 60, sequence);
        NetworkPlayerNode* snake = stage.room().snakeOf(id);
        ASSERT_NE(snake, nullptr);
        const eng::Point2 before = snake->getHead()->getPosition();
        steerFor(stage, id, c.angle, 10, sequence);
        const eng::Point2 moved = snake->getHead()->getPosition() - before;
        // Ten steps of 3 units. A head still turning would cover less in a straight line.
        EXPECT_NEAR(moved.length(), 30.0f, 0.5f);
        // A cosine above 0.999 allows less than 3 degrees between the path and the wanted
        // direction.
        EXPECT_GT(moved.normalized().dot(c.direction), 0.999f);
    }
}

TEST(SnakesRoomTest, OnlyTheNewestInputNotAppliedYetSteers) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    // Repeated and late packets: the newest of each step wins, nothing older.
    online::Input repeated;
    // One packet repeats older frames beside the new one. Frames 7 and 8 point along +x and frame
    // 9 along +y, so the target tells which of them was applied.
    repeated.frames = {{7, 0, true, false}, {8, 0, true, false}, {9, 16384, true, false}};
    EXPECT_EQ(room.input(id, repeated), online::InputGate::Verdict::Taken);
    EXPECT_EQ(room.input(id, inputOf(4, 32768)), online::InputGate::Verdict::Ignored);
    // Input 9 again but with another angle: a sequence already taken is ignored, whatever it
    // holds.
    EXPECT_EQ(room.input(id, inputOf(9, 32768)), online::InputGate::Verdict::Ignored);
    stage.step(2);
    const auto view = room.viewFor(id);
    ASSERT_TRUE(view);
    // The view reports the last input applied, which is what a client needs to drop its confirmed
    // inputs, as reconcile() does in the predictor.
    EXPECT_EQ(view->appliedInput, 9u);
    const eng::Point2 target = room.snakeOf(id)->getTargetPoint().normalized();
    EXPECT_NEAR(target.x, 0.0f, 1e-4f);
    EXPECT_NEAR(target.y, 1.0f, 1e-4f);
}

TEST(SnakesRoomTest, HoldingTheActionBoostsUnderTheUsersRules) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    NetworkPlayerNode* snake = room.snakeOf(id);
    // Extra mass, so that the snake is heavy enough to boost and stays so for the whole run.
    snake->addMass(200.0, false);
    const int dropsBefore = stage.world()->countPinsOfType(PinNode::kTypeHyperspeed);
    std::uint32_t sequence = 0;
    steerFor(stage, id, 0, 1, sequence, true);
    EXPECT_TRUE(snake->isHyperspeed());
    // Mass and score are noted while already boosting, so that what follows measures the burning
    // alone.
    const double massBoosting = snake->getMass();
    const long long scoreBoosting = snake->getScore();
    steerFor(stage, id, 0, 30, sequence, true);
    EXPECT_TRUE(snake->isHyperspeed());
    // Whatever it ate meanwhile, it burnt mass.
    const double burnt =
        massBoosting + static_cast<double>(snake->getScore() - scoreBoosting) - snake->getMass();
    // What it ate shows in the score, so that gain is added back: from mass 270, with 5 points
    // eaten and 265 left, 270 + 5 - 265 = 10 was burnt.
    EXPECT_GT(burnt, 1.0);
    EXPECT_GT(stage.world()->countPinsOfType(PinNode::kTypeHyperspeed), dropsBefore);
    steerFor(stage, id, 0, 1, sequence, false);
    EXPECT_FALSE(snake->isHyperspeed());

    // Too light to boost: it stops at once, and holding on does not start it again.
    snake->addMass(10.0 - snake->getMass(), false);
    // The action is held for several steps, so a boost that restarted after the first stop would
    // show here.
    steerFor(stage, id, 0, 5, sequence, true);
    EXPECT_FALSE(snake->isHyperspeed());
}

// Leaving while playing counts as a death for the world: the body becomes dead-snake pellets and
// the snake goes from the enemies.
TEST(SnakesRoomTest, APersonLeavingTurnsItsSnakeIntoFood) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    room.snakeOf(id)->addMass(300.0, false);
    stage.step(3);
    // Keeps the node alive past leave(), so that its address can still be looked up among the
    // enemies.
    const eng::RefPtr<NetworkPlayerNode> snake(room.snakeOf(id));
    const int foodBefore = stage.world()->countPinsOfType(PinNode::kTypeDeadSnake);
    room.leave(id);
    EXPECT_GT(stage.world()->countPinsOfType(PinNode::kTypeDeadSnake), foodBefore);
    EXPECT_FALSE(stage.world()->getEnemies().contains(snake.get()));
    EXPECT_EQ(room.people(), 0);
    // After leaving, the id has no view any more.
    EXPECT_FALSE(room.viewFor(id));
}

// The victim is put with its head on another snake's body, and the end of its game is then
// followed from both sides: the victim gets GameEnded, a second person in the room PlayerEnded.
TEST(SnakesRoomTest, APersonsHeadOnAnotherBodyEndsItsGameWithTheKillersName) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    const std::uint32_t watcher = room.join("Bo", "skin001", "Red", 284.4f, 505.6f).playerId;
    GameNode* world = stage.world();
    EnemyPlayerNode* killer = world->getEnemies()[0];
    // Made heavy before it is laid out, so that the segments the victim is aimed at are spaced for
    // the new size.
    killer->addMass(2000.0, false);
    layOut(killer, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    NetworkPlayerNode* victim = room.snakeOf(id);
    victim->addMass(70.0, false);
    // Right on the killer's fifth segment.
    layOut(victim, killer->getBody()[4]->getPosition(), {0.0f, 1.0f});
    // The snakes were moved by hand, so what counts as near the victim is worked out again from
    // its new place before the room steps.
    world->updateNearObjectsForPlayer(victim);
    (void)room.takeEvents(id);
    (void)room.takeEvents(watcher);

    std::vector<online::GameEnded> ended;
    // Stops at the first step that brings the message, and gives up after six.
    for (int i = 0; i < 6 && ended.empty(); ++i) {
        stage.step();
        ended = eventsOf<online::GameEnded>(room, id);
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].killerName, killer->getName());
    EXPECT_EQ(ended[0].cause, static_cast<std::uint8_t>(DeathCause::Kind::Crashed));
    // The score is at least the 70 of mass added above.
    EXPECT_GE(ended[0].score, 70);
    EXPECT_FALSE(room.isPlaying(id));
    // Dying ends the game but not the stay: the person is still in the room and can play again
    // below.
    EXPECT_EQ(room.people(), 2);

    const auto lines = eventsOf<online::PlayerEnded>(room, watcher);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].victimId, id);
    EXPECT_EQ(lines[0].victimName, "Ada");
    EXPECT_EQ(lines[0].killerId, static_cast<std::uint32_t>(killer->getId()));
    EXPECT_EQ(lines[0].killerName, killer->getName());

    // Home again, and back in the same room.
    EXPECT_TRUE(room.play(id, {"Ada", "skin001", "Red"}));
}

// Collecting must be reported once, although the room is stepped further after the pick.
TEST(SnakesRoomTest, ADiamondAPersonCollectsIsItsOwn) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    stage.step(1);
    (void)room.takeEvents(id);
    NetworkPlayerNode* snake = room.snakeOf(id);
    DiamondNode* diamond = stage.world()->getDiamondSystem()->getDiamonds().front();
    // Placed two steps of travel ahead, so the head runs into it within the three steps below.
    diamond->setPosition(snake->getHead()->getPosition() + snake->getHead()->getVelocity() * 2.0f);
    std::vector<online::DiamondPicked> picked;
    for (int i = 0; i < 3; ++i) {
        stage.step();
        for (const auto& p : eventsOf<online::DiamondPicked>(room, id)) picked.push_back(p);
    }
    EXPECT_EQ(picked.size(), 1u);
}

// Puts one snake close to the person's and one at the far end of the world, then compares the view
// with the world's own lists.
TEST(SnakesRoomTest, AViewHoldsWhatIsInTheAreaAndNothingFar) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    NetworkPlayerNode* snake = room.snakeOf(id);
    layOut(snake, {1000.0f, 1500.0f}, {1.0f, 0.0f});
    EnemyPlayerNode* near = stage.world()->getEnemies()[0];
    EnemyPlayerNode* far = stage.world()->getEnemies()[1];
    layOut(near, {1100.0f, 1450.0f}, {0.0f, 1.0f});
    layOut(far, {4000.0f, 5500.0f}, {0.0f, 1.0f});
    stage.step(2);
    // Views are made for snapshot steps; two steps from the start reach one.
    ASSERT_TRUE(room.isSnapshotStep());
    const auto view = room.viewFor(id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->followedId, id);
    EXPECT_TRUE(view->area.containsPoint(snake->getHead()->getPosition()));
    EXPECT_LT(view->area.size.width, 1500.0f);
    const auto shows = [&](std::uint32_t snakeId) {
        return std::any_of(view->snakes.begin(), view->snakes.end(),
                           [&](const online::SnakeView* s) { return s->id == snakeId; });
    };
    EXPECT_TRUE(shows(id));
    EXPECT_TRUE(shows(static_cast<std::uint32_t>(near->getId())));
    EXPECT_FALSE(shows(static_cast<std::uint32_t>(far->getId())));

    // Every pellet of the world inside the area, and none outside.
    std::size_t inside = 0;
    for (const PinNode* pin : stage.world()->getPins())
        inside += view->area.containsPoint(pin->getPosition()) ? 1 : 0;
    std::size_t pellets = 0;
    for (const online::PelletView& pellet : view->pellets) {
        EXPECT_TRUE(view->area.containsPoint(pellet.position));
        // Diamonds are sent among the pellets but are not in the world's pins, so they are left
        // out before the two counts are compared.
        pellets += pellet.kind == online::PelletView::kDiamond ? 0 : 1;
    }
    EXPECT_EQ(pellets, inside);
    EXPECT_GT(pellets, 0u);

    const online::SnakeView* own = *std::find_if(view->snakes.begin(), view->snakes.end(),
                                                 [&](const online::SnakeView* s) { return s->id == id; });
    EXPECT_TRUE(own->person);
    EXPECT_EQ(own->name, "Ada");
    // getBallsCount() includes the head, and so does the body in the view, with the head in front.
    EXPECT_EQ(own->body.size(), static_cast<std::size_t>(snake->getBallsCount()));
    EXPECT_EQ(own->body.front(), snake->getHead()->getPosition());
    // The path runs from old to new, so its last entry is the head's present position.
    EXPECT_EQ(own->headPath.back(), snake->getHead()->getPosition());
}

// Records the head after each step and expects the view to hold the tail of that record, in the
// same order.
TEST(SnakesRoomTest, TheHeadPathHoldsTheLastStepsOfEverySnake) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    std::vector<eng::Point2> heads;
    // Must be at least kHeadPathSteps steps, since the comparison below counts that many back from
    // the end of `heads`.
    for (int i = 0; i < 100; ++i) {
        stage.step();
        heads.push_back(room.snakeOf(id)->getHead()->getPosition());
    }
    const auto view = room.viewFor(id);
    const online::SnakeView* own = *std::find_if(view->snakes.begin(), view->snakes.end(),
                                                 [&](const online::SnakeView* s) { return s->id == id; });
    ASSERT_EQ(own->headPath.size(), online::kHeadPathSteps);
    EXPECT_TRUE(std::equal(own->headPath.begin(), own->headPath.end(), heads.end() - online::kHeadPathSteps));
    EXPECT_EQ(own->step, room.step());
}

// Someone who joined without playing has no snake to follow, so the view follows the heaviest one.
// The added mass puts snake 3 ahead of the others.
TEST(SnakesRoomTest, AtHomeAPersonWatchesTheHeaviestSnake) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = room.join("Ada", "skin001", "Red", 284.4f, 505.6f).playerId;
    EnemyPlayerNode* heavy = stage.world()->getEnemies()[3];
    heavy->addMass(20000.0, false);
    stage.step(2);
    const auto view = room.viewFor(id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->followedId, static_cast<std::uint32_t>(heavy->getId()));
    EXPECT_TRUE(view->area.containsPoint(heavy->getHead()->getPosition()));
}

TEST(SnakesRoomTest, TheLeaderboardRanksPeopleAmongComputerSnakesAFewTimesASecond) {
    RoomStage stage;
    SnakesRoom& room = stage.room();
    const std::uint32_t id = joinAndPlay(room);
    // Enough mass to put the person first, which makes the expected rank known.
    room.snakeOf(id)->addMass(30000.0, false);
    std::vector<online::Leaderboard> boards;
    for (int i = 0; i < 60; ++i) {
        stage.step();
        for (auto& board : eventsOf<online::Leaderboard>(room, id)) boards.push_back(std::move(board));
    }
    ASSERT_FALSE(boards.empty());
    // Sixty steps give at most five boards, so a board is not sent with each step.
    EXPECT_LE(boards.size(), 5u);
    const online::Leaderboard& last = boards.back();
    ASSERT_FALSE(last.rows.empty());
    EXPECT_LE(last.rows.size(), online::kLeaderboardRows);
    EXPECT_EQ(last.rows[0].playerId, id);
    EXPECT_TRUE(last.rows[0].person);
    EXPECT_EQ(last.rows[0].name, "Ada");
    EXPECT_FALSE(last.rows[1].person);
    EXPECT_EQ(last.ownRank, 1u);
    EXPECT_EQ(last.people, 1);
    // The comparison is strict, so equal scores next to each other pass and a higher score after a
    // lower one fails.
    EXPECT_TRUE(std::is_sorted(last.rows.begin(), last.rows.end(),
                               [](const auto& a, const auto& b) { return a.score > b.score; }));
}

// Two rooms in one scene: a single stage.step() moves both on, while their worlds, people and
// games stay apart. One person plays in the first, and another is merely at home in the second.
TEST(SnakesRoomTest, RoomsOfOneSceneStepApart) {
    RoomStage stage(2);
    const std::uint32_t a = joinAndPlay(stage.room(0));
    const std::uint32_t b = stage.room(1).join("Bo", "skin001", "Red", 284.4f, 505.6f).playerId;
    stage.step(30);
    EXPECT_EQ(stage.room(0).step(), 30u);
    EXPECT_EQ(stage.room(1).step(), 30u);
    EXPECT_TRUE(stage.room(0).isPlaying(a));
    EXPECT_EQ(stage.room(1).playingPeople(), 0);
    EXPECT_EQ(stage.room(0).people(), 1);
    EXPECT_EQ(stage.room(1).people(), 1);
    EXPECT_FALSE(stage.room(1).isPlaying(b));
    EXPECT_NE(stage.world(0), stage.world(1));
}

}  // namespace
