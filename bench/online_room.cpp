// One online Snakes room with 30 people in it (and with 10), each driven by a
// protocol-level bot that steers like a player (a heading that wanders, a
// boost now and then, playing again after each death), and the computer
// snakes filling the rest as the world keeps them. Each measured step is what
// the server does for the room: the inputs taken, the world's step, the
// events, and at every snapshot step the view of every person, encoded for
// its person, who acknowledges every snapshot at once.
//
// "step_p50_ms" and "step_p99_ms" are over every step (wall time);
// "step_cpu_p50_ms" and "step_cpu_p99_ms" the same in this thread's CPU time,
// which a busy machine does not inflate; "snapshot_p99_ms" is over the
// snapshot steps only, the heaviest ones.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchFolder.h"
#include "BotDraws.h"
#include "catalogue/GameData.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "snakes/GameNode.h"
#include "snakes/online/SnakesRoom.h"
#include "snakes/online/SnakesSnapshotEncoder.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpSteps = 300;
constexpr int kMeasuredSteps = 1800;

/// This thread's CPU time: what a step costs, apart from what else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

struct Bot {
    std::uint32_t id = 0;
    std::uint32_t sequence = 0;
    std::uint16_t angle = 0;
    std::uint16_t heading = 0;
    bool boost = false;
    std::unique_ptr<online::SnakesSnapshotEncoder> encoder =
        std::make_unique<online::SnakesSnapshotEncoder>();
};

/// What a player's client sends each step: the newest inputs, repeated.
online::Input inputFor(Bot& bot, std::uint32_t step, std::uint32_t acked) {
    const std::uint32_t draw = botDraw(bot.id, step / 45);
    if (step % 45 == 0) bot.heading = static_cast<std::uint16_t>(draw);
    // Turns towards its heading as a thumb on a stick would, a little a step.
    const auto gap = static_cast<std::int16_t>(static_cast<std::uint16_t>(bot.heading - bot.angle));
    bot.angle = static_cast<std::uint16_t>(bot.angle + std::clamp<int>(gap, -600, 600));
    if (step % 45 == 0) bot.boost = (draw >> 20) % 8 == 0;
    online::Input input;
    input.ackedSnapshot = acked;
    const std::uint32_t newest = ++bot.sequence;
    for (std::uint32_t s = newest > 3 ? newest - 3 : 1; s <= newest; ++s) {
        input.frames.push_back(online::InputFrame{s, bot.angle, true, bot.boost});
    }
    return input;
}

void BM_OnlineRoomStep(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    BenchFolder folder("online_room");
    eng::UserDefault::reset();
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({540.0f, 960.0f});
    director->setDesignResolutionSize(284.4f, 505.6f);
    director->setContentScaleFactor(2.5f);
    eng::seedRandomSources(1);
    GameData::getInstance()->reloadCatalogues();
    eng::RefPtr<eng::Scene> scene(eng::Scene::create());
    director->runWithScene(scene.get());

    std::vector<double> steps;
    std::vector<double> cpuSteps;
    std::vector<double> snapshotSteps;
    double viewSnakes = 0.0;
    double viewPellets = 0.0;
    double views = 0.0;
    double snakes = 0.0;
    double bytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<online::SnakesRoom>(scene.get(), people);
        std::vector<Bot> bots(static_cast<std::size_t>(people));
        for (Bot& bot : bots) {
            bot.id = room->join("Bot", "skin001", "Red", 284.4f, 505.6f).playerId;
            (void)room->play(bot.id, online::Play{"Bot", "skin001", "Red"});
        }
        const auto stepOnce = [&](bool measure) {
            const auto begin = std::chrono::steady_clock::now();
            const double cpuBegin = threadCpuMs();
            for (Bot& bot : bots) {
                std::uint32_t acked = 0;
                acked = bot.encoder->lastSequence();
                (void)room->input(bot.id, inputFor(bot, room->step(), acked));
            }
            room->beginStep();
            director->mainLoop(kDt);
            room->endStep();
            for (Bot& bot : bots) {
                (void)room->takeEvents(bot.id);
                // Back in at once, as a player presses "Play again".
                if (!room->isPlaying(bot.id)) (void)room->play(bot.id, online::Play{"Bot", "skin001", "Red"});
            }
            if (room->isSnapshotStep()) {
                for (Bot& bot : bots) {
                    const std::optional<online::SnakesClientView> view = room->viewFor(bot.id);
                    if (!view) continue;
                    for (const auto& packet : bot.encoder->encode(*view)) {
                        if (measure) bytes += static_cast<double>(packet.size());
                    }
                    // A client on a clean line holds each snapshot by the next step's input.
                    bot.encoder->acknowledge(bot.encoder->lastSequence());
                    if (measure) {
                        viewSnakes += static_cast<double>(view->snakes.size());
                        viewPellets += static_cast<double>(view->pellets.size());
                        views += 1.0;
                    }
                }
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            if (!measure) return;
            steps.push_back(ms);
            cpuSteps.push_back(threadCpuMs() - cpuBegin);
            if (room->isSnapshotStep()) snapshotSteps.push_back(ms);
            snakes += static_cast<double>(room->world()->getEnemies().size());
        };
        for (int i = 0; i < kWarmUpSteps; ++i) stepOnce(false);
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) stepOnce(true);
        state.PauseTiming();
        room.reset();
        eng::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    const auto quantile = [](std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        const auto at = static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)));
        return v[std::min(at, v.size() - 1)];
    };
    state.counters["step_p50_ms"] = quantile(steps, 0.5);
    state.counters["step_p99_ms"] = quantile(steps, 0.99);
    state.counters["step_max_ms"] = quantile(steps, 1.0);
    state.counters["step_cpu_p50_ms"] = quantile(cpuSteps, 0.5);
    state.counters["step_cpu_p99_ms"] = quantile(cpuSteps, 0.99);
    state.counters["snapshot_p99_ms"] = quantile(snapshotSteps, 0.99);
    state.counters["snakes"] = snakes / static_cast<double>(steps.size());
    state.counters["view_snakes"] = views > 0.0 ? viewSnakes / views : 0.0;
    state.counters["view_pellets"] = views > 0.0 ? viewPellets / views : 0.0;
    // Snapshot bytes a person is sent a second, before the transport's headers.
    const double seconds = static_cast<double>(steps.size()) / 60.0;
    state.counters["snapshot_bytes_per_client_per_s"] =
        seconds > 0.0 ? bytes / seconds / static_cast<double>(people) : 0.0;
    scene = nullptr;
    director->reset();
    eng::AutoreleasePool::instance().drain();
}

BENCHMARK(BM_OnlineRoomStep)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
