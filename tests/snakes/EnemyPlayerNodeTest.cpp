#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "SnakesTestSupport.h"
#include "engine/core/RandomSources.h"
#include "engine/core/SharedRandom.h"
#include "snakes/EnemyPlayerNode.h"

namespace {

using snakes_test::layOut;
using snakes_test::SnakesEnvironment;
using snakes_test::World;

class EnemyPlayerNodeTest : public ::testing::Test {
protected:
    /// A snake that will not start wandering in its next five decisions.
    EnemyPlayerNode* calmSnake(eng::Point2 head) const {
        // A fixed heading, a decision count of zero and no wander time left keep random wandering
        // out of the forces under test.
        EnemyPlayerNode* snake = w.addEnemy();
        layOut(snake, head, {1.0f, 0.0f});
        snake->setDecisionCount(0);
        snake->setWanderTime(0.0f);
        return snake;
    }

    SnakesEnvironment env;
    World w;
};

TEST_F(EnemyPlayerNodeTest, ANewcomerTakesNoNameAPlayerCarriesWhileOneIsFree) {
    // The test list holds two names: the user plays under the first.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        eng::seedRandomSources(seed);
        w.user()->setName("Alpha");
        const EnemyPlayerNode* first = w.addEnemy();
        EXPECT_EQ(first->getName(), "Beta") << seed;
        // With every name taken one has to repeat.
        const EnemyPlayerNode* second = w.addEnemy();
        EXPECT_TRUE(second->getName() == "Alpha" || second->getName() == "Beta") << seed;
        w.world->reset();
    }
}

TEST_F(EnemyPlayerNodeTest, AloneItKeepsItsHeadingWithASmallSwing) {
    EnemyPlayerNode* snake = calmSnake({2000.0f, 3000.0f});
    snake->setTargetPoint({100.0f, 0.0f});
    for (int i = 0; i < 5; ++i) {
        // Each decision is compared with the one before it, not with the start: the limit of 20
        // degrees is per decision, and several swings may add up.
        const eng::Point2 before = snake->getTargetPoint();
        snake->makeDecision();
        const eng::Point2 after = snake->getTargetPoint();
        EXPECT_NEAR(after.length(), before.length(), 1e-3f);
        const float swing =
            std::atan2(before.x * after.y - before.y * after.x, before.dot(after)) * 57.29578f;
        EXPECT_LE(std::fabs(swing), 20.0f + 1e-3f);
    }
    // With no heading at all it picks a direction of length 100.
    snake->setTargetPoint({});
    snake->makeDecision();
    EXPECT_NEAR(snake->getTargetPoint().length(), 100.0f, 1e-3f);
}

TEST_F(EnemyPlayerNodeTest, BordersPushBack) {
    struct Case {
        eng::Point2 head;
        eng::Point2 push;  // expected sign of the push on each axis (0: only the random swing)
    };
    // The heads sit 10 units from a border, inside its margin. The corner case is pushed on both
    // axes at once, so one border must not cancel the other.
    const Case cases[] = {
        {{10.0f, 3000.0f}, {1.0f, 0.0f}},    {{4490.0f, 3000.0f}, {-1.0f, 0.0f}},
        {{2000.0f, 5990.0f}, {0.0f, -1.0f}}, {{2000.0f, 10.0f}, {0.0f, 1.0f}},
        {{10.0f, 10.0f}, {1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        EnemyPlayerNode* snake = calmSnake(c.head);
        snake->setTargetPoint({});
        snake->makeDecision();
        const eng::Point2 t = snake->getTargetPoint();
        if (c.push.x != 0.0f) {
            EXPECT_GT(t.x * c.push.x, 0.0f) << c.head.x << "," << c.head.y;
        }
        if (c.push.y != 0.0f) {
            EXPECT_GT(t.y * c.push.y, 0.0f) << c.head.x << "," << c.head.y;
        }
    }
    // Ten units from the left border: m x 35 / 45 to the right, m being 30 for a snake with no other pull.
    EnemyPlayerNode* snake = calmSnake({10.0f, 3000.0f});
    snake->makeDecision();
    // The push grows with depth into the 45 unit margin: 45 - 10 = 35, so 30 x 35 / 45 = 23.33.
    // The sideways swing is at most a tenth of that, 2.33.
    EXPECT_NEAR(snake->getTargetPoint().x, 30.0f * 35.0f / 45.0f, 1e-4f);
    EXPECT_LE(std::fabs(snake->getTargetPoint().y), 3.0f * 35.0f / 45.0f);
}

TEST_F(EnemyPlayerNodeTest, TouchingBodiesPushAway) {
    EnemyPlayerNode* snake = calmSnake({2000.0f, 3000.0f});
    EnemyPlayerNode* other = w.addEnemy();
    // The other body runs along x = 2025, overlapping the head: it always counts.
    layOut(other, {2025.0f, 3100.0f}, {0.0f, 1.0f});
    // Shifts the segments down past their own head, beside the tested snake. At 25 units to the
    // right they are closer than two radii of 15.05, which makes 30.1.
    for (BodyBallNode* b : other->getBody()) b->placeAt({2025.0f, b->getPositionY() - 100.0f});
    snake->updateNearObjects();
    ASSERT_FALSE(snake->getHead()->getNearBalls().empty());
    snake->makeDecision();
    // The limit is far beyond the usual target length of 100, so a touching body outweighs every
    // gentler pull.
    EXPECT_LT(snake->getTargetPoint().x, -1000.0f);
}

TEST_F(EnemyPlayerNodeTest, EveryListedBodyCostsADrawAndPushesAsItsDrawSays) {
    // Each listed body costs one draw, in list order, and pushes when its gap
    // over the reach is within its draw's share of the reach. The bodies are
    // laid out from the draws to come: most just inside or just outside what
    // their own draw allows (the largest draws put them next to the farthest
    // any draw allows), a few far past it.
    for (const float strength : {0.1f, 0.45f, 0.9f}) {
        EnemyPlayerNode* snake = calmSnake({2000.0f, 3000.0f});
        snake->setStrength(strength);
        const float q = strength / EnemyPlayerNode::MAX_STRENGTH;
        const float reach = 180.0f * q;
        const float share = 0.8f + 0.4f * (1.0f - q);
        EnemyPlayerNode* other = w.addEnemy(400.0);
        other->getHead()->placeAt({2000.0f, 3900.0f});
        const auto& body = other->getBody();
        ASSERT_GE(body.size(), 30u);
        const eng::Point2 h = snake->getHead()->getPosition();
        const auto radii = static_cast<float>(snake->getRadius() + other->getRadius());

        eng::SharedRandom::seed(40);
        int pushes = 0;
        for (std::size_t i = 0; i < body.size(); ++i) {
            const float u = eng::randomReal(0.0f, 1.0f);
            const float inside = i % 3 == 0 ? 1.0f - 1e-4f : 1.0f + 1e-4f;
            const float gap = i % 5 == 4 ? 3.0f * share * reach + 50.0f : share * reach * u * inside;
            pushes += (i % 5 != 4 && i % 3 == 0 && gap > 1.0f) ? 1 : 0;
            const float angle = 0.4f * static_cast<float>(i);
            body[i]->placeAt(h + eng::Point2{std::cos(angle), std::sin(angle)} * (gap + radii));
        }
        snake->updateNearObjects();
        ASSERT_EQ(snake->getHead()->getNearBalls().size(), body.size()) << strength;

        eng::SharedRandom::seed(40);
        eng::Point2 away;
        int pushed = 0;
        for (BodyBallNode* ball : snake->getHead()->getNearBalls()) {
            const eng::Point2 v = ball->getPosition() - h;
            const float gap =
                v.length() - static_cast<float>(snake->getRadius()) - static_cast<float>(other->getRadius());
            const float u = eng::randomReal(0.0f, 1.0f);
            if (gap / reach <= u * share) {
                const double g = static_cast<double>(std::max(gap, 10.0f)) / 50.0;
                away += v.normalized() * static_cast<float>(1.0 / (g * g) * 100.0);
                ++pushed;
            }
        }
        const std::uint32_t following = eng::SharedRandom::next();
        EXPECT_GE(pushed, pushes) << strength;

        eng::SharedRandom::seed(40);
        snake->makeDecision();
        const auto gain = static_cast<float>(static_cast<double>(q) * 3.0 + 7.0);
        EXPECT_EQ(snake->getTargetPoint(), -away * gain) << strength;
        EXPECT_EQ(eng::SharedRandom::next(), following) << strength;
        w.world->reset();
    }
}

TEST_F(EnemyPlayerNodeTest, TheHiddenUsersBodyIsIgnoredOutsideAGame) {
    EnemyPlayerNode* snake = calmSnake({2000.0f, 3000.0f});
    w.startPlaying();
    layOut(w.user(), {2025.0f, 3050.0f}, {0.0f, 1.0f});
    snake->updateNearObjects();
    ASSERT_FALSE(snake->getHead()->getNearBalls().empty());
    w.layer->setState(GameLayerBase::kStateHome);
    snake->setTargetPoint({100.0f, 0.0f});
    snake->makeDecision();
    // Only the small swing: no push from the listed body.
    EXPECT_GT(snake->getTargetPoint().x, 90.0f);
}

TEST_F(EnemyPlayerNodeTest, DroppedPelletsPullOrdinaryOnesDoNot) {
    struct Case {
        int type;
        bool pulls;
    };
    float x = 1000.0f;
    for (const Case& c : {Case{PinNode::kTypeDeadSnake, true}, Case{PinNode::kTypeFood, false},
                          Case{PinNode::kTypeHyperspeed, false}}) {
        x += 1000.0f;  // far from the snakes of the other cases
        EnemyPlayerNode* snake = calmSnake({x, 3000.0f});
        PinNode* pin = PinNode::createWithNodeGameLayer(nullptr, w.layer.get(), {x, 3100.0f}, c.type);
        w.world->didSpawnPins({pin}, false, c.type == PinNode::kTypeDeadSnake ? c.type : PinNode::kTypeFood);
        snake->updateNearObjects();
        snake->setTargetPoint({});
        snake->makeDecision();
        if (c.pulls) {
            // 100 units away: weight 25, times the small snake's 0.2.
            EXPECT_NEAR(snake->getTargetPoint().y, 5.0f, 1e-4f);
            EXPECT_NEAR(snake->getTargetPoint().x, 0.0f, 1e-4f);
        } else {
            EXPECT_NEAR(snake->getTargetPoint().length(), 100.0f, 1e-3f);
        }
    }
}

TEST_F(EnemyPlayerNodeTest, WanderingLastsFifteenDecisionsForTheBoldest) {
    EnemyPlayerNode* snake = calmSnake({2000.0f, 3000.0f});
    snake->setStrength(EnemyPlayerNode::MAX_STRENGTH);
    // The ratio is 1 for the strongest snake, giving the full 90. Spent over fifteen decisions,
    // that is 6 for each. No update runs here, so makeDecision itself must use the time up.
    snake->setWanderTime(EnemyPlayerNode::MAX_STRENGTH / EnemyPlayerNode::MAX_STRENGTH * 90.0f);
    int decisions = 0;
    while (snake->getWanderTime() > 0.0f) {
        snake->makeDecision();
        ++decisions;
    }
    EXPECT_EQ(decisions, 15);
}

TEST_F(EnemyPlayerNodeTest, DecidesEveryFiveToTenFrames) {
    EnemyPlayerNode* snake = calmSnake({2000.0f, 3000.0f});
    std::set<int> intervals;
    // At no more than ten frames per decision, 600 updates hold at least sixty draws, enough to
    // expect the longest countdown of 10 to turn up. Zero is never seen, as the countdown is
    // renewed within the same update.
    for (int i = 0; i < 600; ++i) {
        snake->update(1.0f / 60.0f);
        ASSERT_LE(snake->getDecisionCountdown(), 10);
        ASSERT_GE(snake->getDecisionCountdown(), 1);
        intervals.insert(snake->getDecisionCountdown());
    }
    EXPECT_EQ(*intervals.rbegin(), 10);
    EXPECT_GE(*intervals.begin(), 1);
    // Strength is drawn once from [0.1, 0.9).
    EXPECT_GE(snake->getStrength(), 0.1f);
    EXPECT_LT(snake->getStrength(), 0.9f);
}

TEST_F(EnemyPlayerNodeTest, PlacedAwayFromTheUsersBody) {
    w.startPlaying();
    // The user lies across the middle of the field, inside the area where enemies appear, so a
    // random spot can really fall too close.
    layOut(w.user(), {2250.0f, 3000.0f}, {1.0f, 0.0f});
    for (int i = 0; i < 20; ++i) {
        EnemyPlayerNode* snake = w.addEnemy();
        for (BodyBallNode* b : w.user()->getBody()) {
            EXPECT_GE(snake->getHead()->getPosition().distance(b->getPosition()), 215.05f - 1e-3f);
        }
        const eng::Point2 h = snake->getHead()->getPosition();
        // The area is the middle of the field, from 20 to 80 percent of each side: 900 to 3600 of
        // 4500, and 1200 to 4800 of 6000.
        EXPECT_GE(h.x, 900.0f);
        EXPECT_LT(h.x, 3600.0f);
        EXPECT_GE(h.y, 1200.0f);
        EXPECT_LT(h.y, 4800.0f);
    }
}

}  // namespace
