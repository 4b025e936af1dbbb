/*
 * Drives snakes through a test world and checks how the balls of a snake move, follow one another,
 * draw and hide. The movement tests place a head, give it a heading and a target, then run one
 * position update or a number of player frames. The drawing tests also visit the world with a
 * recording renderer, because a segment's sprite is turned while it is drawn and not while it
 * moves. Positions are in world units with y growing upwards, and the border cases put the right
 * edge at x = 4500.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SnakesTestSupport.h"
#include "engine/render/RecordingRenderer.h"
#include "snakes/BallNode.h"

namespace {

using snakes_test::SnakesEnvironment;
using snakes_test::World;

class BallNodeTest : public ::testing::Test {
protected:
    // Declared before the world, so the environment is built first and destroyed last. GoogleTest
    // makes a new fixture for each test, so no snakes carry over between tests.
    SnakesEnvironment env;
    World w;
};

// Signed angle in degrees from a to b, positive anticlockwise: the cross product over the dot
// product, so neither vector needs unit length. From (1, 0) to (0, 1) the cross is 1 and the dot
// 0, which gives 90.
float angleBetween(eng::Point2 a, eng::Point2 b) {
    return std::atan2(a.x * b.y - a.y * b.x, a.dot(b)) * 57.29578f;
}

TEST_F(BallNodeTest, HeadTurnsAtMostOneStepPerFrame) {
    struct Case {
        eng::Point2 direction;
        eng::Point2 target;
        float turn;  // expected signed change of heading, degrees
    };
    // About 6.64 degrees. The fourth case needs only atan(0.05) = 2.86 degrees, less than a step,
    // so the head must land on the target without overshooting.
    const float step = 100.0f / 15.05f;
    const Case cases[] = {
        {{1.0f, 0.0f}, {0.0f, 1.0f}, step},      // 90 degrees left: one step left
        {{1.0f, 0.0f}, {0.0f, -1.0f}, -step},    // 90 degrees right: one step right
        {{1.0f, 0.0f}, {-1.0f, 0.0f}, step},     // straight back: one step, by the angle's sign
        {{1.0f, 0.0f}, {1.0f, 0.05f}, 2.8624f},  // within one step: straight onto the target
    };
    for (const auto& c : cases) {
        // A new snake for each case keeps the heading and target of the previous one out of the
        // result.
        EnemyPlayerNode* snake = w.addEnemy();
        HeadBallNode* head = snake->getHead();
        head->placeAt({2000.0f, 3000.0f});
        head->setDirection(c.direction);
        snake->setTargetPoint(c.target);
        head->updatePosition();
        EXPECT_NEAR(angleBetween(c.direction, head->getDirection()), c.turn, 1e-3f)
            << c.target.x << "," << c.target.y;
        EXPECT_NEAR(head->getSpeed(), 3.0f, 1e-5f);
    }
}

TEST_F(BallNodeTest, AHeadOnItsTargetTakesTheTargetsHeadingToTheSignOfItsZeros) {
    // Value-equal headings whose zeros differ in sign: the angle between them
    // is zero and the head takes the target's heading, bits and all.
    struct Case {
        eng::Point2 direction;
        eng::Point2 target;
    };
    for (const Case& c : {Case{{1.0f, -0.0f}, {100.0f, 0.0f}}, Case{{-0.0f, 1.0f}, {0.0f, 7.0f}},
                          Case{{1.0f, 0.0f}, {100.0f, -0.0f}}}) {
        EnemyPlayerNode* snake = w.addEnemy();
        HeadBallNode* head = snake->getHead();
        head->placeAt({2000.0f, 3000.0f});
        head->setDirection(c.direction);
        snake->setTargetPoint(c.target);
        head->updatePosition();
        const eng::Point2 t = c.target.normalized();
        // Float equality takes -0.0 and 0.0 as the same, so comparing values cannot reveal a wrong
        // zero; the sign bits have to be compared separately.
        EXPECT_EQ(std::signbit(head->getDirection().x), std::signbit(t.x))
            << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(std::signbit(head->getDirection().y), std::signbit(t.y))
            << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(head->getDirection(), t);
    }
}

TEST_F(BallNodeTest, HeadSlidesAlongTheBorder) {
    struct Case {
        eng::Point2 position;
        eng::Point2 direction;
        eng::Point2 expected;
    };
    // Makes (d, d) a unit vector, so a diagonal step of 3 units moves about 2.12 along each axis.
    // From x = 4499 that would reach 4501.12, past the border: x stays at 4499, not clamped to
    // 4500, while y still advances to 3002.12.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{4499.0f, 3000.0f}, {1.0f, 0.0f}, {4499.0f, 3000.0f}},
        {{4499.0f, 3000.0f}, {d, d}, {4499.0f, 3000.0f + 3.0f * d}},
        {{1.0f, 3000.0f}, {-d, d}, {1.0f, 3000.0f + 3.0f * d}},
        {{2000.0f, 5999.0f}, {d, d}, {2000.0f + 3.0f * d, 5999.0f}},
        {{2000.0f, 1.0f}, {0.0f, -1.0f}, {2000.0f, 1.0f}},
        // Landing exactly on the border is still inside.
        {{4497.0f, 3000.0f}, {1.0f, 0.0f}, {4500.0f, 3000.0f}},
    };
    for (const auto& c : cases) {
        EnemyPlayerNode* snake = w.addEnemy();
        HeadBallNode* head = snake->getHead();
        head->placeAt(c.position);
        head->setDirection(c.direction);
        // Aiming along the current heading rules out a turn, so only the border can alter the
        // step.
        snake->setTargetPoint(c.direction);
        head->updatePosition();
        EXPECT_NEAR(head->getPositionX(), c.expected.x, 1e-3f) << c.position.x << "," << c.position.y;
        EXPECT_NEAR(head->getPositionY(), c.expected.y, 1e-3f) << c.position.x << "," << c.position.y;
    }
}

TEST_F(BallNodeTest, BodyFollowsAtPointEightRadius) {
    EnemyPlayerNode* snake = w.addEnemy();
    snakes_test::layOut(snake, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    snake->getHead()->setDirection({1.0f, 0.0f});
    snake->setTargetPoint({1.0f, 0.0f});
    // The qualified call is not dispatched virtually, so an override in the enemy class cannot run
    // and pick another target.
    for (int i = 0; i < 30; ++i) snake->PlayerNode::update(1.0f / 60.0f);  // no AI
    BallNode* leader = snake->getHead();
    for (BodyBallNode* segment : snake->getBody()) {
        // Each gap is measured to the ball directly ahead, not to the head. The expected 12.04 is
        // 0.8 times 15.05, the same 15.05 that divides the turn step in the first test.
        EXPECT_NEAR(leader->getPosition().distance(segment->getPosition()), 12.04f, 1e-2f);
        EXPECT_NEAR(segment->getPositionY(), 3000.0f, 1e-3f);
        leader = segment;
    }
}

// The follow step leaves the turn of a segment's sprite to the drawing: a
// drawn segment faces its leader as of its last visible step, and a hidden
// one keeps the turn it had until it is shown again.
TEST_F(BallNodeTest, DrawnSegmentsFaceTheirLeaderAsOfTheirLastVisibleStep) {
    EnemyPlayerNode* snake = w.addEnemy();
    snakes_test::layOut(snake, {2000.0f, 3000.0f}, {0.0f, 1.0f});
    snake->getHead()->setDirection({0.0f, 1.0f});
    snake->setTargetPoint({0.0f, 1.0f});
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) snake->PlayerNode::update(1.0f / 60.0f);  // no AI
    };
    eng::RecordingRenderer renderer;
    const auto draw = [&] { w.world->visit(renderer, eng::AffineTransform::identity()); };
    const std::size_t length = snake->getBody().size();
    // Both halves need segments, or the checks on hidden and visible ones would pass without
    // testing anything.
    ASSERT_GT(length, 3u);

    step(30);
    draw();
    for (const BodyBallNode* segment : snake->getBody())
        EXPECT_NEAR(segment->getSprite()->getRotation(), -90.0f, 1e-3f);

    // The tail half hides, then the snake heads along +x until it is straight.
    for (std::size_t i = length / 2; i < length; ++i) snake->getBody()[i]->hide();
    snake->getHead()->setDirection({1.0f, 0.0f});
    snake->setTargetPoint({1.0f, 0.0f});
    // At 6.64 degrees a step the head comes round by 90 in about 14 steps; the remaining frames
    // let the body straighten out behind it.
    step(200);
    draw();
    for (std::size_t i = 0; i < length; ++i) {
        // Rotation 0 faces +x and -90 faces +y. With 8 segments, 0 to 3 have turned to 0 while 4
        // to 7 still hold -90 from the first draw.
        const float expected = i < length / 2 ? 0.0f : -90.0f;
        EXPECT_NEAR(snake->getBody()[i]->getSprite()->getRotation(), expected, 1e-3f) << i;
    }
    for (std::size_t i = length / 2; i < length; ++i) snake->getBody()[i]->show();
    // No step runs between showing and drawing, so this draw alone must bring the stale sprites
    // round to 0.
    draw();
    for (const BodyBallNode* segment : snake->getBody())
        EXPECT_NEAR(segment->getSprite()->getRotation(), 0.0f, 1e-2f);
}

TEST_F(BallNodeTest, PatternRepeatsAlongTheBody) {
    EnemyPlayerNode* snake = w.addEnemy();
    snake->setSkin(GameData::getInstance()->getSkinData("skin002", true));
    for (BodyBallNode* segment : snake->getBody()) segment->applySkin();
    for (std::size_t i = 0; i < snake->getBody().size(); ++i) {
        const BodyBallNode* segment = snake->getBody()[i];
        EXPECT_EQ(segment->getPatternIndex(), static_cast<int>(i));
        // The expected red value cycles 1, 2, 3 along the body, so segment 4 gets 4 % 3 + 1 = 2.
        EXPECT_EQ(segment->getSprite()->getColor().r, static_cast<std::uint8_t>(i % 3 + 1)) << i;
    }
}

TEST_F(BallNodeTest, EachSegmentDrawsUnderTheOneInFront) {
    EnemyPlayerNode* snake = w.addEnemy();
    int z = snake->getHead()->getSprite()->getLocalZOrder();
    for (BodyBallNode* segment : snake->getBody()) {
        EXPECT_EQ(segment->getSprite()->getLocalZOrder(), z - 1);
        z = segment->getSprite()->getLocalZOrder();
    }
    // A later snake draws above every segment of an earlier one.
    EnemyPlayerNode* later = w.addEnemy();
    // Order falls by one per segment, so the later snake's last segment is its lowest and the
    // earlier head its highest; comparing these two covers both whole snakes.
    EXPECT_GT(later->getBody().back()->getSprite()->getLocalZOrder(),
              snake->getHead()->getSprite()->getLocalZOrder());
}

TEST_F(BallNodeTest, HiddenSnakeHidesEverySegmentAndNewOnesStartHidden) {
    LocalPlayerNode* user = w.user();
    w.startPlaying();
    user->hide();
    EXPECT_FALSE(user->getHead()->isVisible());
    for (BodyBallNode* segment : user->getBody()) EXPECT_FALSE(segment->getSprite()->isVisible());
    user->addMass(100.0, false);
    // The snake must have grown, or the next loop would meet no segment created while it was
    // hidden.
    ASSERT_GT(user->getBallsCount(), 8);
    for (BodyBallNode* segment : user->getBody()) EXPECT_FALSE(segment->isVisible());
    user->show();
    for (BodyBallNode* segment : user->getBody()) EXPECT_TRUE(segment->getSprite()->isVisible());
}

TEST_F(BallNodeTest, BorderTests) {
    struct Case {
        eng::Point2 position;
        bool left, right, top, bottom;
    };
    // The side margins are 45 wide and exclusive: 44.9 is near, 45.0 is not, and on the right 4500
    // - 45 = 4455 puts 4455.1 inside. Top and bottom are probed around a margin of 60, and top
    // means large y. The last case shows that a corner sets two flags at once.
    const Case cases[] = {
        {{44.9f, 3000.0f}, true, false, false, false},   {{45.0f, 3000.0f}, false, false, false, false},
        {{4455.1f, 3000.0f}, false, true, false, false}, {{2000.0f, 5940.1f}, false, false, true, false},
        {{2000.0f, 59.9f}, false, false, false, true},   {{10.0f, 10.0f}, true, false, false, true},
    };
    EnemyPlayerNode* snake = w.addEnemy();
    HeadBallNode* head = snake->getHead();
    for (const auto& c : cases) {
        head->placeAt(c.position);
        EXPECT_EQ(head->isNearLeftBorder(), c.left) << c.position.x << "," << c.position.y;
        EXPECT_EQ(head->isNearRightBorder(), c.right) << c.position.x << "," << c.position.y;
        EXPECT_EQ(head->isNearTopBorder(), c.top) << c.position.x << "," << c.position.y;
        EXPECT_EQ(head->isNearBottomBorder(), c.bottom) << c.position.x << "," << c.position.y;
    }
}

}  // namespace
