/*
 * Draws batch nodes into a recording renderer and checks how many draw calls come out and with
 * which texture, quads and vertex colours. The fixture writes two images, loads one as the shared
 * atlas and makes small atlas squares at chosen x positions, so a quad's left edge tells which
 * sprite it came from. `draw` starts a new frame for its node and returns the calls recorded in
 * it.
 */
#include <gtest/gtest.h>

#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace eng {
namespace {

class SpriteBatchNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.writeSolidImage("atlas.png", 32, 32, {255, 255, 255, 255});
        dir.writeSolidImage("other.png", 8, 8, {255, 255, 255, 255});
        atlas = TextureCache::getInstance()->addImage("atlas.png");
    }
    const std::vector<RecordingRenderer::DrawCall>& draw(Node* node) {
        renderer.beginFrame({0, 0, 0, 255});
        // The transform needs the frame height because design y counts up from the bottom and
        // frame y down from the top; x passes through unchanged.
        node->visit(renderer, test::designToFrame(renderer.getFrameSize().height));
        return renderer.getCalls();
    }
    /// A 4 x 4 sprite of the atlas whose left edge lands at frame x = `x`.
    Sprite* square(float x, int z = 0) {
        Sprite* s = Sprite::createWithTexture(atlas, {0, 0, 4, 4});
        s->setAnchorPoint({0, 0});
        s->setPosition(x, 10);
        s->setLocalZOrder(z);
        return s;
    }

    test::ResourceDir dir;
    RecordingRenderer renderer{{400.0f, 100.0f}};
    Texture* atlas = nullptr;
};

TEST_F(SpriteBatchNodeTest, AllDescendantsGoOutInOneCallInDrawingOrder) {
    SpriteBatchNode* batch = SpriteBatchNode::create("atlas.png", 29);
    ASSERT_EQ(batch->getTexture(), atlas);
    batch->addChild(square(10, 2));
    batch->addChild(square(20, 1));
    Sprite* head = square(30, 3);
    // Like a snake's eyes: a child of a sprite in the batch, drawn after it.
    Sprite* eyes = square(1);
    // The child's x of 1 is relative to the head at 30, which puts its left edge at 31.
    head->addChild(eyes);
    batch->addChild(head);
    Sprite* hidden = square(40);
    hidden->setVisible(false);
    batch->addChild(hidden);

    const auto& calls = draw(batch);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texture.get(), atlas);
    // Each quad takes six indices, and the hidden sprite adds none, so five sprites give four
    // quads.
    ASSERT_EQ(calls[0].indices.size(), 4u * 6u);
    // Quads in z order: x = 20 (z 1), 10 (z 2), 30 (z 3), then the eyes at 31.
    const float lefts[] = {20, 10, 30, 31};
    // Each quad takes four vertices, so `q * 4` is its first corner, which lies on the left edge.
    for (std::size_t q = 0; q < 4; ++q) EXPECT_FLOAT_EQ(calls[0].vertices[q * 4].position.x, lefts[q]) << q;
}

TEST_F(SpriteBatchNodeTest, ManySpritesStillOneCall) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas);
    // The last square spans x 356 to 360, so the whole row stays inside the 400-wide frame and
    // none is left out for being off screen.
    for (int i = 0; i < 90; ++i) batch->addChild(square(static_cast<float>(i * 4)));
    const auto& calls = draw(batch);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].indices.size() / 6, 90u);
}

TEST_F(SpriteBatchNodeTest, OtherTexturesAndNodesSplitTheBatchButKeepTheOrder) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas);
    batch->addChild(square(10));
    batch->addChild(square(20));
    Sprite* stranger = Sprite::create("other.png");
    batch->addChild(stranger);
    batch->addChild(LayerColor::create({255, 0, 0, 255}, 5, 5));
    batch->addChild(square(30));

    const auto& calls = draw(batch);
    // The first two squares share a call; the other image and the untextured colour layer take one
    // each. The last square cannot join the first call, as it would then be drawn before the two
    // nodes it has to cover.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].texture.get(), atlas);
    EXPECT_EQ(calls[0].indices.size() / 6, 2u);
    EXPECT_EQ(calls[1].texture.get(), stranger->getTexture());
    EXPECT_EQ(calls[2].texture.get(), nullptr);
    EXPECT_EQ(calls[3].texture.get(), atlas);
}

TEST_F(SpriteBatchNodeTest, CascadingOpacityOfTheBatchFadesEverySprite) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas);
    batch->setCascadeOpacityEnabled(true);
    batch->setOpacity(51);
    batch->addChild(square(10));
    const auto& calls = draw(batch);
    ASSERT_EQ(calls.size(), 1u);
    // The sprite itself is fully opaque, so the batch's 51 reaches the vertices undiminished.
    EXPECT_EQ(calls[0].vertices[0].color.a, 51);
}

}  // namespace
}  // namespace eng
