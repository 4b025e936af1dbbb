/*
 * Draws small node trees into a headless 64 x 64 frame, reads the pixels back and compares chosen
 * ones with colours worked out by hand. The whole fixture runs once per backend, so hardware and
 * software drawing must agree within a small tolerance. drawFrame takes a tree through begin,
 * visit, end and read-back, and leaves the result for at() to sample. Nodes use design space with
 * y up while pixels count rows from the top, so most expected positions involve a flip. Other
 * tests check the draw counters, the texture uploads and the triangle clipping behind the pixel
 * count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/RenderTestSupport.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {
namespace {

constexpr int kSize = 64;
// Blue is not 0, so an untouched pixel differs from a black one, and blending over the background
// shows up in the blue channel.
constexpr RGBA8 kClear{0, 0, 40, 255};

struct Backend {
    const char* name;
    bool software;
};

class SdlRendererTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        renderer = SdlRenderer::createHeadless(kSize, kSize, {GetParam().software, false});
        ASSERT_NE(renderer, nullptr);
        // Without this check, a fallback to the other kind of renderer would let one backend be
        // tested twice and the other not at all.
        ASSERT_EQ(renderer->isSoftware(), GetParam().software);
        // White, because a tint multiplies the texels: the colour read back is then the tint
        // itself.
        dir.writeSolidImage("white.png", 4, 4, {255, 255, 255, 255});
    }

    // The pixels are read only after endFrame. A failed ASSERT in here leaves just this helper,
    // not the calling test.
    void drawFrame(Node* root) {
        renderer->beginFrame(kClear);
        root->visit(*renderer, test::designToFrame(static_cast<float>(kSize)));
        renderer->endFrame();
        pixels = renderer->readPixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
    }
    /// (x, y) in frame pixels, origin top left.
    [[nodiscard]] RGBA8 at(int x, int y) const {
        // Four bytes per pixel, row by row: (20, 44) starts at (44 * 64 + 20) * 4 = 11344. There
        // is no bounds check, so x and y must lie in 0..63.
        std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    /// A white square of `size` frame pixels with its bottom-left corner at design (x, y).
    Sprite* square(float x, float y, float size) {
        Sprite* s = Sprite::create("white.png");
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        // The texture is 4 units wide, so a size of 24 needs a scale of 6.
        s->setScale(size / 4.0f);
        return s;
    }

    // Members are destroyed in reverse order: the renderer goes first, and only then does this one
    // drain the pool and empty the caches. Textures can therefore outlive the renderer that
    // uploaded them.
    test::ResourceDir dir;
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<std::uint8_t> pixels;
};

// Alpha is not compared, although the expected colours carry one. The tolerance absorbs rounding
// that may differ between backends.
void expectNear(RGBA8 actual, RGBA8 expected, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_P(SdlRendererTest, TintedSpriteReadsBackInItsColour) {
    Node* root = Node::create();
    Sprite* tinted = square(8, 8, 24);
    tinted->setColor({255, 128, 0});
    root->addChild(tinted);
    Sprite* faded = square(40, 40, 16);
    faded->setColor({200, 0, 0});
    // 128 / 255 is about one half, so red becomes 100 and the background's blue of 40 drops to 20.
    faded->setOpacity(128);
    root->addChild(faded);
    drawFrame(root);

    // Design y 8..32 is frame rows 32..56.
    expectNear(at(20, 44), {255, 128, 0, 255});
    expectNear(at(2, 2), kClear);
    // Half of (200, 0, 0) over the clear colour.
    expectNear(at(48, 16), {100, 0, 20, 255}, 3);
}

TEST_P(SdlRendererTest, QuarterTurnsKeepThePictureTheRightWayRound) {
    // An 8 x 4 picture: top row red | green, bottom row blue | yellow halves.
    constexpr RGBA8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        yellow{255, 255, 0, 255};
    auto picture = [&](int x, int y) -> RGBA8 {
        if (y < 2) return x < 4 ? red : green;
        return x < 4 ? blue : yellow;
    };
    dir.writeImage("upright.png", 8, 4, picture);
    // The same picture stored turned clockwise in a 4 x 8 region at (2, 2) of
    // an atlas page: page (2 + 3 - y, 2 + x) holds picture (x, y).
    dir.writeImage("turned_page.png", 16, 16, [&](int px, int py) -> RGBA8 {
        // Inverts the mapping above: x is the row within the region and y is 3 minus the column.
        // Page (5, 2) gives rx 3, ry 0 and so picture (0, 0), the red corner.
        int rx = px - 2;
        int ry = py - 2;
        // Transparent around the region, so sampling outside it would let the clear colour
        // through.
        if (rx < 0 || rx >= 4 || ry < 0 || ry >= 8) return {0, 0, 0, 0};
        return picture(ry, 3 - rx);
    });
    // The frame's size is given as the upright 8 x 4, although the region on the page is 4 x 8
    // because of the rotated flag.
    dir.writeText("turned.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>turned</key><dict><key>frame</key><string>{{2,2},{8,4}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><true/><key>sourceColorRect</key><string>{{0,0},{8,4}}</string><key>sourceSize</key><string>{8,4}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>turned_page.png</string></dict>
</dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("turned.plist"));

    struct Case {
        const char* label;
        Sprite* sprite;
        float rotation;
        // Expected colours at the top-left, top-right, bottom-left, bottom-right
        // quarter of what is drawn.
        RGBA8 corners[4];
    };
    // A clockwise turn moves the bottom left to the top left and the top left to the top right,
    // hence blue, red, yellow, green. The rotated frame must instead come out upright.
    const Case cases[] = {
        {"rotated frame", Sprite::createWithSpriteFrameName("turned"), 0.0f, {red, green, blue, yellow}},
        {"sprite turned clockwise", Sprite::create("upright.png"), 90.0f, {blue, red, yellow, green}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(c.sprite->getContentSize(), (Size2{8, 4}));
        // Nearest sampling keeps the enlarged quarters flat, so a sample isn't mixed with its
        // neighbour's colour.
        c.sprite->getTexture()->setAliasTexParameters();
        c.sprite->setPosition(32, 32);
        c.sprite->setScale(6.0f);  // 48 x 24 pixels around the centre
        c.sprite->setRotation(c.rotation);
        drawFrame(c.sprite);
        const bool upright = c.rotation == 0.0f;
        // Upright, the picture reaches 24 pixels sideways and 12 up and down from the centre;
        // turned, these swap. Offsets of 18 and 6 land well inside each quarter in both cases.
        const int dx = upright ? 18 : 6;
        const int dy = upright ? 6 : 18;
        expectNear(at(32 - dx, 32 - dy), c.corners[0]);
        expectNear(at(32 + dx, 32 - dy), c.corners[1]);
        expectNear(at(32 - dx, 32 + dy), c.corners[2]);
        expectNear(at(32 + dx, 32 + dy), c.corners[3]);
    }
}

TEST_P(SdlRendererTest, RepeatingTextureTilesAcrossALargerRectangle) {
    // A 4 x 4 tile, red on the left half and blue on the right, stretched to
    // 6.4 px per texel over 2.5 tiles: the colours alternate every 12.8 pixels
    // and the last half tile is all red.
    dir.writeImage("stripes.png", 4, 4, [](int x, int) -> RGBA8 {
        return x < 2 ? RGBA8{255, 0, 0, 255} : RGBA8{0, 0, 255, 255};
    });
    Sprite* sprite = Sprite::create("stripes.png");
    sprite->getTexture()->setTexParameters(
        {TextureFilter::Nearest, TextureFilter::Nearest, TextureWrap::Repeat, TextureWrap::Repeat});
    // Ten units wide on a texture of four: the rectangle runs past the edge, and repeating has to
    // fill the remaining 1.5 tiles.
    sprite->setTextureRect({0, 0, 10, 4});
    sprite->setAnchorPoint({0, 0});
    sprite->setScaleX(6.4f);  // 10 units -> 64 pixels
    sprite->setScaleY(4.0f);
    drawFrame(sprite);
    const RGBA8 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // The colour changes at 12.8, 25.6, 38.4 and 51.2. The samples at 53 and 60 both lie in the
    // last half tile, which is why red comes twice.
    const struct {
        int x;
        RGBA8 color;
    } samples[] = {{4, red}, {20, blue}, {30, red}, {45, blue}, {53, red}, {60, red}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.x);
        expectNear(at(sample.x, 60), sample.color);
    }
    // The sprite is 4 * 4 = 16 pixels tall and covers rows 48..64, so row 40 is background.
    expectNear(at(30, 40), kClear);
}

TEST_P(SdlRendererTest, ClipAndGlobalOpacityApply) {
    ClippingNode* clip = ClippingNode::create();
    // Design y 16..32 is frame rows 32..48. A clip rectangle that wasn't flipped would cover rows
    // 16..32 and miss the sample at (24, 40).
    clip->setClippingRect({16, 16, 16, 16});
    clip->addChild(LayerColor::create({255, 255, 255, 255}, kSize, kSize));
    renderer->setGlobalOpacity(0.5f);
    drawFrame(clip);
    // The opacity is renderer state that outlasts the frame, so it is put back by hand.
    renderer->setGlobalOpacity(1.0f);

    // Inside: half white over the clear colour; outside: untouched.
    expectNear(at(24, 40), {128, 128, 148, 255}, 3);
    expectNear(at(8, 40), kClear);
    expectNear(at(40, 40), kClear);
    expectNear(at(24, 8), kClear);
}

TEST_P(SdlRendererTest, FrameCountersCountCallsTrianglesAndThePixelsCoveredInsideTheClip) {
    // Two squares and a full-frame layer clipped to a quarter of the frame.
    Node* root = Node::create();
    root->addChild(square(0, 0, 8));
    root->addChild(square(60, 60, 8));  // 4 x 4 of it inside the frame
    ClippingNode* clip = ClippingNode::create();
    clip->setClippingRect({0, 0, 32, 32});
    clip->addChild(LayerColor::create({255, 0, 0, 128}, kSize, kSize));
    root->addChild(clip);
    renderer->setCountPixels(true);
    drawFrame(root);
    const DrawCounters& counters = renderer->getFrameCounters();
    // Each of the three nodes is one draw of two triangles. Clipping changes the counted area, not
    // the number of triangles.
    EXPECT_EQ(counters.calls, 3U);
    EXPECT_EQ(counters.triangles, 6U);
    // 64 for the whole square, 16 for the part of the second inside the frame and 1024 for the
    // clipped layer: 1104 in all.
    EXPECT_NEAR(counters.pixels, 64.0 + 16.0 + 32.0 * 32.0, 0.01);

    // A new frame starts from nothing; without pixel counting the area stays 0.
    renderer->setCountPixels(false);
    drawFrame(square(0, 0, 8));
    EXPECT_EQ(renderer->getFrameCounters().calls, 1U);
    EXPECT_EQ(renderer->getFrameCounters().pixels, 0.0);
}

TEST_P(SdlRendererTest, DrawsThatAreFullyTransparentAreNotSentAndChangeNothing) {
    // A layer of opacity 0 and a sprite faded to nothing by the global
    // opacity leave the frame as the square alone leaves it.
    Node* root = Node::create();
    root->addChild(square(8, 8, 16));
    root->addChild(LayerColor::create({255, 255, 255, 0}, kSize, kSize));
    drawFrame(root);
    EXPECT_EQ(renderer->getFrameCounters().calls, 1U);
    const std::vector<std::uint8_t> alone = pixels;

    // 255 * 0.001 is about 0.26, which rounds to an alpha of 0, so the draw is dropped although
    // the opacity isn't exactly zero.
    renderer->setGlobalOpacity(0.001f);
    drawFrame(square(0, 0, 64));
    renderer->setGlobalOpacity(1.0f);
    EXPECT_EQ(renderer->getFrameCounters().calls, 0U);
    expectNear(at(32, 32), kClear, 0);

    // Partly transparent still draws.
    Node* faded = Node::create();
    faded->addChild(square(8, 8, 16));
    // The smallest alpha above 0 must still be sent. It lifts the background's blue from 40 to
    // about 41, enough for the frames to differ.
    faded->addChild(LayerColor::create({255, 255, 255, 1}, kSize, kSize));
    drawFrame(faded);
    EXPECT_EQ(renderer->getFrameCounters().calls, 2U);
    EXPECT_NE(alone, pixels);
}

// Blending can't be chosen from the texture alone, nor remembered per texture: the faded square
// sits between two opaque ones that share its texture, and the second frame starts after an opaque
// draw.
TEST_P(SdlRendererTest, AnOpaqueTextureStillBlendsWhereItsVerticesAreTranslucent) {
    // The same opaque texture drawn whole, then half faded, in one frame and
    // in the next: the faded square is always half over what lies beneath.
    for (int frame = 0; frame < 2; ++frame) {
        Node* root = Node::create();
        root->addChild(square(0, 0, 16));
        Sprite* faded = square(32, 32, 16);
        faded->setOpacity(128);
        root->addChild(faded);
        root->addChild(square(0, 32, 16));
        drawFrame(root);
        expectNear(at(8, 56), {255, 255, 255, 255});
        expectNear(at(40, 24), {128, 128, 148, 255}, 3);
        expectNear(at(8, 24), {255, 255, 255, 255});
    }
}

TEST(DrawCountersTest, TriangleAreaInsideTheClip) {
    struct Case {
        const char* name;
        Point2 a, b, c;
        double area;
    };
    const Rect clip{0, 0, 10, 10};
    // The triangle cut by one edge has area 8, of which the corner (0,0), (2,0), (0,2) with area 2
    // remains. The one at the clip's corner keeps a 2 x 2 square, since its long side passes
    // exactly through (10, 10).
    const Case cases[] = {
        {"inside", {1, 1}, {5, 1}, {1, 5}, 8.0},
        {"wholly outside", {11, 1}, {15, 1}, {11, 5}, 0.0},
        {"cut by one edge", {-2, 0}, {2, 0}, {-2, 4}, 2.0},
        {"covering the clip", {-100, -100}, {300, -100}, {-100, 300}, 100.0},
        {"cut by two edges (corner)", {8, 8}, {12, 8}, {8, 12}, 4.0},
        {"clockwise counts the same", {1, 1}, {1, 5}, {5, 1}, 8.0},
        {"degenerate", {1, 1}, {2, 2}, {3, 3}, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(clippedTriangleArea(c.a, c.b, c.c, clip), c.area, 1e-4) << c.name;
}

TEST_P(SdlRendererTest, EmptyClipHidesEverything) {
    ClippingNode* clip = ClippingNode::create();
    // A width of 0 must mean that nothing shows, not that clipping is off.
    clip->setClippingRect({10, 10, 0, 5});
    clip->addChild(LayerColor::create({255, 255, 255, 255}, kSize, kSize));
    drawFrame(clip);
    expectNear(at(10, 50), kClear);
    expectNear(at(32, 32), kClear);
}

TEST_P(SdlRendererTest, ResizeChangesTheFrameAndKeepsTextures) {
    Sprite* sprite = square(0, 0, 8);
    drawFrame(sprite);
    renderer->resize(32, 16);
    EXPECT_EQ(renderer->getFrameSize(), (Size2{32, 16}));
    renderer->beginFrame(kClear);
    // Draws by hand because drawFrame assumes the 64-pixel size; the flip has to use the new
    // height of 16.
    sprite->visit(*renderer, test::designToFrame(16.0f));
    renderer->endFrame();
    std::vector<std::uint8_t> small = renderer->readPixels();
    ASSERT_EQ(small.size(), 32u * 16u * 4u);
    // Bottom-left pixel is white; top-right still clear.
    std::size_t bottomLeft = (15u * 32u) * 4u;
    EXPECT_EQ(small[bottomLeft], 255);
    // Byte 2 of pixel 31 in row 0 is the blue of the top-right corner, the channel in which the
    // clear colour isn't 0.
    EXPECT_EQ(small[31 * 4 + 2], kClear.b);
}

TEST_P(SdlRendererTest, ChangedTexturePixelsAreUploadedAgain) {
    Sprite* sprite = square(0, 0, 64);
    drawFrame(sprite);
    expectNear(at(32, 32), {255, 255, 255, 255});
    std::vector<std::uint8_t> green(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    // The texture object and its size stay the same, so the renderer has to notice the new
    // contents itself instead of reusing its earlier upload.
    ASSERT_TRUE(sprite->getTexture()->updatePixels(4, 4, green));
    drawFrame(sprite);
    expectNear(at(32, 32), {0, 255, 0, 255});
}

TEST_P(SdlRendererTest, ATextureThatGoesAwayTakesItsUploadWithIt) {
    // Needs a reference of its own, because the pool is drained twice before it is drawn again.
    RefPtr<Sprite> kept = square(0, 0, 8);
    drawFrame(kept);
    const std::size_t before = renderer->getUploadedTextureCount();
    {
        RefPtr<Texture> passing = Texture::createWithPixels(2, 2, std::vector<std::uint8_t>(16, 255));
        RefPtr<Sprite> sprite = Sprite::createWithTexture(passing);
        // Drops the pool's references, so that the texture and the sprite live only as long as the
        // two RefPtrs in this block.
        AutoreleasePool::instance().drain();
        drawFrame(sprite);
        EXPECT_EQ(renderer->getUploadedTextureCount(), before + 1);
    }
    AutoreleasePool::instance().drain();
    EXPECT_EQ(renderer->getUploadedTextureCount(), before);
    // Removing one upload must not disturb the others: the kept sprite still draws in white.
    drawFrame(kept);
    expectNear(at(2, 60), {255, 255, 255, 255});
}

// The name function labels the runs opengl and software in test output instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backends, SdlRendererTest,
                         ::testing::Values(Backend{"opengl", false}, Backend{"software", true}),
                         [](const ::testing::TestParamInfo<Backend>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace eng
