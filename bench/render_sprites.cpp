// One full frame of 3000 small, rotated, tinted sprites at 540 x 960, drawn
// headless and offscreen: in one sprite batch, as loose sprites (one geometry
// call each), and on the software fallback for comparison.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/core/SharedRandom.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kSprites = 3000;

/// A 24-pixel soft disc, like a pellet.
eng::Texture* makeDisc() {
    // The disc fills the square: its centre lies at 12, its radius is 12. Adding 0.5 measures from
    // pixel centres, so column 0 is at -11.5 and column 23 at 11.5, which keeps the disc
    // symmetric.
    constexpr int n = 24;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = static_cast<float>(x) + 0.5f - n / 2.0f;
            float dy = static_cast<float>(y) + 0.5f - n / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy) / (n / 2.0f);
            // Opacity falls with the square of the distance: d = 0.5 gives 255 * 0.75 = 191.
            // Corner pixels have d of about 1.36; without the test their negative value would not
            // fit the unsigned byte.
            auto a = static_cast<std::uint8_t>(d >= 1.0f ? 0 : std::lround(255.0f * (1.0f - d * d)));
            rgba.insert(rgba.end(), {255, 255, 255, a});
        }
    }
    return eng::Texture::createWithPixels(n, n, std::move(rgba));
}

eng::Node* makeScene(eng::Texture* texture, bool batched) {
    // Seeding on each call gives the batched and loose scenes the same sprites, so their times
    // differ by the way of drawing, not by the content.
    eng::SharedRandom::seed(1);
    eng::Node* root = batched ? eng::SpriteBatchNode::createWithTexture(texture) : eng::Node::create();
    for (int i = 0; i < kSprites; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(eng::randomReal(0.0f, static_cast<float>(kWidth)),
                            eng::randomReal(0.0f, static_cast<float>(kHeight)));
        sprite->setRotation(eng::randomReal(0.0f, 360.0f));
        sprite->setScale(eng::randomReal(0.5f, 1.0f));
        sprite->setColor({static_cast<std::uint8_t>(eng::randomInt(0, 255)),
                          static_cast<std::uint8_t>(eng::randomInt(0, 255)),
                          static_cast<std::uint8_t>(eng::randomInt(0, 255))});
        root->addChild(sprite);
    }
    return root;
}

void renderSprites(benchmark::State& state, bool batched, bool software) {
    // Declared before the texture and the scene, so that the references held here are released
    // before the renderer is destroyed.
    std::unique_ptr<eng::SdlRenderer> renderer =
        eng::SdlRenderer::createHeadless(kWidth, kHeight, {software, false});
    if (renderer == nullptr) {
        state.SkipWithError("no renderer");
        return;
    }
    eng::RefPtr<eng::Texture> texture = makeDisc();
    eng::RefPtr<eng::Node> scene = makeScene(texture, batched);
    // Texture and scene are already held by references here, so the drain can drop the pool's own
    // without taking them away from the loop.
    eng::AutoreleasePool::instance().drain();
    // Scene y grows upwards, frame y downwards: y becomes 960 - y, so a sprite at y = 0 lands on
    // the bottom edge and one at y = 960 on the top.
    const eng::AffineTransform toFrame{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(kHeight)};
    for (auto _ : state) {
        renderer->beginFrame({20, 20, 30, 255});
        scene->visit(*renderer, toFrame);
        renderer->endFrame();
    }
    // Reading the frame back waits until the last one is really drawn.
    benchmark::DoNotOptimize(renderer->readPixels());
    // The call count covers the whole run, hence the division by the iterations; with one call per
    // loose sprite it comes to about 3000.
    state.counters["calls/frame"] =
        static_cast<double>(renderer->getGeometryCallCount()) / static_cast<double>(state.iterations());
}

// Batched against loose shows what batching saves; batched against batched software changes only
// the renderer.
void BM_RenderSpritesBatched(benchmark::State& state) { renderSprites(state, true, false); }
void BM_RenderSpritesLoose(benchmark::State& state) { renderSprites(state, false, false); }
void BM_RenderSpritesBatchedSoftware(benchmark::State& state) { renderSprites(state, true, true); }

}  // namespace

BENCHMARK(BM_RenderSpritesBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSpritesLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSpritesBatchedSoftware)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
