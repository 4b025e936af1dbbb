#include "cells/GameLayerCells.h"

#include <utility>

#include "cells/CellsStateReport.h"
#include "cells/GameNodeCells.h"
#include "cells/HudNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "frontend/HomeGui.h"

eng::Scene* GameLayerCells::createScene() {
    eng::Scene* scene = eng::Scene::createWithPhysics();
    if (!scene) return nullptr;
    if (eng::PhysicsWorld* physics = scene->getPhysicsWorld()) physics->setGravity({0.0f, 0.0f});
    if (GameLayerCells* layer = create()) scene->addChild(layer);
    return scene;
}

GameLayerCells* GameLayerCells::create() { return eng::createAutoreleased<GameLayerCells>(); }

GameLayerCells::GameLayerCells() = default;

GameLayerCells::~GameLayerCells() {
    // The world's cells reach back through this layer while they are torn
    // down: the world goes while the layer is still whole, and no cell finds
    // it through the layer any more.
    if (GameNodeCells* world = std::exchange(m_gameNode, nullptr)) removeChild(world);
}

bool GameLayerCells::init() {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("tp_cells.plist");
    // The settings panel's backdrop frame lives in the snakes atlas; a game
    // started in this mode has not loaded it yet.
    frames->addSpriteFramesWithFile("tp_snakes.plist");
    if (!GameLayerBase::init()) return false;

    // The world registers itself with this layer while it is built; a world
    // that failed to build is gone again.
    if (!GameNodeCells::createWithNodeGameLayer(this, this)) m_gameNode = nullptr;
    if (m_gameNode) m_gameNode->getLocalPlayer()->setRandomPosition(0);

    addChild(createAndGetNoClickAreaNode());
    createGame();

    m_hudNode = HudNodeCells::createWithNodeGameLayer(this, this);

    createSettingsNode();

    if (m_home) m_home->setCurrentPlayMode(false);
    hideHudNode();

    createGameOverNode();

    return true;
}

// The order counts: reset removes pellets and computer players, so it has to come before the
// spawning, and the choice of the observed player comes last because it ranks the players present.
// Pellets and bumpers are spawned with false, as no computer player is there to be told about
// them.
void GameLayerCells::createGame() {
    if (!m_gameNode) return;
    m_gameNode->reset();
    m_gameNode->spawnPins(kStartingPins, false);
    m_gameNode->spawnBumpers(kStartingBumpers, false);
    m_gameNode->spawnStartingEnemies(kStartingEnemies);
    m_gameNode->updatePlayerToObserve();
}

void GameLayerCells::setStaticMode(bool isStatic) {
    if (m_gameNode) m_gameNode->setStaticMode(isStatic);
}

int GameLayerCells::getDiamondsThisGame() const {
    return m_gameNode && m_gameNode->getLocalPlayer() ? m_gameNode->getLocalPlayer()->getDiamondsThisGame()
                                                      : 0;
}

void GameLayerCells::startGame() {
    beginNewGame();

    LocalPlayerNodeCells* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr;
    if (user) {
        if (m_home) user->setName(m_home->getNickname());
        user->setDiamondsThisGame(0);
        user->reset();
        user->setRandomPosition(0);
        user->beginStartProtection();
        user->show();
        m_gameNode->updatePlayerToObserve(user);
        m_gameNode->updateScale();
        // The camera still stands where the home screen left it; the culling
        // below measures the screen from it and would hide the user's
        // surroundings, computer cells included, until its next run a second later.
        m_gameNode->updatePosition();
        m_gameNode->updateNearObjectsForPlayer(user);
        m_gameNode->updatePinsVisibility();
    }
    setState(kStatePlaying);

    showDisplayForNewGame();
}

void GameLayerCells::visibleAreaChanged() {
    GameLayerBase::visibleAreaChanged();
    if (!m_gameNode) return;
    m_gameNode->updatePosition();
    m_gameNode->updatePinsVisibility();
}

void GameLayerCells::hideUserPlayer() {
    if (m_gameNode) m_gameNode->getLocalPlayer()->hide();
}

bool GameLayerCells::hasUserPlayer() const { return m_gameNode && m_gameNode->getLocalPlayer(); }

void GameLayerCells::fireUserAction() {
    if (LocalPlayerNodeCells* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr) user->split();
}

void GameLayerCells::retireActionTutorial() {
    if (m_gameNode) m_gameNode->setSplitTutorialPending(false);
}

void GameLayerCells::setUserTargetPoint(eng::Point2 target) {
    LocalPlayerNodeCells* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr;
    if (user) user->setTargetPoint(target);
}

void GameLayerCells::stepWorld(float dt) {
    if (m_gameNode) m_gameNode->update(dt);
}

eng::Value GameLayerCells::describeState() const { return CellsStateReport::describe(*this); }
