/*
 * Draws sprites into a recording renderer and checks their sizes, vertices, texture coordinates
 * and number of quads. A test writes its image, makes a sprite from it and passes it to
 * `drawAlone`, which runs one whole frame; `boundsOf` then reduces a call's vertices to a
 * rectangle in frame pixels. The fixture sets 2.5 image pixels to a design unit, and tests that
 * want both to be equal set the scale to 1 themselves. Expected y values are flipped, since design
 * y counts up from the bottom of the 100-pixel frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

/// Bounds of a call's vertex positions.
Rect boundsOf(const std::vector<Vertex>& vertices) {
    // Starts from the first vertex, so the list must not be empty.
    float x0 = vertices.front().position.x, x1 = x0, y0 = vertices.front().position.y, y1 = y0;
    for (const Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

/// Draws `node` alone at the bottom left of a 200 x 100 frame, one pixel per design unit.
const std::vector<RecordingRenderer::DrawCall>& drawAlone(RecordingRenderer& renderer, Node* node) {
    renderer.beginFrame({0, 0, 0, 255});
    node->visit(renderer, test::designToFrame(renderer.getFrameSize().height));
    renderer.endFrame();
    // Passes on the renderer's own list, which starts over with the next frame, so finish reading
    // one result before drawing again.
    return renderer.getCalls();
}

class SpriteTest : public ::testing::Test {
protected:
    test::ResourceDir dir{2.5f};
    RecordingRenderer renderer{{200.0f, 100.0f}};
};

TEST_F(SpriteTest, ContentSizeIsPixelsOverTheContentScale) {
    dir.writeSolidImage("tile.png", 25, 40, {255, 255, 255, 255});
    Sprite* sprite = Sprite::create("tile.png");
    ASSERT_NE(sprite, nullptr);
    // 25 / 2.5 = 10 and 40 / 2.5 = 16.
    EXPECT_EQ(sprite->getContentSize(), (Size2{10.0f, 16.0f}));
    EXPECT_EQ(sprite->getTextureRectInPixels(), (Rect{0, 0, 25, 40}));
    EXPECT_EQ(sprite->getAnchorPoint(), (Point2{0.5f, 0.5f}));
}

TEST_F(SpriteTest, MissingFrameOrImageGivesAnEmptySpriteAndOneWarning) {
    struct Case {
        const char* label;
        Sprite* (*make)();
    };
    // Captureless lambdas convert to the plain function pointer in `make`, which lets the loop
    // build each sprite twice. The names are used nowhere else in these tests, as a name that was
    // already warned about would stay silent.
    const Case cases[] = {
        {"frame", [] { return Sprite::createWithSpriteFrameName("sprite-test-missing-frame.png"); }},
        {"image", [] { return Sprite::create("sprite-test-missing-image.png"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        Sprite* first = c.make();
        // Asks for the same missing name again: it must give another sprite but no second line in
        // the captured output.
        Sprite* second = c.make();
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->getTexture(), nullptr);
        EXPECT_EQ(first->getContentSize(), Size2{});
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Both names share this beginning, so the warning must say what was missing.
        EXPECT_NE(err.find("sprite-test-missing"), std::string::npos) << err;
        // An empty sprite can still be visited; it just submits no call.
        EXPECT_TRUE(drawAlone(renderer, first).empty());
    }
}

TEST_F(SpriteTest, TrimmedFrameIsPlacedAtItsOffsetInsideTheUntrimmedSize) {
    dir.writeSolidImage("page.png", 64, 32, {255, 255, 255, 255});
    Director::getInstance()->setContentScaleFactor(1.0f);
    Texture* page = TextureCache::getInstance()->addImage("page.png");
    // 8 x 6 picture cut from a 16 x 12 one, its centre 1 right and 2 down of the original's.
    SpriteFrame* frame =
        SpriteFrame::createWithTextureInPixels(page, {14, 2, 8, 6}, false, {1, -2}, {16, 12});
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setAnchorPoint({0, 0});
    EXPECT_EQ(sprite->getContentSize(), (Size2{16, 12}));
    // The trimmed picture sits centred and is then shifted by the offset: (16 - 8) / 2 + 1 = 5 and
    // (12 - 6) / 2 - 2 = 1.
    EXPECT_EQ(sprite->getOffsetPosition(), (Point2{5, 1}));

    const auto& calls = drawAlone(renderer, sprite);
    ASSERT_EQ(calls.size(), 1u);
    // Design (5..13, 1..7) is frame x 5..13, y 93..99.
    EXPECT_EQ(boundsOf(calls[0].vertices), (Rect{5, 93, 8, 6}));

    sprite->setFlippedX(true);
    // Flipping mirrors the picture within the untrimmed width of 16, not within its own 8: x 5..13
    // becomes 16 - 13 = 3 to 16 - 5 = 11.
    EXPECT_EQ(boundsOf(drawAlone(renderer, sprite)[0].vertices), (Rect{3, 93, 8, 6}));
}

TEST_F(SpriteTest, TintAndCascadedOpacityReachTheVertices) {
    dir.writeSolidImage("white.png", 4, 4, {255, 255, 255, 255});
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* sprite = Sprite::create("white.png");
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    parent->addChild(sprite);
    const auto& calls = drawAlone(renderer, parent);
    ASSERT_EQ(calls.size(), 1u);
    // The opacities multiply: 128 x 128 / 255 is about 64.25, stored as 64. Red stays at 255, so
    // the colour is not scaled by the opacity.
    for (const Vertex& v : calls[0].vertices) {
        EXPECT_EQ(v.color, (RGBA8{255, 0, 0, 64}));
    }
}

TEST_F(SpriteTest, RectLargerThanTheTextureTilesWhenRepeatingAndStretchesWhenClamped) {
    Director::getInstance()->setContentScaleFactor(1.0f);
    dir.writeSolidImage("tile.png", 10, 10, {255, 255, 255, 255});
    Sprite* sprite = Sprite::create("tile.png");
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(5, 5);
    sprite->setTextureRect({0, 0, 25, 20});

    struct Case {
        TextureWrap wrap;
        std::size_t quads;
    };
    // Repeat: 3 columns (10, 10, 5) x 2 rows. Clamp: the inside plus the
    // stretched edge texels right and above (below in texture rows).
    const Case cases[] = {{TextureWrap::Repeat, 6}, {TextureWrap::ClampToEdge, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrap == TextureWrap::Repeat ? "repeat" : "clamp");
        sprite->getTexture()->setTexParameters(
            {TextureFilter::Linear, TextureFilter::Linear, c.wrap, c.wrap});
        const auto& calls = drawAlone(renderer, sprite);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].indices.size() / 6, c.quads);
        // The wrap mode changes how the area is cut up, never its extent: design y 5..25 is frame
        // y 75..95.
        EXPECT_EQ(boundsOf(calls[0].vertices), (Rect{5, 75, 25, 20}));
        // Repeating is done with extra quads and not left to the sampler, so no coordinate may
        // leave the range 0 to 1.
        for (const Vertex& v : calls[0].vertices) {
            EXPECT_GE(v.texCoord.x, 0.0f);
            EXPECT_LE(v.texCoord.x, 1.0f);
            EXPECT_GE(v.texCoord.y, 0.0f);
            EXPECT_LE(v.texCoord.y, 1.0f);
        }
    }
    // The partial third column samples only the left half of the tile.
    sprite->getTexture()->setTexParameters(
        {TextureFilter::Linear, TextureFilter::Linear, TextureWrap::Repeat, TextureWrap::Repeat});
    const auto& tiled = drawAlone(renderer, sprite);
    float widest = 0.0f;
    for (const Vertex& v : tiled[0].vertices) {
        // x = 5 + 25 = 30 is the sprite's right edge, where the third column ends after 5 of its
        // 10 units, hence 0.5.
        if (v.position.x == 30.0f) widest = std::max(widest, v.texCoord.x);
    }
    EXPECT_FLOAT_EQ(widest, 0.5f);
}

TEST_F(SpriteTest, HugeTiledBackgroundOnlyMakesTheTilesOnScreen) {
    // Like the world's grid: a 64-pixel tile repeated over 22500 x 30000 units.
    dir.writeSolidImage("grid.png", 64, 64, {255, 255, 255, 255});
    Sprite* grid = Sprite::create("grid.png");
    grid->getTexture()->setTexParameters(
        {TextureFilter::Linear, TextureFilter::Linear, TextureWrap::Repeat, TextureWrap::Repeat});
    // Tiling all of this would take about 879 x 1172 quads, over a million, so the tiles must be
    // limited to the visible part before any are made.
    grid->setTextureRect({0, 0, 22500, 30000});
    grid->setPosition(2250, 3000);
    Node* camera = Node::create();
    // Moves the grid's centre to (250, 100), which leaves the frame covered on all sides.
    camera->setPosition(-2000, -2900);
    camera->addChild(grid);
    const auto& calls = drawAlone(renderer, camera);
    ASSERT_EQ(calls.size(), 1u);
    // 200 x 100 pixels of 25.6-unit tiles: at most 9 x 5 of them.
    EXPECT_LE(calls[0].indices.size() / 6, 9u * 5u);
    // 200 / 25.6 is about 7.8 and 100 / 25.6 about 3.9, so covering the frame takes at least 8 x 4
    // tiles; tiles cut at both edges add one more each way.
    EXPECT_GE(calls[0].indices.size() / 6, 8u * 4u);
}

TEST_F(SpriteTest, SpritesOutsideTheFrameAreNotSubmitted) {
    dir.writeSolidImage("dot.png", 10, 10, {255, 255, 255, 255});
    Sprite* sprite = Sprite::create("dot.png");
    // The 10-pixel image is 4 units wide and centred on its position, so it spans x -52 to -48. At
    // x = 1 below it spans -1 to 3, and being partly inside is enough to be drawn.
    sprite->setPosition(-50, 50);
    EXPECT_TRUE(drawAlone(renderer, sprite).empty());
    sprite->setPosition(1, 50);
    EXPECT_EQ(drawAlone(renderer, sprite).size(), 1u);
}

TEST_F(SpriteTest, ChangingTheTextureKeepsTheRectangle) {
    dir.writeSolidImage("a.png", 20, 20, {255, 0, 0, 255});
    dir.writeSolidImage("b.png", 40, 40, {0, 255, 0, 255});
    Sprite* sprite = Sprite::create("a.png");
    sprite->setTextureRect({0, 0, 100, 50});
    // The sprite has a texture and a rectangle already, so the new image's own size of 16 x 16
    // units must not replace 100 x 50.
    sprite->setTexture("b.png");
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance()->addImage("b.png"));
    EXPECT_EQ(sprite->getContentSize(), (Size2{100, 50}));

    Sprite* empty = Sprite::create();
    // With no earlier texture there is no rectangle to keep, so the sprite takes the full image:
    // 40 / 2.5 = 16.
    empty->setTexture("b.png");
    EXPECT_EQ(empty->getContentSize(), (Size2{16, 16}));
}

}  // namespace
}  // namespace eng
