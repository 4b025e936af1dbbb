/*
 * Checks which clip rectangle is in force for each draw call when clipping nodes are visited,
 * using a renderer that records calls instead of drawing. draw() starts a frame, visits a tree
 * with a y-up to y-down transform for the 200 x 100 frame, and hands back the recorded calls.
 * Expected rectangles are therefore in frame pixels from the top left.
 */
#include <gtest/gtest.h>

#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

class ClippingNodeTest : public ::testing::Test {
protected:
    void SetUp() override { dir.writeSolidImage("1px.png", 1, 1, {255, 255, 255, 255}); }
    // The reference points into the renderer, so the next draw() changes what it shows; a frame
    // must start with no calls left over, as one test draws twice and expects a single call each
    // time.
    const std::vector<RecordingRenderer::DrawCall>& draw(Node* node) {
        renderer.beginFrame({0, 0, 0, 255});
        node->visit(renderer, test::designToFrame(100.0f));
        return renderer.getCalls();
    }
    LayerColor* fullScreen() { return LayerColor::create({255, 0, 0, 255}, 200, 100); }

    test::ResourceDir dir;
    RecordingRenderer renderer{{200.0f, 100.0f}};
};

TEST_F(ClippingNodeTest, StencilBoundingBoxClipsTheChildrenOnly) {
    // Like the home screen's store area: a stretched 1 px sprite as stencil.
    Sprite* stencil = Sprite::create("1px.png");
    // Centred on the clip node at (100, 50), it spans design x 80..120 and y 40..60; the top edge
    // is row 100 - 60 = 40.
    stencil->setTextureRect({0, 0, 40, 20});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(100, 50);
    LayerColor* child = fullScreen();
    // Cancels the parent's position, so the child would fill the frame if it were not clipped.
    child->setPosition(-100, -50);
    clip->addChild(child);
    Node* root = Node::create();
    root->addChild(clip);
    root->addChild(fullScreen());

    const auto& calls = draw(root);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_TRUE(calls[0].clip.has_value());
    EXPECT_EQ(*calls[0].clip, (Rect{80, 40, 40, 20}));
    EXPECT_FALSE(calls[1].clip.has_value());
    EXPECT_FALSE(renderer.getClipRect().has_value());
}

TEST_F(ClippingNodeTest, NestedClipsIntersectAndAScaledParentScalesTheClip) {
    ClippingNode* outer = ClippingNode::create();
    outer->setClippingRect({0, 0, 50, 50});
    ClippingNode* inner = ClippingNode::create();
    // Overlaps the outer clip in 25..50 on both axes, which the parent's scale of 2 turns into
    // 50..100.
    inner->setClippingRect({25, 25, 50, 50});
    inner->addChild(fullScreen());
    outer->addChild(inner);
    Node* scaled = Node::create();
    scaled->setScale(2.0f);
    scaled->addChild(outer);

    const auto& calls = draw(scaled);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].clip.has_value());
    // Design (50..100, 50..100) clipped to the frame's 100 rows: y 0..50 from the top.
    EXPECT_EQ(*calls[0].clip, (Rect{50, 0, 50, 50}));
}

TEST_F(ClippingNodeTest, NoStencilOrInvertedDoesNotClip) {
    ClippingNode* plain = ClippingNode::create();
    plain->addChild(fullScreen());
    ClippingNode* inverted = ClippingNode::create();
    inverted->setClippingRect({0, 0, 10, 10});
    inverted->setInverted(true);
    inverted->addChild(fullScreen());
    for (ClippingNode* node : {plain, inverted}) {
        const auto& calls = draw(node);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FALSE(calls[0].clip.has_value());
    }
}

}  // namespace
}  // namespace eng
