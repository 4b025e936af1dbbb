#pragma once

// A cells world for tests, on the built art and content: a bare game layer
// (no home screen or display) in a running physics scene, the world on it
// with nothing but the user's player and its diamonds, and the game-over
// sequence replaced by a counter. Tests add the computer players, pellets and
// bumpers they need and place cells where they want them.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cells/BallNodeCells.h"
#include "cells/BumperNodeCells.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "cells/PinNodeCells.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/SharedRandom.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace cells_test {

inline constexpr float kFrame = 1.0f / 60.0f;

/// The services of one test with the built resources behind them.
class CellsEnvironment {
public:
    CellsEnvironment() {
        eng::NotificationCenter::getInstance()->reset();
        eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
        eng::Director* director = eng::Director::getInstance();
        director->setFrameSize({540.0f, 960.0f});
        director->setDesignResolutionSize(284.4f, 505.6f);
        director->setContentScaleFactor(2.5f);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_cells.plist");
        eng::seedRandomSources(7);
        GameSaveData::getInstance()->resetData();
        (void)eng::AudioEngine::getInstance()->takeRecordedPlays();
    }
    ~CellsEnvironment() {
        GameSaveData::getInstance()->waitForPendingSaves();
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
    }
    CellsEnvironment(const CellsEnvironment&) = delete;
    CellsEnvironment& operator=(const CellsEnvironment&) = delete;

    test_support::ServicesEnvironment services;
};

/// A game layer without its screens: state 1, no display.
inline eng::RefPtr<GameLayerCells> makeBareLayer() {
    auto* layer = new GameLayerCells();
    eng::RefPtr<GameLayerCells> held(layer);
    layer->release();
    return held;
}

/// The world on a bare layer in a running physics scene.
struct World {
    eng::RefPtr<eng::Scene> scene = eng::Scene::createWithPhysics();
    eng::RefPtr<GameLayerCells> layer = makeBareLayer();
    GameNodeCells* world = nullptr;  // a child of the layer
    int gameOvers = 0;

    World() {
        scene->getPhysicsWorld()->setGravity({0.0f, 0.0f});
        scene->addChild(layer.get());
        eng::Director::getInstance()->runWithScene(scene.get());
        world = GameNodeCells::createWithNodeGameLayer(layer.get(), layer.get());
        world->setGameOverHandler([this] {
            ++gameOvers;
            layer->setState(GameLayerBase::kStateHome);
        });
    }
    ~World() {
        world = nullptr;
        eng::Director::getInstance()->reset();
        layer = nullptr;
        scene = nullptr;
        eng::AutoreleasePool::instance().drain();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    [[nodiscard]] LocalPlayerNodeCells* user() const { return world->getLocalPlayer(); }

    void startPlaying() const {
        layer->setState(GameLayerBase::kStatePlaying);
        user()->show();
    }

    /// A computer player with one cell of `mass` at `position`.
    EnemyPlayerNodeCells* addEnemy(double mass = 10.0, eng::Point2 position = {1500.0f, 2250.0f}) const {
        world->spawnEnemy(0);
        EnemyPlayerNodeCells* enemy = world->getEnemies().back();
        BallNodeCells* cell = enemy->getCells().front();
        cell->setMass(mass);
        cell->adjustSize(true);
        place(cell, position);
        return enemy;
    }

    /// Moves `cell` and puts its player at the centroid of its cells.
    static void place(BallNodeCells* cell, eng::Point2 position) {
        cell->moveTo(position);
        PlayerNodeCells* player = cell->getPlayer();
        eng::Point2 centre;
        for (const BallNodeCells* c : player->getCells()) centre += c->getPosition();
        player->setPosition(centre / static_cast<float>(player->getCells().size()));
    }

    /// One more pellet, at a random place: tests put cells relative to it.
    PinNodeCells* addPin() const {
        const std::size_t before = world->getPins().size();
        world->spawnPins(1, false);
        return world->getPins().at(before);
    }

    /// Takes every diamond out, so that nothing pulls a computer player.
    void clearDiamonds() const {
        DiamondSystem* diamonds = world->getDiamondSystem();
        for (DiamondNode* diamond : diamonds->getDiamonds()) diamonds->removeDiamondByReference(diamond);
    }

    /// Runs the world's frame step and then the rest of the director's frame
    /// (actions, physics), as the running game does.
    void frame(int count = 1) const {
        for (int i = 0; i < count; ++i) {
            world->update(kFrame);
            eng::Director::getInstance()->mainLoop(kFrame);
        }
    }
};

/// A retaining list of `items`, in their order.
template <class T, class Items>
eng::RefVector<T> listOf(const Items& items) {
    eng::RefVector<T> list;
    for (auto* item : items) list.pushBack(item);
    return list;
}

/// The angle in degrees between two non-zero vectors.
inline double degreesBetween(eng::Point2 a, eng::Point2 b) {
    const double ax = a.x;
    const double ay = a.y;
    const double bx = b.x;
    const double by = b.y;
    const double dot = ax * bx + ay * by;
    const double cross = ax * by - ay * bx;
    return std::fabs(std::atan2(cross, dot)) * 180.0 / 3.14159265358979323846;
}

/// Seeds the shared generator and gives back the next `count` doubles of
/// [0, 1) it will draw; seeding it again replays them.
inline std::vector<double> peekReals(std::uint32_t seed, int count) {
    eng::SharedRandom::seed(seed);
    std::vector<double> draws;
    for (int i = 0; i < count; ++i) draws.push_back(eng::randomReal(0.0, 1.0));
    eng::SharedRandom::seed(seed);
    return draws;
}

}  // namespace cells_test
