// One full frame of the Snakes scene at 540 x 960, drawn offscreen: the home
// screen over the live arena (20 computer snakes, 1000 pellets, 17 diamonds),
// with the frame step and the drawing of every node.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RandomSources.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "persistence/GameSaveData.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kDt = 1.0f / 60.0f;
// Let the arena settle (snakes spread out, pellets get eaten) before timing.
constexpr int kWarmUpFrames = 300;

class SnakeSceneFixture {
public:
    SnakeSceneFixture() {
        // Must come before the renderer is made, since SDL reads the variable when its video part
        // starts; the 1 replaces a value already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The process id keeps benchmarks running at the same time out of each other's save files.
        m_dataDir = std::filesystem::temp_directory_path() /
                    ("arena-bench-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(m_dataDir);
        // Game time follows the frames stepped, not the speed of the machine; with the fixed seed
        // below, runs stay comparable.
        eng::Clock::useVirtual();
        eng::seedRandomSources(1);
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->addSearchPath(ARENA_RESOURCE_DIR);
        files->setWritablePath(m_dataDir.string());
        eng::AudioEngine::getInstance()->open(true);
        // The launch derives the design size from this: 960 / 540 = 1.78 is above the design
        // aspect of 1.43, so the width stays 284.4 and the height becomes about 505.6.
        eng::Director::getInstance()->setFrameSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        renderer = eng::SdlRenderer::createHeadless(kWidth, kHeight);
        // Without a renderer the launch is not tried, and the benchmarks then report an error
        // instead of timing anything.
        launched = renderer && application.applicationDidFinishLaunching();
        // Steps without drawing: 300 frames are five seconds of game time.
        for (int i = 0; launched && i < kWarmUpFrames; ++i) step();
    }
    ~SnakeSceneFixture() {
        // A save still being written needs the folder, so it has to finish before the folder is
        // removed below.
        GameSaveData::getInstance()->waitForPendingSaves();
        eng::Director::getInstance()->reset();
        // With an error code the removal reports failure without throwing, which in a destructor
        // would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }
    SnakeSceneFixture(const SnakeSceneFixture&) = delete;
    SnakeSceneFixture& operator=(const SnakeSceneFixture&) = delete;

    void step() {
        eng::Director::getInstance()->mainLoop(kDt);
        // The clock moves by the same step the director was given, so scheduler time and clock
        // time advance together.
        eng::Clock::advance(kDt);
    }
    void frame() {
        step();
        renderer->beginFrame({0, 0, 0, 255});
        eng::Director::getInstance()->drawScene(*renderer);
        renderer->endFrame();
    }

    // Members are destroyed in reverse order, so the application goes before the renderer.
    std::unique_ptr<eng::SdlRenderer> renderer;
    AppDelegate application;
    bool launched = false;

private:
    std::filesystem::path m_dataDir;
};

void BM_SnakeSceneFrame(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count; each call
    // launches and warms up a new scene, outside the timed loop.
    SnakeSceneFixture scene;
    if (!scene.launched) {
        state.SkipWithError("the snake scene could not be launched offscreen");
        return;
    }
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_SnakeSceneFrame)->Unit(benchmark::kMillisecond);

// Reading the frame back waits until llvmpipe has finished drawing it.
void BM_SnakeSceneFrameReadBack(benchmark::State& state) {
    SnakeSceneFixture scene;
    if (!scene.launched) {
        state.SkipWithError("the snake scene could not be launched offscreen");
        return;
    }
    for (auto _ : state) {
        scene.frame();
        auto pixels = scene.renderer->readPixels();
        // Keeps the compiler from treating the pixels as unused.
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_SnakeSceneFrameReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
