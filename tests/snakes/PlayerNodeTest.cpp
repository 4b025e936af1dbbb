/*
 * Checks a snake's life in the world: its size by mass, its boost, its list of nearby balls, its
 * removal and its stepping next to other snakes. A test adds snakes through World, lays them out
 * in a straight line where places matter, then calls update() frame by frame and reads the snake
 * and the world's pellets. The last test stands apart from the fixture: it plays the same seeded
 * scene twice, by two ways of stepping, and compares the end states value by value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "SnakesTestSupport.h"
#include "snakes/PlayerNode.h"

namespace {

using snakes_test::SnakesEnvironment;
using snakes_test::World;

class PlayerNodeTest : public ::testing::Test {
protected:
    // Must stay ahead of w: the world is built from the catalogues and sprite frames that env sets
    // up, and members are destroyed in reverse, so the world is reset while they are still there.
    SnakesEnvironment env;
    World w;
};

TEST_F(PlayerNodeTest, NewSnakeHasEightSegments) {
    EnemyPlayerNode* snake = w.addEnemy();
    EXPECT_DOUBLE_EQ(snake->getMass(), 10.0);
    EXPECT_DOUBLE_EQ(snake->getRadius(), 15.05);
    // The ball count includes the head, the body list does not: 1 + 7 = 8.
    EXPECT_EQ(snake->getBallsCount(), 8);
    EXPECT_EQ(snake->getBody().size(), 7u);
    EXPECT_EQ(snake->getSegmentsCreated(), 7);
}

TEST_F(PlayerNodeTest, GrowingAddsAndShrinkingRemovesAtTheTail) {
    EnemyPlayerNode* snake = w.addEnemy();
    snake->addMass(100.0, false);
    EXPECT_EQ(snake->getBallsCount(), 16);
    // Drawing order follows the mass.
    EXPECT_EQ(snake->getLocalZOrder(), 110);

    // Copies the node pointers, so the loop below proves that the same nodes stayed at the front,
    // not equal ones made anew.
    std::vector<BodyBallNode*> front(snake->getBody().begin(), snake->getBody().begin() + 5);
    snake->addMass(-100.0, false);
    ASSERT_EQ(snake->getBallsCount(), 8);
    for (std::size_t i = 0; i < front.size(); ++i) EXPECT_EQ(snake->getBody()[i], front[i]) << i;
    // The number goes back down with the tail, so it is not a running total of the segments ever
    // made.
    EXPECT_EQ(snake->getSegmentsCreated(), 7);
}

TEST_F(PlayerNodeTest, NewSegmentsEaseInFromNothing) {
    EnemyPlayerNode* snake = w.addEnemy();
    BodyBallNode* segment = snake->getBody().front();
    // Sprite 40 units wide, radius 15.05: drawn 2 x radius wide at the target.
    const float target =
        static_cast<float>(15.05 * 2.5 / (1.25 * static_cast<double>(snakes_test::kFrameWidth)));
    // The target is 15.05 x 2.5 / (1.25 x 40) = 0.7525, and 40 x 0.7525 = 30.1 units, twice the
    // radius.
    EXPECT_FLOAT_EQ(segment->getTargetScale(), target);
    EXPECT_EQ(segment->getSprite()->getScale(), 0.0f);
    snake->update(1.0f / 60.0f);
    // One frame brings a twentieth of the target scale: 0.7525 x 0.05 = 0.037625.
    EXPECT_FLOAT_EQ(segment->getSprite()->getScale(), target * 0.05f);
}

TEST_F(PlayerNodeTest, HyperspeedDropsOnePelletEveryTenFramesAtTheTail) {
    EnemyPlayerNode* snake = w.addEnemy(200.0);
    snakes_test::layOut(snake, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // The target is a direction from the head, here the one the snake already lies in, so it runs
    // straight on.
    snake->setTargetPoint({1.0f, 0.0f});
    const std::size_t pinsBefore = w.world->getPins().size();
    snake->hyperspeed();
    for (int frame = 0; frame < 9; ++frame) snake->update(1.0f / 60.0f);
    EXPECT_EQ(w.world->getPins().size(), pinsBefore);
    // Read after the nine frames without a pellet, so the drop in mass checked below belongs to
    // the tenth frame alone.
    const double massBefore = snake->getMass();
    snake->update(1.0f / 60.0f);
    ASSERT_EQ(w.world->getPins().size(), pinsBefore + 1);
    PinNode* pin = w.world->getPins().back();
    EXPECT_EQ(pin->getType(), PinNode::kTypeHyperspeed);
    EXPECT_EQ(pin->getMass(), 3);
    // The snake has already moved in this frame, so the pellet lies where the last segment is
    // after the step, not before it.
    EXPECT_EQ(pin->getPosition(), snake->getBody().back()->getPosition());
    EXPECT_LT(snake->getMass(), massBefore);
    // The count starts over at 10 in the frame that drops the pellet.
    EXPECT_EQ(snake->getPinDropCountdown(), 10);
}

TEST_F(PlayerNodeTest, HyperspeedEndsBelowFifteen) {
    EnemyPlayerNode* snake = w.addEnemy(15.1);
    snakes_test::layOut(snake, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    snake->setTargetPoint({1.0f, 0.0f});
    snake->hyperspeed();
    ASSERT_TRUE(snake->isHyperspeed());
    snake->update(1.0f / 60.0f);  // burns ~0.2: now below 15
    EXPECT_TRUE(snake->isHyperspeed());
    // The first update left about 14.9 but the boost still on; the next one finds the mass under
    // 15 and ends it.
    snake->update(1.0f / 60.0f);
    EXPECT_FALSE(snake->isHyperspeed());
    // Stopping a boost that has already ended must change nothing.
    snake->stopHyperSpeed();
    EXPECT_FALSE(snake->isHyperspeed());
}

TEST_F(PlayerNodeTest, NearObjectsRefreshEveryNineToEighteenFrames) {
    EnemyPlayerNode* snake = w.addEnemy();
    std::set<int> intervals;
    for (int i = 0; i < 400; ++i) {
        snake->update(1.0f / 60.0f);
        // Readings under 9 are countdowns well under way and are left out. The set keeps the
        // others, so its ends give the smallest and largest reading from 9 up.
        if (snake->getNearObjectsCountdown() >= 9) intervals.insert(snake->getNearObjectsCountdown());
        // Frames left never exceed the 18-frame maximum.
        ASSERT_LE(snake->getNearObjectsCountdown(), 18);
    }
    EXPECT_EQ(*intervals.begin(), 9);
    EXPECT_EQ(*intervals.rbegin(), 18);
}

TEST_F(PlayerNodeTest, RemovedSnakeLeavesNoSpritesAndNoDeadlyBody) {
    EnemyPlayerNode* a = w.addEnemy();
    EnemyPlayerNode* b = w.addEnemy();
    snakes_test::layOut(a, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // Both snakes face right, so b's body trails back from 2300 towards a's head at 2000 and comes
    // within its reach.
    snakes_test::layOut(b, {2300.0f, 3000.0f}, {1.0f, 0.0f});
    // Fills the list at once instead of waiting up to 18 frames for the countdown.
    w.world->updateNearObjectsForPlayer(a);
    ASSERT_FALSE(a->getHead()->getNearBalls().empty());
    BodyBallNode* listed = a->getHead()->getNearBalls().front();
    const std::size_t spritesBefore = w.world->getSnakeBatch()->getChildrenCount();

    // Holds b through remove() and to the end of the test, as the checks below still touch what
    // belonged to it.
    eng::RefPtr<EnemyPlayerNode> keep(b);
    b->remove();
    // Eight sprites leave the batch, as many as the snake has balls: the head and seven segments.
    EXPECT_EQ(w.world->getSnakeBatch()->getChildrenCount(), spritesBefore - 8);
    // Still listed by a's head, but no longer part of a snake.
    EXPECT_EQ(listed->getPlayer(), nullptr);
    EXPECT_FALSE(GameNode::checkBallCollision(a->getHead(), a->getRadius(), listed));
}

/// Every head and segment position, mass and pellet count after `frames`
/// frames of four computer snakes (one in hyperspeed, so that it burns,
/// drops and shrinks), stepped one by one or, on every frame where all of
/// them may, side by side.
struct SnakesAfter {
    // One flat list: for each snake its mass, head x and y, then x, y and scale of each segment;
    // the pellet count comes last.
    std::vector<float> values;
    int sideBySideFrames = 0;
};

SnakesAfter stepFourSnakes(bool sideBySide, int frames) {
    // Seeded before the world is made, so both runs draw the same numbers from the start on.
    eng::seedRandomSources(11);
    World w;
    std::vector<PlayerNode*> snakes;
    // The masses are 200, 350, 500 and 650; the third snake, at 500, is the one that boosts.
    for (int i = 0; i < 4; ++i) snakes.push_back(w.addEnemy(200.0 + 150.0 * i));
    snakes[2]->hyperspeed();
    SnakesAfter after;
    for (int frame = 0; frame < frames; ++frame) {
        // Asked anew each frame, since one snake whose next step reaches beyond itself sends the
        // whole group back to stepping one by one.
        const bool ownOnly = std::all_of(snakes.begin(), snakes.end(),
                                         [](const PlayerNode* s) { return s->isNextStepOwnOnly(); });
        if (sideBySide && ownOnly) {
            PlayerNode::updateSideBySide(snakes, 1.0f / 60.0f);
            ++after.sideBySideFrames;
        } else {
            for (PlayerNode* snake : snakes) snake->update(1.0f / 60.0f);
        }
    }
    for (const PlayerNode* snake : snakes) {
        after.values.push_back(static_cast<float>(snake->getMass()));
        after.values.push_back(snake->getHead()->getPositionX());
        after.values.push_back(snake->getHead()->getPositionY());
        for (const BodyBallNode* segment : snake->getBody()) {
            after.values.push_back(segment->getPositionX());
            after.values.push_back(segment->getPositionY());
            after.values.push_back(segment->getSprite()->getScale());
        }
    }
    after.values.push_back(static_cast<float>(w.world->getPins().size()));
    return after;
}

TEST(PlayerNodeSideBySideTest, SnakesSteppedSideBySideEndExactlyWhereStepsOneByOneEnd) {
    SnakesEnvironment env;
    const SnakesAfter alone = stepFourSnakes(false, 240);
    const SnakesAfter together = stepFourSnakes(true, 240);
    // Without enough frames taken side by side, both runs would be the same loop and their
    // equality would prove nothing.
    EXPECT_GT(together.sideBySideFrames, 20);
    // Stops here on a different segment or snake count, as the loop would otherwise read past the
    // shorter list.
    ASSERT_EQ(alone.values.size(), together.values.size());
    // Compared exactly, with no tolerance: the order of stepping may not change even the last bit.
    for (std::size_t i = 0; i < alone.values.size(); ++i) EXPECT_EQ(alone.values[i], together.values[i]) << i;
}

}  // namespace
