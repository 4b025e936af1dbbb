// The snake world's frame step with the computer snakes held at 30 (20
// starting snakes, arrivals topping them up every frame; 1000 to 1500
// pellets, 17 diamonds) and at 3 and 10 times that. Each iteration is one
// world step plus the engine's frame work that belongs to it (pellet and
// diamond flights, pool drain).

#include <benchmark/benchmark.h>

#include <string>

#include "BenchFolder.h"
#include "catalogue/GameData.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PinNode.h"

namespace {

constexpr const char* kSnakeSkins = R"({
  "skin001": {"distance": 1.0, "colors": [{"name": "Red", "color": [200, 10, 10]}],
              "head": {"image": "skin001_head.png"}, "eyes": {"image": "eyes_round.png"},
              "pattern": [{"image": "skin001_body.png"}]},
  "skin002": {"distance": 1.0, "head": {"image": "skin002_head.png"}, "eyes": {"image": "eyes_round.png"},
              "pattern": [{"image": "skin002_body_a.png", "color": [255, 255, 255]},
                          {"image": "skin002_body_b.png"}]}
})";

/// Data and resources in a temporary folder; the built atlas when there is one.
class BenchEnvironment {
public:
    BenchEnvironment() : m_folder("snakes") {
        m_folder.writeResource("snake_skins.json", kSnakeSkins);
        m_folder.writeResource("name_list.json", R"(["Alpha", "Beta", "Gamma"])");
        eng::UserDefault::reset();
        eng::Director::getInstance()->setContentScaleFactor(2.5f);
        eng::seedRandomSources(1);
    }
    ~BenchEnvironment() { eng::AutoreleasePool::instance().drain(); }
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

private:
    BenchFolder m_folder;
};

constexpr float kDt = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 600;
constexpr int kWarmUpFrames = 60;

/// The computer snakes held at the cap the way a busy server's arrivals hold
/// them: whoever died is replaced at the start of the next frame. Every
/// arrival is counted, the world's own periodic spawn too: each spawn gives
/// the new snake the next world order and puts it at the back of the list.
class CrowdFrames {
public:
    CrowdFrames(GameNode* world, int cap) : m_world(world), m_cap(cap), m_newest(newestOrder()) {}

    /// Tops the population up, then one world step and the engine's frame
    /// work that belongs to it (pellet and diamond flights, pool drain).
    void step() {
        while (static_cast<int>(m_world->getEnemies().size()) < m_cap) m_world->spawnEnemy(0);
        noteArrivals();
        m_world->update(kDt);
        eng::Director::getInstance()->mainLoop(kDt);
        // The world's spawner adds its snake after the collision pass, so
        // the snake is still at the back.
        noteArrivals();
    }

    [[nodiscard]] long long arrivals() const { return m_arrivals; }
    void resetArrivals() { m_arrivals = 0; }

private:
    [[nodiscard]] long long newestOrder() const {
        const auto& enemies = m_world->getEnemies();
        return enemies.empty() ? -1 : static_cast<long long>(enemies.back()->getWorldOrder());
    }
    void noteArrivals() {
        const long long newest = newestOrder();
        if (newest <= m_newest) return;
        m_arrivals += newest - m_newest;
        m_newest = newest;
    }

    GameNode* m_world;
    int m_cap;
    long long m_newest;
    long long m_arrivals = 0;
};

eng::RefPtr<GameNode> makeWorld(GameLayer* layer, int cap, int startingEnemies) {
    eng::RefPtr<GameNode> world(GameNode::createWithNodeGameLayer(layer, layer));
    world->setMaxEnemies(cap);
    // What the game layer's createGame does.
    world->reset();
    world->spawnPins(1000, false);
    world->spawnStartingEnemiesIfNeeded(startingEnemies);
    world->updatePlayerToObserve();
    return world;
}

/// One iteration: a fresh arena warmed up for a second (not timed), then ten
/// seconds of play held at the cap. "frame" is the CPU time per world step,
/// "cpu_per_sim_second" the same for a second of play; "snakes" is the
/// population left at the end of each frame, averaged.
void BM_SnakeWorldStep(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const int cap = 30 * scale;
    BenchEnvironment env;
    auto* layer = new GameLayer();
    eng::RefPtr<GameLayer> heldLayer(layer);
    layer->release();

    double snakeFrames = 0.0;
    double segmentFrames = 0.0;
    double pelletFrames = 0.0;
    double nearSegmentFrames = 0.0;
    double nearPelletFrames = 0.0;
    long long arrivals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::RefPtr<GameNode> world = makeWorld(layer, cap, 20 * scale);
        CrowdFrames crowd(world.get(), cap);
        for (int frame = 0; frame < kWarmUpFrames; ++frame) crowd.step();
        crowd.resetArrivals();
        state.ResumeTiming();
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            crowd.step();
            snakeFrames += static_cast<double>(world->getEnemies().size());
            pelletFrames += static_cast<double>(world->getPins().size());
            for (EnemyPlayerNode* enemy : world->getEnemies()) {
                segmentFrames += static_cast<double>(enemy->getBallsCount());
                nearSegmentFrames += static_cast<double>(enemy->getHead()->getNearBalls().size());
                nearPelletFrames += static_cast<double>(enemy->getHead()->getNearPins().size());
            }
        }
        state.PauseTiming();
        arrivals += crowd.arrivals();
        world->reset();
        world = nullptr;
        eng::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations()) * kMeasuredFrames;
    const double simulatedSeconds = frames * static_cast<double>(kDt);
    const auto perUnit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["frame"] = benchmark::Counter(frames, perUnit);
    state.counters["cpu_per_sim_second"] = benchmark::Counter(simulatedSeconds, perUnit);
    state.counters["snakes"] = snakeFrames / frames;
    state.counters["arrivals_per_sim_second"] = static_cast<double>(arrivals) / simulatedSeconds;
    state.counters["pellets"] = pelletFrames / frames;
    // Every segment follows its leader every frame.
    state.counters["segments"] = segmentFrames / frames;
    // What the AI and the collision pass walk: the near lists of all heads,
    // which grow with the crowd around each head.
    state.counters["near_segments"] = nearSegmentFrames / frames;
    state.counters["near_pellets"] = nearPelletFrames / frames;
    // Time per snake and per near-list entry and frame: the first rises with
    // the crowd because each snake has more around it, the second should not.
    state.counters["per_snake"] = benchmark::Counter(snakeFrames, perUnit);
    state.counters["per_near_entry"] = benchmark::Counter(nearSegmentFrames + nearPelletFrames, perUnit);
}

BENCHMARK(BM_SnakeWorldStep)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
