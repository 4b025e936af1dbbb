// One full frame of the host's demo scene at 540 x 960, drawn offscreen: the
// frame step (scheduler, actions) and the drawing of every node.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RandomSources.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "platform/desktop/demo/DemoApplication.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kDt = 1.0f / 60.0f;

/// The demo launched the way the headless runner launches it.
class DemoFixture {
public:
    DemoFixture() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        eng::Clock::useVirtual();
        eng::seedRandomSources(1);
        eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
        eng::Director::getInstance()->setFrameSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        renderer = eng::SdlRenderer::createHeadless(kWidth, kHeight);
        launched = renderer && application.applicationDidFinishLaunching();
    }
    ~DemoFixture() { eng::Director::getInstance()->reset(); }
    DemoFixture(const DemoFixture&) = delete;
    DemoFixture& operator=(const DemoFixture&) = delete;

    void frame() {
        eng::Director* director = eng::Director::getInstance();
        director->mainLoop(kDt);
        renderer->beginFrame({0, 0, 0, 255});
        director->drawScene(*renderer);
        renderer->endFrame();
    }

    std::unique_ptr<eng::SdlRenderer> renderer;
    desktop::DemoApplication application;
    bool launched = false;
};

void BM_DemoFrame(benchmark::State& state) {
    DemoFixture demo;
    if (!demo.launched) {
        state.SkipWithError("the demo could not be launched offscreen");
        return;
    }
    for (auto _ : state) demo.frame();
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond);

// Reading the frame back waits until the GPU (llvmpipe here) has finished
// it, so this one measures the drawing itself rather than its submission.
void BM_DemoFrameReadBack(benchmark::State& state) {
    DemoFixture demo;
    if (!demo.launched) {
        state.SkipWithError("the demo could not be launched offscreen");
        return;
    }
    for (auto _ : state) {
        demo.frame();
        auto pixels = demo.renderer->readPixels();
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DemoFrameReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
