/*
 * Checks how the user's snake is reset and where and in what direction it starts. Computer snakes
 * are laid out by hand to make the field open, threatened or crowded, and the chosen head position
 * is then measured against them. Two tests repeat the random draws themselves: they seed the
 * source, work out the expected place, seed it again with the same number and let the snake
 * choose, so both the place and the count of draws taken must match.
 */
#include <gtest/gtest.h>

#include "SnakesTestSupport.h"
#include "engine/core/RandomSources.h"
#include "engine/core/SharedRandom.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/StartThreat.h"

namespace {

using snakes_test::layOut;
using snakes_test::SnakesEnvironment;
using snakes_test::World;

class LocalPlayerNodeTest : public ::testing::Test {
protected:
    SnakesEnvironment env;
    World w;
};

TEST_F(LocalPlayerNodeTest, ResetMakesAFreshSnake) {
    LocalPlayerNode* user = w.user();
    EXPECT_EQ(user->getName(), "You");
    // Grown and boosting, the snake differs from a fresh one in mass, length and boost, so the
    // reset has something to undo or to leave.
    user->addMass(900.0, false);
    user->hyperspeed();
    ASSERT_GT(user->getBallsCount(), 8);
    user->reset();
    EXPECT_DOUBLE_EQ(user->getMass(), 10.0);
    EXPECT_EQ(user->getBallsCount(), 8);
    EXPECT_EQ(user->getSegmentsCreated(), 7);
    // Segments come back at full size for radius 15.05 and the boost is left as it was.
    const float full =
        static_cast<float>(15.05 * 2.5 / (1.25 * static_cast<double>(snakes_test::kFrameWidth)));
    // 15.05 * 2.5 / 1.25 = 30.1, twice the radius, so a segment's scale is its diameter over the
    // frame width.
    EXPECT_FLOAT_EQ(user->getBody().front()->getSprite()->getScale(), full);
    EXPECT_TRUE(user->isHyperspeed());
    // The active skin's only colour.
    EXPECT_EQ(user->getColor(), (eng::RGB8{200, 10, 10}));
}

TEST_F(LocalPlayerNodeTest, PlacedAwayFromComputerSnakes) {
    EnemyPlayerNode* enemy = w.addEnemy(3000.0);
    layOut(enemy, {2250.0f, 3000.0f}, {1.0f, 0.0f});
    for (int i = 0; i < 20; ++i) {
        w.user()->setRandomPosition(0);
        const eng::Point2 h = w.user()->getHead()->getPosition();
        for (BodyBallNode* b : enemy->getBody()) EXPECT_GE(h.distance(b->getPosition()), 230.0f - 1e-3f);
    }
}

TEST_F(LocalPlayerNodeTest, PlacedOutOfEverySnakesReachForThreeSeconds) {
    EnemyPlayerNode* enemy = w.addEnemy(500.0);
    layOut(enemy, {2250.0f, 3000.0f}, {1.0f, 0.0f});
    // Both radii plus three seconds at 180 units a second, which is 540 units beyond touching.
    const double reach = enemy->getRadius() + w.user()->getRadius() + 3.0 * 180.0;
    for (int i = 0; i < 20; ++i) {
        w.user()->setRandomPosition(0);
        const eng::Point2 h = w.user()->getHead()->getPosition();
        EXPECT_GE(h.distance(enemy->getHead()->getPosition()), reach - 1e-3);
        for (BodyBallNode* b : enemy->getBody()) EXPECT_GE(h.distance(b->getPosition()), reach - 1e-3);
    }
}

TEST_F(LocalPlayerNodeTest, AFirstDrawOutOfReachIsKeptAsDrawn) {
    // The only snake stands in a corner, far from the middle.
    layOut(w.addEnemy(10.0), {100.0f, 100.0f}, {-1.0f, 0.0f});
    eng::seedRandomSources(3);
    const double u = eng::randomReal(0.0, 1.0);
    const double v = eng::randomReal(0.0, 1.0);
    // The third value is kept to tell how many were drawn: a redraw would take two more and the
    // last check would fail.
    const double next = eng::randomReal(0.0, 1.0);
    // The middle spans x 900 to 3600 and y 1200 to 4800; u = v = 0.5 gives (2250, 3000).
    const eng::Point2 drawn{static_cast<float>(900.0 + 2700.0 * u), static_cast<float>(1200.0 + 3600.0 * v)};
    ASSERT_GT(StartThreat::framesToReach(*w.world, drawn, w.user()->getRadius()), StartThreat::kClearFrames);

    eng::seedRandomSources(3);
    w.user()->setRandomPosition(0);
    EXPECT_EQ(w.user()->getHead()->getPosition(), drawn);
    EXPECT_EQ(eng::randomReal(0.0, 1.0), next);
}

TEST_F(LocalPlayerNodeTest, CrowdedMiddleEndsAfterAHundredRedrawsAtTheLeastThreatenedDraw) {
    // Bodies every 300 units over the whole middle: no place out of reach.
    EnemyPlayerNode* enemy = w.addEnemy(30000.0);
    std::size_t i = 0;
    for (float x = 900.0f; x <= 3600.0f && i < enemy->getBody().size(); x += 300.0f) {
        for (float y = 1200.0f; y <= 4800.0f && i < enemy->getBody().size(); y += 300.0f) {
            enemy->getBody()[i++]->placeAt({x, y});
        }
    }
    // Ten columns by thirteen rows are 130 places; a shorter body would end the loops early and
    // leave gaps.
    ASSERT_GE(enemy->getBody().size(), 130u);
    const double radius = w.user()->getRadius();
    eng::seedRandomSources(9);
    eng::Point2 best;
    double bestFrames = 0.0;
    for (int draw = 0; draw < 101; ++draw) {
        const double u = eng::randomReal(0.0, 1.0);
        const double v = eng::randomReal(0.0, 1.0);
        const eng::Point2 p{static_cast<float>(900.0 + 2700.0 * u), static_cast<float>(1200.0 + 3600.0 * v)};
        const double frames = StartThreat::framesToReach(*w.world, p, radius);
        // A clear place would end the search early and put the two random sequences out of step.
        ASSERT_LT(frames, StartThreat::kClearFrames);
        // The strict comparison keeps the earlier of two equal draws.
        if (draw == 0 || frames > bestFrames) {
            best = p;
            bestFrames = frames;
        }
    }
    const double next = eng::randomReal(0.0, 1.0);

    eng::seedRandomSources(9);
    w.user()->setRandomPosition(0);
    EXPECT_EQ(w.user()->getHead()->getPosition(), best);
    EXPECT_EQ(eng::randomReal(0.0, 1.0), next);
    // The body follows the head to its new place.
    EXPECT_LT(w.user()->getBody().front()->getPosition().distance(best), 3.0f * static_cast<float>(radius));
}

TEST_F(LocalPlayerNodeTest, StartDirectionIsInTheUnitSquare) {
    for (int i = 0; i < 50; ++i) {
        w.user()->setStartDirection();
        const eng::Point2 t = w.user()->getTargetPoint();
        EXPECT_GE(t.x, -1.0f);
        EXPECT_LT(t.x, 1.0f);
        EXPECT_GE(t.y, -1.0f);
        EXPECT_LT(t.y, 1.0f);
    }
}

}  // namespace
