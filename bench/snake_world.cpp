// The snake world's frame step at the full population (20 starting snakes
// topped up to 30, 1000 to 1500 pellets, 17 diamonds) and with 3 and 10 times
// the computer snakes. Each iteration is one world step plus the engine's
// frame work that belongs to it (pellet and diamond flights, pool drain).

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

void stepFrame(GameNode* world) {
    constexpr float kDt = 1.0f / 60.0f;
    world->update(kDt);
    eng::Director::getInstance()->mainLoop(kDt);
}

constexpr int kMeasuredFrames = 600;

eng::RefPtr<GameNode> makeWorld(GameLayer* layer, int scale) {
    eng::RefPtr<GameNode> world(GameNode::createWithNodeGameLayer(layer, layer));
    world->setMaxEnemies(30 * scale);
    // What the game layer's createGame does.
    world->reset();
    world->spawnPins(1000, false);
    world->spawnStartingEnemiesIfNeeded(20 * scale);
    world->updatePlayerToObserve();
    // The periodic spawning tops the arena up to its cap (30 at scale 1);
    // crowded arenas lose snakes faster than one every 90 frames comes, so
    // they are filled directly.
    while (static_cast<int>(world->getEnemies().size()) < 30 * scale) world->spawnEnemy(0);
    for (int frame = 0; frame < 60; ++frame) stepFrame(world.get());
    return world;
}

/// One iteration: a fresh arena (not timed), then ten seconds of play.
/// "frame" is the time per world step; "snakes" the population averaged
/// over the measured frames.
void BM_SnakeWorldStep(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    BenchEnvironment env;
    auto* layer = new GameLayer();
    eng::RefPtr<GameLayer> heldLayer(layer);
    layer->release();

    double snakeFrames = 0.0;
    double segmentFrames = 0.0;
    double pelletFrames = 0.0;
    double nearSegmentFrames = 0.0;
    double nearPelletFrames = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::RefPtr<GameNode> world = makeWorld(layer, scale);
        state.ResumeTiming();
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            stepFrame(world.get());
            snakeFrames += static_cast<double>(world->getEnemies().size());
            pelletFrames += static_cast<double>(world->getPins().size());
            for (EnemyPlayerNode* enemy : world->getEnemies()) {
                nearSegmentFrames += static_cast<double>(enemy->getHead()->getNearBalls().size());
                nearPelletFrames += static_cast<double>(enemy->getHead()->getNearPins().size());
            }
        }
        state.PauseTiming();
        for (EnemyPlayerNode* enemy : world->getEnemies())
            segmentFrames += static_cast<double>(enemy->getBallsCount());
        world->reset();
        world = nullptr;
        eng::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations()) * kMeasuredFrames;
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["snakes"] = snakeFrames / frames;
    state.counters["pellets"] = pelletFrames / frames;
    state.counters["segments_at_end"] = segmentFrames / static_cast<double>(state.iterations());
    // What the AI and the collision pass walk: the near lists of all heads,
    // which grow with the crowd around each head.
    state.counters["near_segments"] = nearSegmentFrames / frames;
    state.counters["near_pellets"] = nearPelletFrames / frames;
    // Time per snake and per near-list entry and frame: the first rises with
    // the crowd because each snake has more around it, the second should not.
    state.counters["per_snake"] =
        benchmark::Counter(snakeFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_near_entry"] = benchmark::Counter(
        nearSegmentFrames + nearPelletFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SnakeWorldStep)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
