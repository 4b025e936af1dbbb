/*
 * Puts a joypad on a bare parent node, feeds it touches around a centre and checks the knob offset
 * and direction that result. The pad is activated at a position, moved, and finally deactivated,
 * which must clear its direction and centre.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "framework/JoypadNode.h"

namespace {

TEST(JoypadNodeTest, TheKnobFollowsTheFingerUpToItsTravel) {
    struct Case {
        eng::Point2 touch;  // relative to the centre
        eng::Point2 knob;
        eng::Point2 direction;
    };
    // The knob travels at most 28 units. The touch (-30, -40) is 50 away, so it is scaled by 28/50
    // to (-16.8, -22.4). Direction is the knob offset divided by 28, so a touch 14 away gives 0.5.
    const Case cases[] = {
        {{50.0f, 0.0f}, {28.0f, 0.0f}, {1.0f, 0.0f}},
        {{0.0f, 14.0f}, {0.0f, 14.0f}, {0.0f, 0.5f}},
        {{-30.0f, -40.0f}, {-16.8f, -22.4f}, {-0.6f, -0.8f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    eng::RefPtr<eng::Node> parent(eng::Node::create());
    JoypadNode* pad = JoypadNode::createWithNode(parent.get());
    ASSERT_EQ(pad->getParent(), parent.get());
    // Deactivating a pad that was never activated must be harmless.
    pad->deactivate();
    EXPECT_FALSE(pad->isActive());
    const eng::Point2 centre{100.0f, 200.0f};
    for (const auto& c : cases) {
        pad->activateWithPosition(centre);
        EXPECT_TRUE(pad->isActive());
        EXPECT_EQ(pad->getPosition(), centre);
        pad->touchMovedWithPosition(centre + c.touch);
        EXPECT_NEAR(pad->getPadPosition().x, c.knob.x, 1e-4f);
        EXPECT_NEAR(pad->getPadPosition().y, c.knob.y, 1e-4f);
        EXPECT_NEAR(pad->getDirection().x, c.direction.x, 1e-5f);
        EXPECT_NEAR(pad->getDirection().y, c.direction.y, 1e-5f);
    }
    pad->deactivate();
    EXPECT_FALSE(pad->isActive());
    EXPECT_EQ(pad->getDirection(), (eng::Point2{}));
    EXPECT_EQ(pad->getCenter(), (eng::Point2{}));
    parent = nullptr;
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
