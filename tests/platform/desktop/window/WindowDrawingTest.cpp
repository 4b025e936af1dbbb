// A window draws straight into its drawable where it can; what it shows, and
// what a shot of it reads back, are the pixels a headless frame of the same
// size gets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "XvfbChild.h"
#include "engine/core/RefPtr.h"
#include "engine/render/QuadBuffer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

/// A soft disc and an opaque checker: blended edges and an opaque texture.
eng::Texture* makeTexture(bool opaque) {
    constexpr int n = 16;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Distances run from the texel's centre to the texture's centre and are divided by the
            // radius of 8, so d reaches 1 at the rim. Texel (0, 0) has d of about 1.33 and alpha
            // 0; texel (7, 7) has about 0.09 and alpha 232.
            const float dx = static_cast<float>(x) + 0.5f - n / 2.0f;
            const float dy = static_cast<float>(y) + 0.5f - n / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy) / (n / 2.0f);
            const auto a = static_cast<std::uint8_t>(opaque      ? 255
                                                     : d >= 1.0f ? 0
                                                                 : std::lround(255.0f * (1.0f - d)));
            // Squares of four texels: (0, 0) gets red 230 and green 25, (5, 2) gets red 40 and
            // green 215.
            const auto c = static_cast<std::uint8_t>(((x / 4 + y / 4) % 2 == 0) ? 230 : 40);
            rgba.insert(rgba.end(), {c, static_cast<std::uint8_t>(255 - c), 120, a});
        }
    }
    return eng::Texture::createWithPixels(n, n, std::move(rgba));
}

eng::QuadCorners wholeFrame() {
    const float right = kWidth;
    const float top = kHeight;
    return eng::QuadCorners::fromEdges(0, 0, right, top);
}

// Run unchanged on both renderers, so a difference in the pixels comes from the renderer and not
// from the scene.
void drawScene(eng::SdlRenderer& renderer, eng::Texture& disc, eng::Texture& checker) {
    renderer.beginFrame({10, 20, 30, 255});
    const eng::Rect frame{0, 0, kWidth, kHeight};
    // The edges go in the order wholeFrame() uses, with right and top last: v is 1 at the bottom
    // and 0 at the top, which puts the texture's first row uppermost.
    const eng::QuadCorners uv = eng::QuadCorners::fromEdges(0, 1, 1, 0);
    eng::QuadBuffer quads;
    quads.addQuad(wholeFrame(), uv, {255, 255, 255, 255}, eng::AffineTransform{}, frame);
    quads.draw(renderer, &checker);
    // The buffer is used again for the discs; without clearing it, the checker's quad would be
    // drawn once more with their texture.
    quads.clear();
    for (int i = 0; i < 6; ++i) {
        const float angle = 0.4f * static_cast<float>(i);
        // A rotation by angle and then a move: the last disc, i = 5, is turned by 2 radians and
        // centred at x = 82. Centres lie 14 apart and quads are 20 wide, so neighbours overlap and
        // the order of blending shows in the result.
        const eng::AffineTransform at{std::cos(angle),
                                      std::sin(angle),
                                      -std::sin(angle),
                                      std::cos(angle),
                                      12.0f + 14.0f * static_cast<float>(i),
                                      30.0f};
        // Alpha climbs from 120 to 255 at i = 5. A seventh disc would reach 282, which does not
        // fit the byte.
        quads.addQuad(eng::QuadCorners::fromEdges(-10, -10, 10, 10), uv,
                      {255, static_cast<std::uint8_t>(40 * i), 90, static_cast<std::uint8_t>(120 + 27 * i)},
                      at, frame);
    }
    quads.draw(renderer, &disc);
    quads.clear();
    // The tint's quad covers the whole frame and is held to this rectangle by the clip alone, so
    // it has to be drawn before the pop.
    renderer.pushClipRect({20, 10, 40, 30});
    quads.addQuad(wholeFrame(), {}, {200, 30, 30, 100}, eng::AffineTransform{}, frame);
    quads.draw(renderer, nullptr);
    renderer.popClipRect();
    renderer.endFrame();
}

TEST(WindowDrawingTest, AWindowFrameReadsBackAsTheSameFrameDrawnHeadless) {
    // Outside the child this only starts it and returns; the checks below run inside it.
    if (!platformtest::inXvfbChild()) return platformtest::runInXvfbChild();
    std::unique_ptr<eng::SdlRenderer> window = eng::SdlRenderer::createWindowed("drawing", kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->isSoftware());
    // A window system may grant another size than the one asked for, and then the two pixel
    // buffers could not be compared byte for byte.
    ASSERT_EQ(window->getFrameSize(), (eng::Size2{kWidth, kHeight}));
    std::unique_ptr<eng::SdlRenderer> headless = eng::SdlRenderer::createHeadless(kWidth, kHeight);
    ASSERT_NE(headless, nullptr);
    eng::RefPtr<eng::Texture> disc = makeTexture(false);
    eng::RefPtr<eng::Texture> checker = makeTexture(true);

    drawScene(*headless, *disc, *checker);
    const std::vector<std::uint8_t> expected = headless->readPixels();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    // Twice: the second frame is drawn over what the first left.
    for (int frame = 0; frame < 2; ++frame) {
        // Asked for ahead of each drawing, since drawScene() also ends the frame that readPixels()
        // then reads.
        window->keepNextFrame();
        drawScene(*window, *disc, *checker);
        EXPECT_EQ(window->readPixels(), expected) << frame;
    }
}

}  // namespace
