/*
 * Checks pellets from creation to removal: what the type decides, which batches hold the sprites,
 * and the two ways to go. remove(false) detaches the body at once, while remove(true) lets
 * update() slide the pellet to its target first.
 */
#include <gtest/gtest.h>

#include "SnakesTestSupport.h"
#include "snakes/PinNode.h"

namespace {

using snakes_test::SnakesEnvironment;
using snakes_test::World;

class PinNodeTest : public ::testing::Test {
protected:
    SnakesEnvironment env;
    World w;
};

TEST_F(PinNodeTest, TypesDecideMassScaleAndCore) {
    struct Case {
        int type;
        long long mass;
        float minScale, maxScale;
        bool core;
    };
    const Case cases[] = {{1, 7, 0.3f, 0.4f, false}, {2, 12, 0.6f, 0.8f, true}, {3, 3, 0.2f, 0.3f, false}};
    for (const auto& c : cases) {
        // Twenty pellets per type, as the scale may fall anywhere in its half-open range.
        for (int i = 0; i < 20; ++i) {
            // The reference keeps the pellet alive after remove(), when its body is still read.
            eng::RefPtr<PinNode> pin(
                PinNode::createWithNodeGameLayer(nullptr, w.layer.get(), {5.0f, 6.0f}, c.type));
            EXPECT_EQ(pin->getMass(), c.mass);
            EXPECT_GE(pin->getPinScale(), c.minScale);
            EXPECT_LT(pin->getPinScale(), c.maxScale);
            EXPECT_EQ(pin->getCore() != nullptr, c.core);
            EXPECT_EQ(pin->getBody()->getParent(), w.world->getPinBatch());
            if (pin->getCore()) {
                EXPECT_EQ(pin->getCore()->getParent(), w.world->getPinCoreBatch());
            }
            EXPECT_EQ(pin->getOrigin(), (eng::Point2{5.0f, 6.0f}));
            pin->remove(false);
            EXPECT_EQ(pin->getBody()->getParent(), nullptr);
        }
    }
}

TEST_F(PinNodeTest, EatenPelletSlidesIntoTheMouth) {
    PinNode* pin = PinNode::createWithNodeGameLayer(nullptr, w.layer.get(), {100.0f, 100.0f}, 2);
    eng::RefPtr<PinNode> keep(pin);
    pin->setTargetPoint({140.0f, 100.0f});
    pin->remove(true);
    EXPECT_TRUE(pin->isBeingEaten());
    // Each frame covers 5 of the 40 units. After seven frames the pellet is at 135 with body and
    // core still attached and moving along; the eighth frame removes both.
    for (int step = 1; step <= 7; ++step) {
        pin->update(1.0f / 60.0f);
        EXPECT_NEAR(pin->getPositionX(), 100.0f + 5.0f * static_cast<float>(step), 1e-3f);
        EXPECT_EQ(pin->getBody()->getPosition(), pin->getPosition());
        EXPECT_EQ(pin->getCore()->getPosition(), pin->getPosition());
        ASSERT_NE(pin->getBody()->getParent(), nullptr) << step;
    }
    pin->update(1.0f / 60.0f);  // 5 units left: gone
    EXPECT_EQ(pin->getBody()->getParent(), nullptr);
    EXPECT_EQ(pin->getCore()->getParent(), nullptr);
}

}  // namespace
