// A real game frame of each mode, drawn again and read back: the game runs
// headless to frame 300 of a short play script (in the arena, steering) and
// the frame of its shot is then drawn over and over at a phone-sized and at a
// full HD frame. Counters: geometry calls, triangles and the pixels covered
// per frame, also as screens (covered pixels over the frame's). CPU time is
// the whole process's: the rasteriser's threads draw most of the frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/DrawCounters.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "platform/desktop/runner/Runner.h"
#include "platform/desktop/runner/RunnerOptions.h"
#include "platform/desktop/runner/Script.h"

namespace {

constexpr const char* kScript =
    "20 key return\n"
    "30 pointer move 0.8 0.5\n"
    "100 pointer move 0.5 0.9\n"
    "200 pointer move 0.1 0.2\n";
constexpr std::uint64_t kShotFrame = 300;

void drawGameFrame(benchmark::State& state, const std::string& mode, int width, int height) {
    setenv("ARENA_RESOURCE_DIR", ARENA_RESOURCE_DIR, 1);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("arena_bench_render_game_" + std::to_string(::getpid()) + "_" + mode + "_" + std::to_string(width));
    std::filesystem::create_directories(folder / "data");

    desktop::RunnerOptions options;
    options.headless = true;
    options.seed = 1;
    options.mode = mode;
    options.width = width;
    options.height = height;
    options.sizeGiven = true;
    options.frames = kShotFrame + 1;
    options.dataDir = (folder / "data").string();
    options.shots = {{kShotFrame, (folder / "frame.png").string()}};
    desktop::ScriptParse script = desktop::parseScript(kScript);

    bool drawn = false;
    eng::DrawCounters counters;
    desktop::Runner runner(std::move(options), std::move(*script.commands));
    runner.setShotDrawnHook([&](eng::SdlRenderer& renderer) {
        const auto draw = [&renderer] {
            renderer.beginFrame({0, 0, 0, 255});
            eng::Director::getInstance()->drawScene(renderer);
            renderer.endFrame();
        };
        renderer.setCountPixels(true);
        draw();
        counters = renderer.getFrameCounters();
        renderer.setCountPixels(false);
        for (auto _ : state) {
            draw();
            // Reading the frame back waits until it is really drawn.
            std::vector<std::uint8_t> pixels = renderer.readPixels();
            benchmark::DoNotOptimize(pixels.data());
        }
        drawn = true;
    });
    const int status = runner.run();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (status != 0 || !drawn) {
        state.SkipWithError("the game did not reach its shot");
        return;
    }
    state.counters["calls"] = static_cast<double>(counters.calls);
    state.counters["triangles"] = static_cast<double>(counters.triangles);
    state.counters["pixels"] = counters.pixels;
    state.counters["screens"] = counters.pixels / (static_cast<double>(width) * static_cast<double>(height));
}

void BM_RenderGameSnakesPhone(benchmark::State& state) { drawGameFrame(state, "snakes", 516, 918); }
void BM_RenderGameCellsPhone(benchmark::State& state) { drawGameFrame(state, "cells", 516, 918); }
void BM_RenderGameSnakesFullHd(benchmark::State& state) { drawGameFrame(state, "snakes", 1920, 1080); }
void BM_RenderGameCellsFullHd(benchmark::State& state) { drawGameFrame(state, "cells", 1920, 1080); }

}  // namespace

BENCHMARK(BM_RenderGameSnakesPhone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderGameCellsPhone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderGameSnakesFullHd)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderGameCellsFullHd)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
