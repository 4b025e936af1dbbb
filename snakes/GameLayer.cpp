/*
 * Builds the snake scene and passes the shared layer's events on to the world and the user's
 * snake. Initialisation creates the world first, since the arena, the display and the panels rest
 * on it, and the world may be missing afterwards, which is why nearly every method tests for it. A
 * shared driver pointer decides who runs things: while it is joined to a room, it starts games and
 * steps the world, otherwise the world does so itself. The remote restriction only delays the
 * computer snakes, which a notification brings in later.
 */
#include "snakes/GameLayer.h"

#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "frontend/HomeGui.h"
#include "host/RemoteParams.h"
#include "snakes/GameNode.h"
#include "snakes/HudNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/SnakesStateReport.h"
#include "snakes/online/SnakesWorldDriver.h"

namespace {
// Shared by all layers and called through on every step, so whoever sets it must clear it with
// `setWorldDriver(nullptr)` before the driver goes away.
SnakesWorldDriver* g_worldDriver = nullptr;  // not owned
}  // namespace

void GameLayer::setWorldDriver(SnakesWorldDriver* driver) { g_worldDriver = driver; }

SnakesWorldDriver* GameLayer::getWorldDriver() { return g_worldDriver; }

eng::Scene* GameLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (GameLayer* layer = create()) scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create() { return eng::createAutoreleased<GameLayer>(); }

GameLayer::GameLayer() = default;

// The base's destructor removes every observer of this layer.
GameLayer::~GameLayer() = default;

bool GameLayer::init() {
    if (!GameLayerBase::init()) return false;
    // Registered only while the restriction holds, because `createGame` then leaves the computer
    // snakes out and the notification is what adds them.
    if (RemoteParams::getInstance()->isAppleRestrictionActive()) registerToDisableRestrictionNotification();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_snakes.plist");

    // The world registers itself with this layer while it is built; a world
    // that failed to build is gone again.
    if (!GameNode::createWithNodeGameLayer(this, this)) m_gameNode = nullptr;
    // A world that was built has its user's snake, since its initialiser fails without one; hence
    // no test of the snake here.
    if (m_gameNode) m_gameNode->getLocalPlayer()->setRandomPosition(0);
    createGame();

    addChild(createAndGetNoClickAreaNode());
    m_hudNode = HudNode::createWithNodeGameLayer(this, this);

    createSettingsNode();

    hideHudNode();
    if (m_home) m_home->setCurrentPlayMode(true);

    createGameOverNode();

    return true;
}

void GameLayer::createGame() {
    if (!m_gameNode) return;
    // The reset comes before the refill, and the choice of whom to observe comes last, because it
    // picks the heaviest of the snakes that exist by then.
    m_gameNode->reset();
    m_gameNode->spawnPins(kStartingPins, false);
    if (!RemoteParams::getInstance()->isAppleRestrictionActive()) {
        m_gameNode->spawnStartingEnemiesIfNeeded(kStartingEnemies);
    }
    m_gameNode->updatePlayerToObserve();
}

int GameLayer::getDiamondsThisGame() const {
    const LocalPlayerNode* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr;
    return user ? user->getDiamondsThisGame() : 0;
}

void GameLayer::setStaticMode(bool isStatic) {
    if (m_gameNode) m_gameNode->setStaticCamera(isStatic);
}

void GameLayer::startGame() {
    // Tested at each start, so joining or leaving a room takes effect with the next game.
    if (g_worldDriver && g_worldDriver->isJoined()) {
        startDrivenGame();
        return;
    }
    beginNewGame();

    LocalPlayerNode* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr;
    if (user && m_home) user->setName(m_home->getNickname());
    if (user) user->show();
    setState(kStatePlaying);

    if (user) {
        user->setDiamondsThisGame(0);
        // The order matters: the reset snake is placed, then given its direction, and only then do
        // the camera and the near lists read its new position.
        user->reset();
        user->setRandomPosition(0);
        user->setStartDirection();
        user->show();
        m_gameNode->updatePlayerToObserve(user);
        m_gameNode->updateNearObjectsForPlayer(user);
    }

    showDisplayForNewGame();
}

// Expects the driver to be set, which `startGame` has checked. The snake is reset and hidden
// before the driver takes over.
void GameLayer::startDrivenGame() {
    // The room places the user's snake: it shows once the room's snapshots do.
    beginNewGame();
    LocalPlayerNode* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr;
    if (user && m_home) user->setName(m_home->getNickname());
    setState(kStatePlaying);
    if (user) {
        user->setDiamondsThisGame(0);
        user->reset();
        user->hide();
    }
    g_worldDriver->startGame(*this);
    showDisplayForNewGame();
}

void GameLayer::visibleAreaChanged() {
    GameLayerBase::visibleAreaChanged();
    if (!m_gameNode) return;
    // The camera moves first because the culling area is worked out from the world's position.
    m_gameNode->updatePosition();
    // A room's world shows everything it is sent: nothing is culled there.
    if (g_worldDriver && g_worldDriver->isJoined()) return;
    m_gameNode->updatePinsVisibility();
}

void GameLayer::hideUserPlayer() {
    if (m_gameNode) m_gameNode->getLocalPlayer()->hide();
}

void GameLayer::registerToDisableRestrictionNotification() {
    auto* center = eng::NotificationCenter::getInstance();
    const std::string& name = RemoteParams::DISABLE_APPLE_RESTRICTION_NOTIFICATION;
    // Removing first keeps a single observer when this is called twice, so one notification gives
    // one call.
    center->removeObserver(this, name);
    center->addObserver(this, name, [this](eng::Ref* sender) { disableAppleRestriction(sender); });
}

void GameLayer::unregisterToDisableRestrictionNotification() {
    eng::NotificationCenter::getInstance()->removeObserver(
        this, RemoteParams::DISABLE_APPLE_RESTRICTION_NOTIFICATION);
}

void GameLayer::disableAppleRestriction(eng::Ref* /*sender*/) {
    // A notification that arrives while the restriction still holds changes nothing and leaves the
    // observer in place for the next one.
    if (RemoteParams::getInstance()->isAppleRestrictionActive()) return;
    if (m_gameNode) m_gameNode->spawnStartingEnemiesIfNeeded(kStartingEnemies);
    unregisterToDisableRestrictionNotification();
}

bool GameLayer::hasUserPlayer() const { return m_gameNode && m_gameNode->getLocalPlayer(); }

void GameLayer::fireUserAction() {
    if (LocalPlayerNode* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr) user->hyperspeed();
}

void GameLayer::retireActionTutorial() {
    if (m_gameNode) m_gameNode->setHyperspeedTutorialPending(false);
}

void GameLayer::userTouchLifted(bool wasJoypadTouch) {
    LocalPlayerNode* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr;
    // Lifting a finger matters only during a boost, so the rules below need not ask whether one is
    // running.
    if (!user || !user->isHyperspeed()) return;
    if (wasJoypadTouch) {
        if (!isActionButtonEnabled()) user->stopHyperSpeed();
        return;
    }
    // The stored preference, not the layer's copy of it.
    if (eng::UserDefault::getInstance()->getBoolForKey("joypad_enabled", true)) user->stopHyperSpeed();
}

void GameLayer::setUserTargetPoint(eng::Point2 target) {
    LocalPlayerNode* user = m_gameNode ? m_gameNode->getLocalPlayer() : nullptr;
    if (user) user->setTargetPoint(target);
}

void GameLayer::stepWorld(float dt) {
    // The driver is stepped even when it is not joined. The joined state is read after its step,
    // so a room joined or left during that step already decides whether the world runs its own
    // rules this frame.
    if (g_worldDriver) {
        g_worldDriver->stepWorld(*this, dt);
        if (g_worldDriver->isJoined()) return;
    }
    if (m_gameNode) m_gameNode->update(dt);
}

eng::Value GameLayer::describeState() const { return SnakesStateReport::describe(*this); }
