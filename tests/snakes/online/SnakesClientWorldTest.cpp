/*
 * Feeds a SnakesClientWorld with hand-made states and checks what it draws against a snake whose
 * true path and body are known. RoomSnake steps that snake in a world of its own and turns it into
 * a KnownSnake, stateOf() wraps the known snakes into a state, receive() takes the state in, and
 * step() draws one frame. A test frame runs in that order: advance the room, deliver what is due,
 * then draw. The drawing trails the newest state by about six steps, so most checks look several
 * steps back in the recorded path. The last two tests drive OwnHeadPredictor alone, without a
 * world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/scene/SpriteBatchNode.h"
#include "framework/DiamondSystem.h"
#include "snakes/SnakeNameTags.h"
#include "snakes/SnakesTestSupport.h"
#include "snakes/online/PuppetSnakeNode.h"
#include "snakes/online/SnakesClientWorld.h"

namespace {

using snakes_test::SnakesEnvironment;
using snakes_test::World;

/// A snake of a "room": a computer snake of a world of its own, stepped by
/// the world's head and body rules only, whose path and bodies the tests send.
struct RoomSnake {
    // A plain pointer from World::addEnemy(), so the World given to the constructor has to outlive
    // this struct.
    PlayerNode* snake = nullptr;
    std::uint32_t id = 0;
    // Rises together with `path`, which gets one entry per step from step 0 on, so path[s] is the
    // head after s steps. Tests index the path by step and rely on this.
    std::uint32_t step = 0;
    std::vector<online::PathPoint> path;

    // Starts the snake lying straight along -x behind its head, already aiming along +x, so
    // steering towards {1, 0} keeps it straight from the first step.
    RoomSnake(const World& room, std::uint32_t snakeId, double mass, eng::Point2 head) : id(snakeId) {
        snake = room.addEnemy(mass);
        snake->getHead()->seatAt(head);
        snake->setPosition(head);
        // The spacing comes from the radius, which depends on the mass, so the mass has to be set
        // before the segments are seated.
        const float spacing = SnakeMath::bodySpacing(snake->getRadius(), 1.0f);
        for (std::size_t i = 0; i < snake->getBody().size(); ++i)
            snake->getBody()[i]->seatAt(head - eng::Point2{spacing * static_cast<float>(i + 1), 0.0f});
        snake->setTargetPoint({1.0f, 0.0f});
        path.push_back({step, head});
    }

    /// One step of the room, steering towards `target` (relative).
    void advance(eng::Point2 target) {
        // Steering is set before the head moves, so the new target already counts in this step.
        // The segments follow after the head, front to back.
        snake->setTargetPoint(target);
        snake->getHead()->update(0.0f);
        for (BodyBallNode* segment : snake->getBody()) segment->update(0.0f);
        // The step is raised before the entry is stored: the first advance() writes path[1], since
        // the constructor already wrote path[0].
        path.push_back({++step, snake->getHead()->getPosition()});
    }

    // Head first, then the segments from front to back. drawnBody() and the keyframes use the same
    // order, so the lists can be compared element by element.
    [[nodiscard]] std::vector<eng::Point2> body() const {
        std::vector<eng::Point2> points{snake->getHead()->getPosition()};
        for (const BodyBallNode* segment : snake->getBody()) points.push_back(segment->getPosition());
        return points;
    }

    /// The snake as a snapshot knows it; with `keyframe` its whole body.
    [[nodiscard]] online::KnownSnake known(bool keyframe, float quantum = 0.0f) const {
        // Mass, radius and segment count are read from the live snake at each call, so a known
        // snake describes the step at which it was made.
        online::KnownSnake k;
        k.id = id;
        k.name = "Room " + std::to_string(id);
        k.skinKey = "skin001";
        k.color = {10, 200, 30};
        k.mass = snake->getMass();
        k.radius = static_cast<float>(snake->getRadius());
        k.segmentCount = static_cast<std::uint16_t>(snake->getBallsCount());
        // Sends at most the last 90 positions: with 100 entries `first` is 10 and steps 10 to 99
        // go out. The comparison comes before the subtraction because size() is unsigned and would
        // wrap on a short path.
        const std::size_t first = path.size() > 90 ? path.size() - 90 : 0;
        for (std::size_t i = first; i < path.size(); ++i)
            k.path.push_back({path[i].step, quantized(path[i].position, quantum)});
        // Without a keyframe the list stays empty, and the client has to carry the body on from
        // the head path.
        if (keyframe) {
            for (eng::Point2 p : body()) k.keyframe.push_back(quantized(p, quantum));
            k.keyframeStep = step;
        }
        return k;
    }

    // Rounds each coordinate to the nearest multiple of `quantum`: with 0.125, 10.30 is 82.4
    // eighths, becomes 82 and gives 10.25. The error is at most half a quantum per axis. A quantum
    // of zero returns the point untouched, which keeps the exact comparisons exact and avoids a
    // division by zero.
    static eng::Point2 quantized(eng::Point2 p, float quantum) {
        if (quantum <= 0.0f) return p;
        return {std::round(p.x / quantum) * quantum, std::round(p.y / quantum) * quantum};
    }
};

// The snakes are keyed by id, so of two with the same id the later one stays. The first in the
// list becomes the followed one; an empty list leaves followedId at its default.
online::SnakesClientState stateOf(std::uint32_t sequence, std::uint32_t step,
                                  const std::vector<online::KnownSnake>& snakes) {
    online::SnakesClientState state;
    state.sequence = sequence;
    state.step = step;
    state.area = eng::Rect(0.0f, 0.0f, SnakeMath::kWorldWidth, SnakeMath::kWorldHeight);
    for (const online::KnownSnake& snake : snakes) state.snakes[snake.id] = snake;
    if (!snakes.empty()) state.followedId = snakes.front().id;
    return state;
}

// Reads the body off the drawn nodes in the order of RoomSnake::body(), so that EXPECT_EQ can
// compare the two directly.
std::vector<eng::Point2> drawnBody(const PlayerNode& snake) {
    std::vector<eng::Point2> points{snake.getHead()->getPosition()};
    for (const BodyBallNode* segment : snake.getBody()) points.push_back(segment->getPosition());
    return points;
}

/// A gentle curve: the target turns a little each step.
eng::Point2 curve(std::uint32_t step) {
    // 0.02 radians, a little over one degree, per step: a full circle takes about 314 steps, so a
    // run of 400 frames passes through every heading.
    const float a = static_cast<float>(step) * 0.02f;
    return {std::cos(a), std::sin(a)};
}

// The room's snakes live in one world and the drawn ones in another, so counts taken on `client`
// never include the snake being imitated. `env` is declared first, hence built before the two
// worlds and destroyed after them.
class SnakesClientWorldTest : public ::testing::Test {
protected:
    SnakesEnvironment env;
    World room;
    World client;
    online::InputFrame noInput;
};

// The state of step 0 makes the first drawn step 0 - 6 = -6. Six more frames bring the drawing to
// step 0, where the keyframe applies and the puppet appears.
TEST_F(SnakesClientWorldTest, ASnakeAppearsWholeFromItsKeyframeAndItsHeadPlaysThePathSixStepsBehind) {
    RoomSnake snake(room, 7, 400.0, {1000.0f, 1000.0f});
    SnakesClientWorld world(*client.layer, {});
    world.receive(stateOf(1, snake.step, {snake.known(true)}));
    // Taken before the snake advances: this is the body of step 0, which the client must still
    // show unchanged six frames later, when the room has moved on.
    const std::vector<eng::Point2> keyframe = snake.body();
    world.step(noInput);
    EXPECT_EQ(world.drawnStep(), -6);

    // Not shown before the drawing reaches the keyframe's step, then whole.
    for (int frame = 0; frame < 6; ++frame) {
        // Checked before this frame's step(), so the drawn step runs from -6 to -1 here and the
        // puppet must still be missing.
        EXPECT_EQ(world.findPuppet(7), nullptr) << frame;
        snake.advance(curve(snake.step));
        // The sequence counts snapshots and not steps: step 2 carries sequence 2, step 4 carries
        // 3, without gaps.
        if (snake.step % 2 == 0) world.receive(stateOf(1 + snake.step / 2, snake.step, {snake.known(false)}));
        world.step(noInput);
    }
    PuppetSnakeNode* puppet = world.findPuppet(7);
    ASSERT_NE(puppet, nullptr);
    EXPECT_EQ(world.drawnStep(), 0);
    EXPECT_EQ(drawnBody(*puppet), keyframe);
    EXPECT_EQ(puppet->getName(), "Room 7");
    EXPECT_EQ(puppet->getColor(), (eng::RGB8{10, 200, 30}));
    EXPECT_EQ(client.world->getEnemies().size(), 1u);

    for (int frame = 0; frame < 120; ++frame) {
        snake.advance(curve(snake.step));
        // Snapshots every other step: the frame in between draws a step on.
        const bool sent = snake.step % 2 == 0;
        if (sent) world.receive(stateOf(1 + snake.step / 2, snake.step, {snake.known(false)}));
        world.step(noInput);
        EXPECT_EQ(world.drawnStep(), static_cast<std::int64_t>(snake.step) - 6) << frame;
        // A snapshot comes on even steps while the drawing moves each frame. At step 10 the newest
        // is 10 and the drawn step 4, a lead of 6; at step 11 the newest is still 10 and the drawn
        // step 5, a lead of 5.
        EXPECT_EQ(static_cast<std::int64_t>(world.newestStep()) - world.drawnStep(), sent ? 6 : 5) << frame;
        // An exact comparison is possible because the path was sent unrounded and the drawing
        // lands on whole steps.
        EXPECT_EQ(puppet->getHead()->getPosition(),
                  snake.path[static_cast<std::size_t>(world.drawnStep())].position)
            << frame;
    }
    EXPECT_EQ(world.stats().underruns, 0u);
}

// Between keyframes the client knows just the head's path, so the body it builds can drift. The
// test collects the largest gap found at a keyframe, with exact and with rounded positions, and
// expects no body to be placed anew.
TEST_F(SnakesClientWorldTest, TheFollowedBodyMatchesLaterKeyframesWithinOneUnit) {
    struct Case {
        const char* what;
        float quantum;
    };
    for (const Case& c : {Case{"exact positions", 0.0f}, Case{"positions in eighths of a unit", 0.125f}}) {
        SCOPED_TRACE(c.what);
        // Fresh worlds for each case, so the puppet and statistics of the first run cannot reach
        // the second.
        World server;
        World drawn;
        RoomSnake snake(server, 3, 900.0, {2000.0f, 2500.0f});
        SnakesClientWorld world(*drawn.layer, {});
        world.receive(stateOf(1, snake.step, {snake.known(true, c.quantum)}));
        float worst = 0.0f;
        for (int frame = 0; frame < 400; ++frame) {
            snake.advance(curve(snake.step));
            if (snake.step % 2 == 0) {
                // A whole body goes out once in 60 steps; the snapshots in between bring the path
                // alone.
                const bool keyframe = snake.step % 60 == 0;
                world.receive(stateOf(1 + snake.step / 2, snake.step, {snake.known(keyframe, c.quantum)}));
            }
            world.step(noInput);
            // A keyframe is compared when the drawing reaches it, some frames after it was sent,
            // so the error is read with that delay. The second condition leaves out step 6, which
            // precedes the first later keyframe; the readings fall on steps 66, 126 and so on up
            // to 366.
            if (snake.step % 60 == 6 && snake.step > 60)
                worst = std::max(worst, world.stats().lastKeyframeError);
        }
        EXPECT_LT(worst, 1.0f);
        EXPECT_EQ(world.stats().reseats, 0u);
    }
}

// The counterpart of the test above: a keyframe that disagrees by 4 units must replace the drawn
// body and count as one reseat.
TEST_F(SnakesClientWorldTest, ABodyOffItsKeyframeByMoreThanAUnitIsPlacedAnewAndCounted) {
    RoomSnake snake(room, 5, 300.0, {1500.0f, 1500.0f});
    SnakesClientWorld world(*client.layer, {});
    world.receive(stateOf(1, snake.step, {snake.known(true)}));
    std::vector<eng::Point2> sent;
    for (int frame = 0; frame < 20; ++frame) {
        snake.advance({1.0f, 0.0f});
        online::KnownSnake known = snake.known(snake.step == 10);
        // The room's body there lies 4 units off what the path makes.
        if (snake.step == 10) {
            // Starts at 1 because entry 0 is the head. The head has to stay on the path, so that
            // the body alone is off.
            for (std::size_t i = 1; i < known.keyframe.size(); ++i) known.keyframe[i].y += 4.0f;
            sent = known.keyframe;
        }
        world.receive(stateOf(1 + snake.step, snake.step, {known}));
        world.step(noInput);
        // Waits for the drawn step and not for a frame number, as the keyframe of step 10 arrives
        // several frames before it is drawn.
        if (world.drawnStep() == 10) {
            EXPECT_EQ(world.stats().reseats, 1u);
            EXPECT_EQ(drawnBody(*world.findPuppet(5)), sent);
        }
    }
    EXPECT_EQ(world.stats().reseats, 1u);
    // No later keyframe is sent, so the last error is still the one of step 10: the 4 units added
    // by hand.
    EXPECT_NEAR(world.stats().lastKeyframeError, 4.0f, 0.01f);
}

// A new path may cover steps the client already holds but has not drawn yet. Those must be
// replaced, or the head would finish the old path first.
TEST_F(SnakesClientWorldTest, APathThatStartsAgainReplacesTheStepsItShares) {
    RoomSnake snake(room, 8, 300.0, {1500.0f, 1500.0f});
    SnakesClientWorld world(*client.layer, {});
    world.receive(stateOf(1, snake.step, {snake.known(true)}));
    for (int frame = 0; frame < 20; ++frame) {
        snake.advance({1.0f, 0.0f});
        world.receive(stateOf(2 + snake.step, snake.step, {snake.known(false)}));
        world.step(noInput);
    }
    // The first frame draws step -6, and the 19 that follow add one each: -6 + 19 = 13. Steps 14
    // to 20 are therefore still to be drawn when the path changes.
    ASSERT_EQ(world.drawnStep(), 13);
    // The room's path of steps 12 to 20 starts again 400 units up, with its body.
    online::KnownSnake restarted = snake.known(true);
    // The keyframe still belongs to step 20, the room's current step; just the path is rebuilt,
    // and begins at step 12.
    restarted.path.clear();
    for (std::uint32_t s = 12; s <= 20; ++s)
        restarted.path.push_back({s, snake.path[s].position + eng::Point2{0.0f, 400.0f}});
    for (eng::Point2& p : restarted.keyframe) p.y += 400.0f;
    world.receive(stateOf(100, 20, {restarted}));
    world.step(noInput);
    ASSERT_EQ(world.drawnStep(), 14);
    // The new path begins at step 12, so its entry 2 is step 14, the one just drawn.
    EXPECT_EQ(world.findPuppet(8)->getHead()->getPosition(), restarted.path[2].position);
    for (int frame = 0; frame < 6; ++frame) world.step(noInput);
    ASSERT_EQ(world.drawnStep(), 20);
    // Step 20 is the keyframe's step, so the whole body, and not just the head, has to be at the
    // new place by now.
    EXPECT_EQ(drawnBody(*world.findPuppet(8)), restarted.keyframe);
}

TEST_F(SnakesClientWorldTest, ASnakeThatLeavesTheStateLeavesTheWorld) {
    RoomSnake a(room, 1, 200.0, {1000.0f, 1000.0f});
    RoomSnake b(room, 2, 200.0, {1000.0f, 2000.0f});
    SnakesClientWorld world(*client.layer, {});
    // Sent as step 6 although both keyframes are of step 0: the first frame then draws 6 - 6 = 0,
    // and both snakes appear without a wait.
    world.receive(stateOf(1, 6, {a.known(true), b.known(true)}));
    world.step(noInput);
    ASSERT_EQ(world.countPuppets(), 2u);
    EXPECT_EQ(client.world->getEnemies().size(), 2u);

    // A state lists the snakes there are and holds no removals; leaving `b` out is what makes it
    // go at the next step().
    world.receive(stateOf(2, 8, {a.known(false)}));
    world.step(noInput);
    EXPECT_EQ(world.countPuppets(), 1u);
    EXPECT_EQ(world.findPuppet(2), nullptr);
    ASSERT_EQ(client.world->getEnemies().size(), 1u);
    // The puppet is entered among the world's enemies, so both the world and the client have to
    // let go of a snake that leaves.
    EXPECT_EQ(client.world->getEnemies().front(), world.findPuppet(1));
    // The name tags follow the world's snakes.
    EXPECT_EQ(client.world->getNameTags()->countTags(), 1u);
}

// Pellets and diamonds follow the state as soon as receive() returns: no step() is called in this
// test.
TEST_F(SnakesClientWorldTest, PelletsAndDiamondsComeAndGoWithTheState) {
    SnakesClientWorld world(*client.layer, {});
    // The world's own field is gone while the room is drawn.
    EXPECT_EQ(client.world->getDiamondSystem()->getDiamonds().size(), 0u);
    EXPECT_EQ(client.world->getPinBatch()->getChildrenCount(), 0u);

    online::SnakesClientState state = stateOf(1, 10, {});
    state.pellets[1] = {1, {100.0f, 100.0f}, {255, 0, 0}, SnakeMath::kPinFood, 0.35f};
    state.pellets[2] = {2, {120.0f, 100.0f}, {0, 255, 0}, SnakeMath::kPinDeadSnake, 0.7f};
    state.pellets[3] = {3, {140.0f, 100.0f}, {0, 0, 0}, online::PelletView::kDiamond, 1.2f};
    world.receive(state);
    // The pellet count includes the diamond, while the pin batch below holds just the two others.
    EXPECT_EQ(world.countPellets(), 3u);
    EXPECT_EQ(world.countDiamonds(), 1u);
    EXPECT_EQ(client.world->getPinBatch()->getChildrenCount(), 2u);
    // Only what a dead snake left has a core, as in the world.
    EXPECT_EQ(client.world->getPinCoreBatch()->getChildrenCount(), 1u);
    EXPECT_EQ(client.world->getDiamondSystem()->getDiamonds().size(), 1u);

    // The same state is sent again with a higher sequence and two entries fewer. What is missing
    // from it has to disappear, from the core batch and the diamond system too.
    state.sequence = 2;
    state.pellets.erase(2);
    state.pellets.erase(3);
    world.receive(state);
    EXPECT_EQ(world.countPellets(), 1u);
    EXPECT_EQ(client.world->getPinBatch()->getChildrenCount(), 1u);
    EXPECT_EQ(client.world->getPinCoreBatch()->getChildrenCount(), 0u);
    EXPECT_EQ(client.world->getDiamondSystem()->getDiamonds().size(), 0u);
}

// An underrun is counted once per dry spell, not once per frame without data.
TEST_F(SnakesClientWorldTest, WhenSnapshotsStopTheDrawingHoldsTheLastMotionBrieflyAndCountsOneUnderrun) {
    RoomSnake snake(room, 4, 200.0, {1000.0f, 1000.0f});
    SnakesClientWorld world(*client.layer, {});
    world.receive(stateOf(1, snake.step, {snake.known(true)}));
    for (int frame = 0; frame < 40; ++frame) {
        snake.advance({1.0f, 0.0f});
        if (snake.step % 2 == 0) world.receive(stateOf(1 + snake.step, snake.step, {snake.known(false)}));
        world.step(noInput);
    }
    EXPECT_EQ(world.stats().underruns, 0u);
    // Step 40 is even and was sent in the last snapshot, so this is the newest head position the
    // client knows.
    const eng::Point2 last = snake.path.back().position;
    std::vector<eng::Point2> heads;
    // Thirty frames have to cover the steps still waiting to be drawn, the held motion and at
    // least two frames at rest; a larger holdSteps would need more.
    for (int frame = 0; frame < 30; ++frame) {
        world.step(noInput);
        heads.push_back(world.findPuppet(4)->getHead()->getPosition());
    }
    EXPECT_EQ(world.stats().underruns, 1u);
    // Past the newest step the head goes on at the room's speed, then stands.
    const std::uint32_t hold = world.settings().holdSteps;
    // The head covers 3 units a step, so it stops 3 * holdSteps beyond the last known position.
    EXPECT_NEAR(heads.back().x, last.x + 3.0f * static_cast<float>(hold), 0.01f);
    EXPECT_EQ(heads[heads.size() - 2], heads.back());

    // Snapshots again: a second dry spell is a second underrun.
    for (int frame = 0; frame < 40; ++frame) {
        snake.advance({1.0f, 0.0f});
        // Sequences go on from 141, well above the ones used before the pause.
        world.receive(stateOf(100 + snake.step, snake.step, {snake.known(false)}));
        world.step(noInput);
    }
    EXPECT_EQ(world.stats().underruns, 1u);
    for (int frame = 0; frame < 20; ++frame) world.step(noInput);
    EXPECT_EQ(world.stats().underruns, 2u);
}

// Each case shifts the arrival of the snapshots, but not their sending, and then asks whether the
// drawing still moves exactly one step a frame.
TEST_F(SnakesClientWorldTest, SnapshotsThatComeLateOrInBurstsAreDrawnOneStepAFrame) {
    struct Case {
        const char* what;
        std::vector<int> delays;  // frames each snapshot is late, in turn
        bool underruns;
    };
    for (const Case& c :
         {Case{"on time", {0}, false}, Case{"late by up to 4 frames", {0, 3, 1, 4, 2, 0, 4}, false},
          Case{"two at once", {2, 0, 2, 0}, false},
          Case{
              "held up longer than the delay", {0, 0, 0, 0, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0, 0, 0}, true}}) {
        SCOPED_TRACE(c.what);
        World server;
        World drawn;
        RoomSnake snake(server, 6, 300.0, {1000.0f, 1000.0f});
        SnakesClientWorld world(*drawn.layer, {});
        // Snapshots may overtake each other: in the second case the seventh, sent on frame 13 and
        // 4 late, comes on frame 17, after the eighth, which came on frame 15. With delays 2 and 0
        // the first two both come on frame 3.
        std::map<int, std::vector<online::SnakesClientState>> due;  // by the frame they come
        std::size_t sent = 0;
        std::int64_t last = 0;
        int smooth = 0;
        for (int frame = 0; frame < 300; ++frame) {
            snake.advance({1.0f, 0.0f});
            if (snake.step % 2 == 0) {
                // Snapshots leave on odd frames, as step 2 falls on frame 1. In the last case the
                // fifth to the thirteenth all come on frame 25, after nothing since frame 7, which
                // is longer than the drawing can bridge.
                const int delay = c.delays[sent % c.delays.size()];
                due[frame + delay].push_back(
                    stateOf(static_cast<std::uint32_t>(++sent), snake.step, {snake.known(sent == 1)}));
            }
            for (const online::SnakesClientState& state : due[frame]) world.receive(state);
            world.step(noInput);
            // The first frames, 0 to 60, are left to settle. Counted are frames 61 to 299, which
            // makes the 239 expected below.
            if (frame > 60 && world.isDrawing()) smooth += world.drawnStep() == last + 1 ? 1 : 0;
            last = world.drawnStep();
        }
        if (c.underruns) {
            EXPECT_GT(world.stats().underruns, 0u);
            continue;
        }
        EXPECT_EQ(world.stats().underruns, 0u);
        // Every frame after the first second draws the next step: no stall, no skip.
        EXPECT_EQ(smooth, 300 - 61);
    }
}

// The user's own snake is the world's LocalPlayerNode and not a puppet. It appears at the first
// step, without the delay of the others, and moves by prediction.
TEST_F(SnakesClientWorldTest, TheUsersSnakeAnswersItsInputInTheFrameItIsGiven) {
    RoomSnake own(room, 9, 100.0, {2000.0f, 3000.0f});
    client.startPlaying();
    SnakesClientWorld world(*client.layer, {});
    // The id is set before the first state arrives, so that snake 9 is taken for the user's from
    // the start and no puppet is made for it.
    world.setOwnId(9);
    online::SnakesClientState state = stateOf(1, own.step, {own.known(true)});
    state.followedId = 9;
    world.receive(state);
    world.step(noInput);
    ASSERT_TRUE(world.isOwnSnakeShown());
    LocalPlayerNode* user = client.user();
    EXPECT_EQ(world.findSnake(9), user);
    EXPECT_EQ(world.findPuppet(9), nullptr);
    EXPECT_EQ(user->getHead()->getPosition(), (eng::Point2{2000.0f, 3000.0f}));

    // Straight up: the head turns by its turn rate and moves within the frame.
    online::InputFrame up{1, OwnHeadPredictor::angleOf({0.0f, 1.0f}), true, false};
    world.step(up);
    const eng::Point2 moved = user->getHead()->getPosition() - eng::Point2{2000.0f, 3000.0f};
    // One step of 3 units in the same frame; a head drawn with the six-step delay would not have
    // moved yet.
    EXPECT_NEAR(moved.length(), 3.0f, 1e-3f);
    EXPECT_GT(moved.y, 0.0f);
    // The camera keeps the user's head in the middle.
    EXPECT_EQ(client.world->getObservedPlayer(), user);
}

TEST(OwnHeadPredictorTest, AnInputTurnsTheHeadAtOnceByTheRoomsTurnRate) {
    OwnHeadPredictor predictor;
    predictor.reset({100.0f, 100.0f}, {1.0f, 0.0f});
    const double radius = SnakeMath::radiusForMass(100.0);
    predictor.step({1, OwnHeadPredictor::angleOf({0.0f, 1.0f}), true, false}, radius, 100.0);
    const float turned = SnakeMath::angleDegrees(predictor.direction());
    // The head started at angle 0, so its angle after one step is the turn itself. The target is
    // 90 degrees away, so the turn rate limits it.
    EXPECT_NEAR(turned, SnakeMath::turnStepDegrees(radius), 1e-3f);
    EXPECT_NEAR(predictor.drawnPosition().distance({100.0f, 100.0f}), 3.0f, 1e-4f);
    // The boost doubles the step once the snake is heavy enough.
    predictor.step({2, 0, false, true}, radius, 100.0);
    OwnHeadPredictor light;
    light.reset({100.0f, 100.0f}, {1.0f, 0.0f});
    // Mass 10 is too light to boost, and without steering the head goes straight on: one plain
    // step from x = 100 to 103.
    light.step({1, 0, false, true}, SnakeMath::radiusForMass(10.0), 10.0);
    EXPECT_NEAR(light.drawnPosition().x, 103.0f, 1e-4f);
}

// Two predictors get the same inputs from different starting points; the room's answer to input 6
// then tells the first one about the offset.
TEST(OwnHeadPredictorTest, ACorrectionFromTheRoomIsAbsorbedWithoutAJump) {
    struct Case {
        const char* what;
        eng::Point2 roomOffset;
        bool snaps;
    };
    for (const Case& c : {Case{"a slip of 12 units", {0.0f, 12.0f}, false},
                          Case{"a slip of 40 units", {-30.0f, 26.0f}, false},
                          Case{"a respawn far away", {900.0f, 0.0f}, true}}) {
        SCOPED_TRACE(c.what);
        OwnHeadPredictor::Settings settings;
        OwnHeadPredictor predictor(settings);
        OwnHeadPredictor room;  // the room's own steps of the same inputs
        predictor.reset({500.0f, 500.0f}, {1.0f, 0.0f});
        room.reset(eng::Point2{500.0f, 500.0f} + c.roomOffset, {1.0f, 0.0f});
        const double radius = SnakeMath::radiusForMass(50.0);
        std::uint32_t sequence = 0;
        // Takes `sequence` by reference, so each call gives the next number and the two predictors
        // can share one frame.
        const auto input = [&sequence](float turn) {
            return online::InputFrame{++sequence, OwnHeadPredictor::angleOf({std::cos(turn), std::sin(turn)}),
                                      true, false};
        };
        for (int i = 0; i < 10; ++i) {
            const online::InputFrame frame = input(0.05f * static_cast<float>(i));
            predictor.step(frame, radius, 50.0);
            room.step(frame, radius, 50.0);
        }
        // The room has applied input 6 of 10 when it speaks; the drawn head
        // then moves no more than a step and a share of the correction.
        OwnHeadPredictor roomAt6(settings);
        roomAt6.reset(eng::Point2{500.0f, 500.0f} + c.roomOffset, {1.0f, 0.0f});
        // Replays inputs 1 to 6 exactly as the loop above made them: input s was built with turn
        // 0.05 * (s - 1).
        for (std::uint32_t s = 1; s <= 6; ++s)
            roomAt6.step({s,
                          OwnHeadPredictor::angleOf({std::cos(0.05f * static_cast<float>(s - 1)),
                                                     std::sin(0.05f * static_cast<float>(s - 1))}),
                          true, false},
                         radius, 50.0);
        eng::Point2 before = predictor.drawnPosition();
        predictor.reconcile(6, roomAt6.predictedPosition(), roomAt6.direction());
        // Ten inputs given and six confirmed leave four, which are run again on top of the room's
        // position; that is why the prediction then meets the room's head after all ten.
        EXPECT_EQ(predictor.pendingInputs(), 4u);
        EXPECT_NEAR(predictor.predictedPosition().distance(room.predictedPosition()), 0.0f, 1e-3f);
        if (c.snaps) {
            // Too far to blend: the drawn head goes to the prediction at once.
            EXPECT_EQ(predictor.drawnPosition(), predictor.predictedPosition());
            continue;
        }
        // A small correction changes the prediction but leaves the drawn head where it was; the
        // gap is closed over the steps that follow.
        EXPECT_EQ(predictor.drawnPosition(), before);
        // The most a drawn step may cover: the 3 units of motion, an even share of the offset, and
        // half a unit of slack.
        const float bound = 3.0f + c.roomOffset.length() / static_cast<float>(settings.blendSteps) + 0.5f;
        for (int i = 10; i < 60; ++i) {
            const online::InputFrame frame = input(0.05f * static_cast<float>(i));
            predictor.step(frame, radius, 50.0);
            room.step(frame, radius, 50.0);
            EXPECT_LE(predictor.drawnPosition().distance(before), bound) << i;
            before = predictor.drawnPosition();
        }
        // After 50 more steps the correction has to be used up, so the drawn head sits on the
        // room's.
        EXPECT_LT(predictor.drawnPosition().distance(room.predictedPosition()), 0.1f);
    }
}

}  // namespace
