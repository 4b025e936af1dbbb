// The cells world's frame step, physics included, at the full population (30
// starting computer players topped up to 50, 1000 pellets, 6 bumpers, 4
// diamonds, the user playing) and with 3 and 10 times the computer players.
// Each iteration is one world step plus the engine's frame work that belongs
// to it (actions, the physics step, pool drain), and the arrivals that bring
// the arena back to its cap after it, as a busy server's would.

#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "BenchFolder.h"
#include "cells/BallNodeCells.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

/// Every operator new of this program, counted: what the measured frames
/// allocate is read off it.
std::atomic<unsigned long long> g_allocations{0};

}  // namespace

// Kept out of line: inlined, the compiler pairs the malloc with a plain
// delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { ::operator delete(memory); }
void operator delete(void* memory, std::size_t) noexcept { ::operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { ::operator delete(memory); }

namespace {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Data in a temporary folder; the built art and content.
class BenchEnvironment {
public:
    BenchEnvironment() : m_folder("cells") {
        eng::UserDefault::reset();
        eng::Director* director = eng::Director::getInstance();
        director->setFrameSize({540.0f, 960.0f});
        director->setDesignResolutionSize(284.4f, 505.6f);
        director->setContentScaleFactor(2.5f);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_cells.plist");
        eng::seedRandomSources(1);
    }
    ~BenchEnvironment() {
        eng::Director::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
    }
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

private:
    BenchFolder m_folder;
};

constexpr float kDt = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 600;

/// A running physics scene with a bare cells layer (no screens around the
/// world), the layer in the playing state.
struct Arena {
    eng::RefPtr<eng::Scene> scene;
    GameLayerCells* layer = nullptr;  // owned by the scene
    eng::RefPtr<GameNodeCells> world;
    int frame = 0;

    explicit Arena(int scale) {
        scene = eng::Scene::createWithPhysics();
        auto* bare = new GameLayerCells();
        scene->addChild(bare);
        bare->release();
        layer = bare;
        eng::Director* director = eng::Director::getInstance();
        director->runWithScene(scene.get());
        director->mainLoop(kDt);

        world = GameNodeCells::createWithNodeGameLayer(layer, layer);
        world->setMaxEnemies(50 * scale);
        // What the game layer's createGame does.
        world->reset();
        world->spawnPins(1000, false);
        world->spawnBumpers(6, false);
        world->spawnStartingEnemies(30 * scale);
        world->updatePlayerToObserve();
        // The periodic spawning brings one player every 90 frames; crowded
        // arenas lose players faster, so arrivals fill the cap directly.
        topUp();

        layer->setState(GameLayerBase::kStatePlaying);
        world->setGameOverHandler([this] { startUser(); });
        startUser();
        for (int i = 0; i < 60; ++i) step();
    }

    /// The rules eat a crowd faster than one player every 90 frames replaces
    /// it; the measured arena is kept at its cap instead, so that the figures
    /// belong to the population they are reported for. Returns the arrivals.
    int topUp() {
        int arrivals = 0;
        while (static_cast<int>(world->getEnemies().size()) < world->getMaxEnemies()) {
            world->spawnEnemy(0);
            ++arrivals;
        }
        return arrivals;
    }

    void startUser() {
        LocalPlayerNodeCells* user = world->getLocalPlayer();
        user->reset();
        user->setRandomPosition(0);
        user->show();
        world->setStaticMode(false);
        world->updatePlayerToObserve(user);
        world->updateNearObjectsForPlayer(user);
    }

    void step() {
        // The user sweeps round in a slow circle and splits now and then.
        LocalPlayerNodeCells* user = world->getLocalPlayer();
        const float angle = static_cast<float>(frame) * 0.01f;
        user->setTargetPoint({std::cos(angle) * 100.0f, std::sin(angle) * 100.0f});
        if (frame % 240 == 0) user->split();
        world->update(kDt);
        eng::Director::getInstance()->mainLoop(kDt);
        ++frame;
    }
};

/// One iteration: a fresh arena (not timed), then ten seconds of play, the
/// arena topped up to its cap after every frame. "frame" is the time per world
/// step with its arrivals; "players" the computer players right after each
/// step (before the arrivals) and "cells" every cell, averaged over the
/// measured frames.
void BM_CellsWorldStep(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    BenchEnvironment env;

    double playerFrames = 0.0;
    double cellFrames = 0.0;
    double bodyFrames = 0.0;
    double nearPlayerFrames = 0.0;
    double nearPelletFrames = 0.0;
    double searches = 0.0;
    double candidates = 0.0;
    double arrivals = 0.0;
    double cpuSeconds = 0.0;
    double stepAllocations = 0.0;
    double arrivalAllocations = 0.0;
    double stepSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto arena = std::make_unique<Arena>(scale);
        const GameNodeCells::Counters before = arena->world->getCounters();
        state.ResumeTiming();
        const double cpuStart = threadCpuSeconds();
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            const unsigned long long atStep = g_allocations.load(std::memory_order_relaxed);
            const double stepStart = threadCpuSeconds();
            arena->step();
            stepSeconds += threadCpuSeconds() - stepStart;
            const unsigned long long atArrivals = g_allocations.load(std::memory_order_relaxed);
            stepAllocations += static_cast<double>(atArrivals - atStep);
            const auto& enemies = arena->world->getEnemies();
            playerFrames += static_cast<double>(enemies.size());
            for (const EnemyPlayerNodeCells* enemy : enemies) {
                for (const BallNodeCells* cell : enemy->getCells()) {
                    cellFrames += 1.0;
                    bodyFrames += cell->isPhysicsBodyEnabled() ? 1.0 : 0.0;
                    nearPlayerFrames += static_cast<double>(cell->getNearPlayers().size());
                    nearPelletFrames += static_cast<double>(cell->getNearPins().size());
                }
            }
            const unsigned long long atCount = g_allocations.load(std::memory_order_relaxed);
            arrivals += static_cast<double>(arena->topUp());
            arrivalAllocations +=
                static_cast<double>(g_allocations.load(std::memory_order_relaxed) - atCount);
        }
        cpuSeconds += threadCpuSeconds() - cpuStart;
        state.PauseTiming();
        const GameNodeCells::Counters& after = arena->world->getCounters();
        searches += static_cast<double>(after.searches - before.searches);
        candidates += static_cast<double>(after.candidates - before.candidates);
        arena->world->reset();
        arena.reset();
        eng::Director::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations()) * kMeasuredFrames;
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double simulatedSeconds = frames * static_cast<double>(kDt);
    state.counters["players"] = playerFrames / frames;
    state.counters["arrivals_per_s"] = arrivals / simulatedSeconds;
    // CPU of the measured frames, the counting around them included.
    state.counters["cpu_ms_per_s"] = cpuSeconds * 1000.0 / simulatedSeconds;
    // The step alone, without the arrivals after it (CPU, microseconds).
    state.counters["step_us"] = stepSeconds * 1e6 / frames;
    // Allocations of the world step and engine frame, and of the arrivals
    // (a new player's nodes), apart.
    state.counters["news_per_frame"] = stepAllocations / frames;
    state.counters["news_per_arrival"] = arrivals > 0.0 ? arrivalAllocations / arrivals : 0.0;
    state.counters["cells"] = cellFrames / frames;
    state.counters["bodies_on"] = bodyFrames / frames;
    // What the collision pass and the AI walk: the near lists of all cells.
    state.counters["near_players"] = nearPlayerFrames / frames;
    state.counters["near_pellets"] = nearPelletFrames / frames;
    // The neighbourhood searches and the grid entries they looked at: the
    // lookup's own cost, apart from what the lists it fills hold.
    state.counters["searches"] = searches / frames;
    state.counters["grid_candidates"] = candidates / frames;
    // Time per player and per near-list entry and frame: the first may rise
    // with the crowd, as each cell has more around it; the second should not.
    state.counters["per_player"] =
        benchmark::Counter(playerFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_near_entry"] = benchmark::Counter(
        nearPlayerFrames + nearPelletFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_CellsWorldStep)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
