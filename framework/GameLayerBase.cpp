/*
 * Turns touches, pointer, keys and stick into a steering target or a single action, and moves the
 * layer between home screen, play, spectating and game over. Input passes the checks on state and
 * spectating first, then reaches the player through setUserTargetPoint, fireUserAction or the
 * display's action button handler. For each game, beginNewGame resets the display,
 * showDisplayForNewGame notes the starting frame, and gameIsOver turns the frames since then into
 * the recorded result. The home, display, settings and game-over nodes may each be absent, so they
 * are tested before use.
 */
#include "framework/GameLayerBase.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/automation/StateReport.h"
#include "engine/core/Clock.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Saturating.h"
#include "engine/core/UserDefault.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerPlayerControl.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "framework/HudNodeBase.h"
#include "framework/JoypadNode.h"
#include "framework/ModeMusic.h"
#include "framework/PreferencesWriter.h"
#include "frontend/GameOverNode.h"
#include "frontend/HomeGui.h"
#include "frontend/SettingsNode.h"
#include "host/NativeUtils.h"
#include "host/NotificationNames.h"
#include "host/ZentrikFWHelper.h"
#include "persistence/GameSaveData.h"

namespace {

constexpr const char* kInterstitialCounterKey = "zk_interstitial_counter";
constexpr const char* kInterstitialFrequencyKey = "zk_interstitialFrequency";
constexpr std::uint8_t kStripOpacity = 80;
constexpr std::uint8_t kGridOpacity = 50;
constexpr std::uint8_t kSettingsVeilOpacity = 228;
constexpr float kSettingsVeilSeconds = 0.4f;
constexpr float kGameOverFadeSeconds = 1.0f;
constexpr int kSettingsZ = 100;
constexpr int kGameOverLayerZ = 999;
constexpr int kGameOverNodeZ = 1000;
// Out of 255, so the black layer covers the world at 40 percent.
constexpr float kGameOverDim = 102.0f;

// The layer whose report the runner's dump shows: the one that entered the
// running scene last. Cleared when it leaves.
GameLayerBase* g_reportingLayer = nullptr;
// Fractions of half the screen. A touch between the two is too near the middle to choose a side
// for the action button.
constexpr float kActionButtonBandLow = 0.8f;
constexpr float kActionButtonBandHigh = 1.2f;

}  // namespace

GameLayerBase::GameLayerBase() = default;

// The observers' callbacks capture this layer, so they must go with it. The reporter is cleared
// here too, for a layer destroyed without having left its scene.
GameLayerBase::~GameLayerBase() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (g_reportingLayer == this) {
        g_reportingLayer = nullptr;
        eng::StateReport::setGameReporter({});
    }
}

void GameLayerBase::onEnter() {
    eng::Layer::onEnter();
    g_reportingLayer = this;
    // The callback looks the layer up when it is called instead of capturing this one, so it
    // follows g_reportingLayer and gives an empty map when there is none.
    eng::StateReport::setGameReporter(
        [] { return g_reportingLayer ? g_reportingLayer->describeState() : eng::Value(eng::ValueMap{}); });
    ModeMusic::follow(isSnakeMode());
}

void GameLayerBase::onExit() {
    // If another layer has entered in the meantime, the reporter is that layer's by now and must
    // stay.
    if (g_reportingLayer == this) {
        g_reportingLayer = nullptr;
        eng::StateReport::setGameReporter({});
    }
    eng::Layer::onExit();
}

bool GameLayerBase::init() {
    if (!eng::Layer::init()) return false;
    m_builtDesignSize = eng::Director::getInstance()->getVisibleSize();
    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();

    m_keyListener = eng::EventListenerKeyboard::create();
    m_keyListener->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    events.addEventListenerWithSceneGraphPriority(m_keyListener.get(), this);

    m_touchListener = eng::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    // The modes see fingers only: a pointer's touch is settled here, the same
    // way for both.
    m_touchListener->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (touch->getKind() == eng::TouchKind::Pointer) return pointerTouchBegan(touch);
        return onTouchBegan(touch, event);
    };
    m_touchListener->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) {
        if (touch->getKind() != eng::TouchKind::Pointer) onTouchMoved(touch, event);
    };
    m_touchListener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) {
        // A release is passed on even if the press was not taken as an action; releaseAction
        // ignores a holder that is not down.
        if (touch->getKind() == eng::TouchKind::Pointer) {
            releaseAction(kActionByPointer);
        } else {
            onTouchEnded(touch, event);
        }
    };
    m_touchListener->onTouchCancelled = [this](eng::Touch* touch, eng::Event* event) {
        if (touch->getKind() == eng::TouchKind::Pointer) {
            releaseAction(kActionByPointer);
        } else {
            onTouchCancelled(touch, event);
        }
    };
    events.addEventListenerWithSceneGraphPriority(m_touchListener.get(), this);

    m_controlListener = eng::EventListenerPlayerControl::create();
    m_controlListener->onDirection = [this](eng::Point2 direction, eng::Event*) {
        steerByDirection(direction);
    };
    m_controlListener->onTargetPoint = [this](eng::Point2 point, eng::Event*) { steerTowardsPoint(point); };
    m_controlListener->onActionPressed = [this](eng::Event*) { pressAction(kActionByButton); };
    m_controlListener->onActionReleased = [this](eng::Event*) { releaseAction(kActionByButton); };
    events.addEventListenerWithSceneGraphPriority(m_controlListener.get(), this);

    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_ui.plist");

    m_home = HomeGui::create(this);
    if (m_home) {
        m_home->setPosition(0.0f, 0.0f);
        // Below the settings panel at 100 and the game-over layer and panel at 999 and 1000.
        addChild(m_home.get(), 50);
        m_home->showUp(false);
    }

    m_joypadEnabled = eng::UserDefault::getInstance()->getBoolForKey("joypad_enabled", true);
    scheduleUpdate();
    // The music's settings may change at any time (the settings panel, the
    // save data): the music follows them on the next frame.
    schedule([this](float) { ModeMusic::follow(isSnakeMode()); }, "modeMusic");
    return true;
}

void GameLayerBase::update(float dt) {
    // A layer on its way out stops both its world and its timer label.
    if (m_state == kStateLeaving) return;
    stepWorld(dt);
    if (m_hudNode) m_hudNode->updateTimerLabel();
}

// The new state is stored before didChangeState runs, so an override reads it from m_state and
// gets the old one as its argument. Setting the current state again calls nothing.
void GameLayerBase::setState(int state) {
    if (state == m_state) return;
    const int previous = m_state;
    m_state = state;
    didChangeState(previous);
}

void GameLayerBase::didChangeState(int /*previous*/) {}

bool GameLayerBase::isAudioOn() const {
    return eng::UserDefault::getInstance()->getBoolForKey("audio_enabled", true);
}

// The user's setting can only lower an effect: 0.8 at a setting of 0.5 gives 0.4, and a setting of
// 3 counts as 1 and leaves 0.8.
float GameLayerBase::effectVolume(float volume) {
    const float scale = eng::UserDefault::getInstance()->getFloatForKey("sound_volume", 1.0f);
    // A hand-edited preference file may hold anything.
    if (!std::isfinite(scale)) return volume;
    return volume * std::clamp(scale, 0.0f, 1.0f);
}

void GameLayerBase::play() {
    if (m_home) m_home->hide(true);
    // The saved total goes in before the display is shown, so it does not appear with an old
    // count.
    if (m_hudNode) m_hudNode->setDiamondCount(GameSaveData::getInstance()->getDiamonds());
    showHudNode();
    startGame();
}

// Spectating is a mode of the display, not a state: m_state stays as it was, so code that must
// tell the two apart also asks isSpectating.
void GameLayerBase::spectate() {
    if (m_home) m_home->hide(true);
    showHudNode();
    if (m_hudNode) m_hudNode->startSpectateMode();
}

// The white veil belongs to the home screen, so during a game the panel opens without it.
void GameLayerBase::showSettings(bool animated) {
    if (m_settings) m_settings->showUp(animated);
    if (m_state != kStatePlaying && m_home)
        m_home->applyWhiteLayerAnimating(kSettingsVeilOpacity, kSettingsVeilSeconds);
}

// Also works when the panel is not open, as gameIsOver relies on: the nickname field and the home
// screen's settings flag are put right in any case. The veil is lifted only outside a game, so the
// state must be settled before this call.
void GameLayerBase::hideSettings(bool animated) {
    if (m_settings) m_settings->hide(animated);
    if (m_home) {
        if (eng::ui::TextField* field = m_home->getNicknameField()) field->setTouchEnabled(true);
        m_home->setSettingsOpen(false);
        if (m_state != kStatePlaying) m_home->hideWhiteLayerAnimating(kSettingsVeilSeconds);
    }
}

void GameLayerBase::showHudNode() {
    if (m_hudNode) m_hudNode->setVisible(true);
}

void GameLayerBase::hideHudNode() {
    if (m_hudNode) m_hudNode->setVisible(false);
}

void GameLayerBase::homeDidStopSpectating() {
    if (!m_home) return;
    m_home->setSpectateRequested(false);
    if (eng::ui::TextField* field = m_home->getNicknameField()) field->setTouchEnabled(true);
}

// The home state alone does not mean the home screen is in view: the state is the same while
// spectating and while the game-over panel is up, so each of those is ruled out in turn.
bool GameLayerBase::isRestingOnHomeScreen() const {
    if (m_state != kStateHome || !m_home || !m_home->isIdle()) return false;
    if (m_gameOverNode && m_gameOverNode->isVisible()) return false;
    if (m_hudNode && m_hudNode->isSpectating()) return false;
    return !(m_settings && m_settings->isShown());
}

int GameLayerBase::interstitialFrequency() {
    // The test that follows is written as a negation so that a stored NaN, which fails every
    // comparison, also ends up as 1.
    const double stored = eng::UserDefault::getInstance()->getDoubleForKey(kInterstitialFrequencyKey, 3.0);
    // A host that writes 0 or a negative frequency would make every modulo
    // below divide by zero; below 1 means "every game".
    if (!(stored >= 1.0)) return 1;
    // Converting a double beyond the range of int is undefined, so large values stop at the
    // largest int.
    if (stored >= 2147483647.0) return 2147483647;
    return static_cast<int>(stored);
}

// Looks one game ahead of displayInterstitialIfNeeded, so the load has a whole game to finish.
// With a frequency of 3 and the counter at 2, this game loads because 3 divides evenly; its end
// raises the counter to 3, and the end of the next game displays.
void GameLayerBase::loadInterstitialIfNeeded() {
    const int counter = eng::UserDefault::getInstance()->getIntegerForKey(kInterstitialCounterKey, 1);
    // Widened first, since the counter may stand at the largest int and adding one would overflow.
    if ((static_cast<long long>(counter) + 1) % interstitialFrequency() == 0) {
        ZentrikFWHelper::current()->loadInterstitial();
    }
}

void GameLayerBase::displayInterstitialIfNeeded() {
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    const int counter = preferences->getIntegerForKey(kInterstitialCounterKey, 1);
    if (counter % interstitialFrequency() == 0) ZentrikFWHelper::current()->displayInterstitial();
    // The counter moves on at each call, whether or not something was displayed, and is flushed so
    // that the rhythm carries on after a restart. At the largest int it stays there.
    preferences->setIntegerForKey(kInterstitialCounterKey, eng::saturatingAdd(counter, 1));
    PreferencesWriter::flush();
}

// Without a reserved banner strip the rectangle has no height, which the callers take to mean that
// there is no strip.
eng::Rect GameLayerBase::getNoTouchRect() const {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Point2 origin = director->getVisibleOrigin();
    const float height = NativeUtils::getInstance()->reservesBannerStrip() ? kNoTouchHeight : 0.0f;
    return {origin.x, origin.y, director->getVisibleSize().width, height};
}

bool GameLayerBase::isInNoTouchStrip(eng::Point2 location) const {
    // The height is tested first, so an empty strip refuses no touch, not even one right on its
    // edge.
    const eng::Rect strip = getNoTouchRect();
    return strip.size.height > 0.0f && strip.containsPoint(location);
}

// The node is returned without a parent; placing it is up to the caller. The layer remembers the
// latest one so that visibleAreaChanged can fill it again for a new size.
eng::Node* GameLayerBase::createAndGetNoClickAreaNode() {
    eng::Node* node = eng::Node::create();
    m_noClickAreaNode = node;
    fillNoClickArea(node);
    return node;
}

// Only adds children, so a node that was filled before must be emptied first. Positions count from
// the node's own origin, not from that of the visible area.
void GameLayerBase::fillNoClickArea(eng::Node* node) const {
    const eng::Rect strip = getNoTouchRect();
    const float w = strip.size.width;
    const float h = strip.size.height;
    if (!(h > 0.0f)) return;

    if (eng::Sprite* shade = eng::Sprite::create("1px.png", eng::Rect(0.0f, 0.0f, w, h))) {
        shade->setPosition(w / 2.0f, h / 2.0f);
        shade->setOpacity(kStripOpacity);
        node->addChild(shade);
    }
    if (eng::Sprite* grid = eng::Sprite::create("grid.png")) {
        const eng::Size2 size = grid->getContentSize();
        // The grid image is stretched over the whole strip; an image without a size would divide
        // by zero and keeps its scale.
        if (size.width > 0.0f && size.height > 0.0f) grid->setScale(w / size.width, h / size.height);
        grid->setAnchorPoint({0.0f, 0.0f});
        grid->setOpacity(kGridOpacity);
        node->addChild(grid);
    }
}

// Wider than the playing state: watching others and the panel after a game count as play as well.
bool GameLayerBase::isShowingPlay() const {
    if (m_state == kStatePlaying || (m_hudNode && m_hudNode->isSpectating())) return true;
    // The panel over the end of a game is a card in the middle of the world.
    return m_gameOverNode && m_gameOverNode->isVisible();
}

void GameLayerBase::visibleAreaChanged() {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size2 visible = director->getVisibleSize();
    const eng::Point2 origin = director->getVisibleOrigin();
    const eng::Point2 centre{origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f};
    setContentSize(visible);
    if (m_gameOverNode) m_gameOverNode->setPosition(centre);
    if (m_gameOverLayer) {
        // The dimming layer reaches one screen beyond the visible area on each side. For 1000 by
        // 600 at origin zero it is 3000 by 1800 and starts at -1000, -600.
        m_gameOverLayer->changeWidthAndHeight(visible.width * 3.0f, visible.height * 3.0f);
        m_gameOverLayer->setPosition(centre.x - visible.width * 1.5f, centre.y - visible.height * 1.5f);
    }
    // Before the display: a turned display puts the panel's card to its side.
    if (m_settings) m_settings->fitToVisibleArea();
    if (m_hudNode) m_hudNode->fitToVisibleArea();
    // The strip's pieces are sized for the old area, so they are thrown away and built anew
    // instead of being moved.
    if (m_noClickAreaNode) {
        m_noClickAreaNode->removeAllChildren();
        fillNoClickArea(m_noClickAreaNode.get());
    }
}

// Decides for fingers and pointer alike whether a touch is taken; false refuses it. On the home
// screen it also acts on the touch, closing the settings or moving on to the next player watched.
bool GameLayerBase::filterTouchBegan(eng::Touch* touch) {
    if (isInNoTouchStrip(touch->getLocation())) return false;
    if (m_state != kStateHome) return true;
    // Read before the panel is told to hide, as the answer is needed afterwards to tell a closing
    // click from a spectating one.
    const bool settingsOpen = m_settings && m_settings->isShown();
    if (m_settings) m_settings->hide(true);
    // A click while spectating follows the next of the heaviest (one that
    // closes the settings only closes them); the back key is the way home.
    if (!settingsOpen && m_hudNode && m_hudNode->isSpectating()) m_hudNode->spectateNext(1);
    return true;
}

// Does nothing unless the display is spectating, so the home screen is not brought up over a
// running game.
void GameLayerBase::stopSpectating() {
    if (!m_hudNode || !m_hudNode->isSpectating()) return;
    m_hudNode->stopSpectateMode();
    if (m_home) m_home->showUp(true);
}

bool GameLayerBase::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (!filterTouchBegan(touch)) return false;
    // Taken but unused: outside play a touch neither steers nor starts a double tap.
    if (!isSteerable()) return true;
    // Must come before calcDistance: with the joypad enabled, only the touch whose id the joypad
    // carries as its tag gives a steering target.
    activateJoypadWithTouch(touch);
    // A tap that fired is no first tap of the next double tap.
    m_lastTouchTime = calcDistance(touch, true) ? 0.0 : eng::Clock::now();
    return true;
}

void GameLayerBase::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (isSteerable()) calcDistance(touch, false);
}

void GameLayerBase::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) { touchFinished(touch); }

void GameLayerBase::onTouchCancelled(eng::Touch* touch, eng::Event* /*event*/) { touchFinished(touch); }

// Ended and cancelled touches are treated alike, so an interrupted touch cannot leave the stick
// active.
void GameLayerBase::touchFinished(eng::Touch* touch) {
    JoypadNode* joypad = m_hudNode ? m_hudNode->getJoypad() : nullptr;
    // The joypad's tag is the id of the finger that opened it; lifting another finger leaves the
    // stick alone.
    const bool wasJoypadTouch = joypad && touch->getId() == joypad->getTag();
    if (wasJoypadTouch) joypad->deactivate();
    userTouchLifted(wasJoypadTouch);
}

// Steers first and then looks for a double tap, so a tap that fires the action has already set the
// heading. Returns true only when the action fired, which onTouchBegan uses to restart the tap
// timing. Moves pass false and can only steer.
bool GameLayerBase::calcDistance(eng::Touch* touch, bool withDoubleTap) {
    if (!hasUserPlayer()) return false;
    if (const auto target = steeringTargetForTouch(touch)) setUserTargetPoint(*target);

    if (!withDoubleTap) return false;
    if (eng::Clock::secondsSince(m_lastTouchTime) >= kDoubleTapSeconds) return false;
    // With the action button on, the action is the button's alone.
    if (isActionButtonEnabled()) return false;

    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    const char* tutorialKey = actionTutorialKey();
    // The first double tap that works shows that the user knows the action, so the tutorial is
    // retired for good. The flag is flushed at once, and later taps write nothing.
    if (!preferences->getBoolForKey(tutorialKey, false)) {
        preferences->setBoolForKey(tutorialKey, true);
        PreferencesWriter::flush();
        retireActionTutorial();
        if (m_hudNode) m_hudNode->hideActionTutorial();
    }
    fireUserAction();
    if (m_hudNode) m_hudNode->updateActionButtonColor();
    return true;
}

// A pointer steers by where it stands, through steerTowardsPoint, so its press means the action
// alone and never opens the joypad.
bool GameLayerBase::pointerTouchBegan(eng::Touch* touch) {
    if (!filterTouchBegan(touch)) return false;
    if (isSteerable()) pressAction(kActionByPointer);
    return true;
}

bool GameLayerBase::isSteerable() const {
    return m_state == kStatePlaying && !(m_hudNode && m_hudNode->isSpectating());
}

void GameLayerBase::steerByDirection(eng::Point2 direction) {
    // A centred stick gives no target, so it neither changes the heading nor takes over from the
    // pointer. A real direction drops the remembered pointer even outside play, so the next game
    // does not start by steering towards it.
    const auto target = steeringTargetForDirection(direction);
    // The keys or the stick took over from the pointer.
    if (target) m_pointerAim.reset();
    if (!isSteerable()) return;
    if (target) setUserTargetPoint(*target);
}

void GameLayerBase::steerTowardsPoint(eng::Point2 designPoint) {
    // The pointer stands where it was last seen until it moves: a game that
    // starts under it steers by it at once.
    m_pointerAim = designPoint;
    // Outside play the point is only remembered; showDisplayForNewGame aims at it when a game
    // starts.
    if (isSteerable()) aimAt(designPoint);
}

void GameLayerBase::aimAt(eng::Point2 designPoint) {
    const eng::Point2 target = steeringTargetForPoint(designPoint);
    // Right on the player says nowhere to go: the heading stays.
    if (target != eng::Point2{}) setUserTargetPoint(target);
}

// Each source of the action has its own bit, and the button handler hears only the first press and
// the last release. With the button pressed, then the pointer, then the button let go, it gets one
// Began; Ended follows when the pointer is let go.
void GameLayerBase::pressAction(ActionHolder holder) {
    if (!isSteerable() || (m_actionHolders & holder) != 0) return;
    const bool first = m_actionHolders == 0;
    // Noted before the display is looked for, so the matching release finds its bit either way.
    m_actionHolders |= holder;
    if (!first || !m_hudNode) return;
    m_hudNode->buttonActionHandler(m_hudNode->getActionButton(), eng::ui::TouchEventType::Began);
}

void GameLayerBase::releaseAction(ActionHolder holder) {
    if ((m_actionHolders & holder) == 0) return;
    // The bit is cleared even when no game can be steered; otherwise this holder's next press
    // would be taken for a repeat and dropped.
    m_actionHolders &= ~static_cast<unsigned>(holder);
    if (m_actionHolders != 0 || !isSteerable() || !m_hudNode) return;
    m_hudNode->buttonActionHandler(m_hudNode->getActionButton(), eng::ui::TouchEventType::Ended);
}

void GameLayerBase::onKeyReleased(eng::KeyCode key, eng::Event* /*event*/) {
    // The panel's buttons come first while it is up: Return is its focused
    // button's then, not the hidden home screen's play.
    if (m_gameOverNode && m_gameOverNode->handleKey(key)) return;
    // Taken once for the whole handler; when it is true, m_hudNode is known to exist, so the
    // branches below use it without another test.
    const bool spectating = m_hudNode && m_hudNode->isSpectating();
    // Only the two back keys go on past this switch. The other keys return from it, whether or not
    // they had something to do.
    switch (key) {
        case eng::KeyCode::Return:
            if (m_state == kStateHome && m_home) m_home->pressPlayFromKey();
            return;
        case eng::KeyCode::M:
            if (m_hudNode) m_hudNode->toggleMinimap();
            return;
        case eng::KeyCode::Tab:
        case eng::KeyCode::Right:
        case eng::KeyCode::Down:
            if (spectating) m_hudNode->spectateNext(1);
            return;
        case eng::KeyCode::Left:
        case eng::KeyCode::Up:
            if (spectating) m_hudNode->spectateNext(-1);
            return;
        case eng::KeyCode::Back:
        case eng::KeyCode::Backspace:
            break;
        default:
            return;
    }
    // What is open on top takes the back key before the host is asked to quit.
    if (m_home && m_home->closeShopFromKey()) return;
    if (m_settings && m_settings->isShown()) {
        // Through the layer, not the panel alone: the home screen's settings
        // flag must clear too, or its play button would stay dead.
        hideSettings(true);
        return;
    }
    if (spectating) {
        stopSpectating();
        return;
    }
    // Reached when no shop, settings panel or spectating took the key, so a running game passes it
    // to the host as well.
    ZentrikFWHelper::current()->backButtonPressed();
}

bool GameLayerBase::isActionButtonEnabled() {
    return eng::UserDefault::getInstance()->getBoolForKey("action_button_enabled", true);
}

// The layer is made on first use and kept for later games. A new one starts fully clear, while a
// kept one fades from whatever opacity it has. The opacity is cut to a byte, so it must lie
// between 0 and 255.
void GameLayerBase::applyGameOverLayer(float opacity, float duration) {
    if (!m_gameOverLayer) {
        const eng::Director* director = eng::Director::getInstance();
        const eng::Size2 visible = director->getVisibleSize();
        const eng::Point2 origin = director->getVisibleOrigin();
        m_gameOverLayer =
            eng::LayerColor::create(eng::RGBA8{0, 0, 0, 255}, visible.width * 3.0f, visible.height * 3.0f);
        if (!m_gameOverLayer) return;
        m_gameOverLayer->setPosition(origin.x + visible.width / 2.0f - visible.width * 1.5f,
                                     origin.y + visible.height / 2.0f - visible.height * 1.5f);
        m_gameOverLayer->setOpacity(0);
        addChild(m_gameOverLayer.get(), kGameOverLayerZ);
    }
    // A fade-out from hideGameOverLayer may still be running, and the Hide at its end would make
    // the layer vanish after this fade-in.
    m_gameOverLayer->stopAllActions();
    m_gameOverLayer->setVisible(true);
    m_gameOverLayer->runAction(eng::FadeTo::create(duration, static_cast<std::uint8_t>(opacity)));
}

// The layer is hidden when the fade ends, not removed, so applyGameOverLayer can show it again.
void GameLayerBase::hideGameOverLayer(float duration) {
    if (!m_gameOverLayer) return;
    m_gameOverLayer->stopAllActions();
    m_gameOverLayer->runAction(eng::Sequence::create({eng::FadeOut::create(duration), eng::Hide::create()}));
}

void GameLayerBase::restoreGameOpacity(eng::Ref* /*sender*/) {
    const eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The notification is not addressed to one layer, so a layer outside the running scene ignores
    // it.
    if (running && getParent() == running) hideGameOverLayer(kGameOverFadeSeconds);
}

void GameLayerBase::activateJoypadWithTouch(eng::Touch* touch) {
    JoypadNode* joypad = m_hudNode ? m_hudNode->getJoypad() : nullptr;
    // While the stick is active it stays with the finger that opened it; a second finger does not
    // move it.
    if (!m_joypadEnabled || !joypad || joypad->isActive()) return;
    const eng::Point2 location = touch->getLocation();
    joypad->activateWithPosition(location);
    joypad->setTag(touch->getId());

    // The action button goes to the side away from the thumb. On a rotated display the sides lie
    // along y, and the upper half counts as the left one.
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const bool rotated = m_hudNode->isRotated();
    const float coordinate = rotated ? location.y : location.x;
    const float half = (rotated ? visible.height : visible.width) * 0.5f;
    const bool nearSide = rotated ? coordinate > half : coordinate < half;
    // With a width of 1000 half is 500: a touch at 300 sends the button to the right and one at
    // 700 to the left, while one from 400 to 600 leaves it where it is.
    if (coordinate < half * kActionButtonBandLow || coordinate > half * kActionButtonBandHigh) {
        m_hudNode->moveActionButton(!nearSide);
    }
}

std::optional<eng::Point2> GameLayerBase::steeringTargetForDirection(eng::Point2 direction) {
    // No direction is not a target at the centre; the empty result tells callers to keep the
    // present heading.
    if (direction.x == 0.0f && direction.y == 0.0f) return std::nullopt;
    return direction * kJoypadTargetDistance;
}

// The target is an offset from the middle of the visible area, not a place in the world. With 1000
// by 600 at origin zero, a touch at 700, 300 gives 200, 0.
eng::Point2 GameLayerBase::steeringTargetForPoint(eng::Point2 location) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size2 visible = director->getVisibleSize();
    const eng::Point2 origin = director->getVisibleOrigin();
    return location - eng::Point2{origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f};
}

// Without the joypad any finger steers towards the place it touches. With it, only the finger that
// opened the stick counts, and asking for its target also moves the stick to the finger.
std::optional<eng::Point2> GameLayerBase::steeringTargetForTouch(eng::Touch* touch) {
    const eng::Point2 location = touch->getLocation();
    if (!m_joypadEnabled) return steeringTargetForPoint(location);
    JoypadNode* joypad = m_hudNode ? m_hudNode->getJoypad() : nullptr;
    if (!joypad || touch->getId() != joypad->getTag()) return std::nullopt;
    joypad->touchMovedWithPosition(location);
    return steeringTargetForDirection(joypad->getDirection());
}

void GameLayerBase::createGameOverNode() {
    m_gameOverNode = GameOverNode::createWithHomeGui(m_home.get());
    if (!m_gameOverNode) return;
    const eng::Size2 size = getContentSize();
    m_gameOverNode->setPosition(size.width / 2.0f, size.height / 2.0f);
    // Stays hidden until gameIsOver fades it in.
    m_gameOverNode->setVisible(false);
    addChild(m_gameOverNode.get(), kGameOverNodeZ);

    auto* center = eng::NotificationCenter::getInstance();
    // Any earlier registration is dropped first, so calling this method again does not make the
    // notification arrive twice.
    center->removeObserver(this, NotificationNames::kGameOverBackToHome);
    center->addObserver(this, NotificationNames::kGameOverBackToHome,
                        [this](eng::Ref* sender) { restoreGameOpacity(sender); });
}

void GameLayerBase::createSettingsNode() {
    m_settings = SettingsNode::createWithNodeGameLayer(this, this);
    if (!m_settings) return;
    addChild(m_settings.get(), kSettingsZ);
    // Hidden without animation, so the panel is not seen until showSettings asks for it.
    m_settings->hide(false);
}

// Leaves the state alone; changing it is up to the caller. The static mode it lifts is the one
// gameIsOver sets, and the interstitial check here sees the same counter value that the end of
// this game will use.
void GameLayerBase::beginNewGame() {
    if (m_hudNode) {
        m_hudNode->resetScore();
        m_hudNode->stopSpectateMode();
    }
    setStaticMode(false);
    ZentrikFWHelper::current()->trackEvent(analyticsCategory(), "Game Started");
    loadInterstitialIfNeeded();
}

// Call it once the state is playing: the last step aims at a pointer that is already resting on
// the screen, and outside play it would be skipped.
void GameLayerBase::showDisplayForNewGame() {
    if (m_hudNode) {
        m_hudNode->updateActionButtonVisibility();
        m_hudNode->updateActionButtonColor();
        // The button was placed for the one-pixel image it was made with;
        // moving it away and back places it for its real image, on its side
        // and in the current orientation.
        const bool left = m_hudNode->isActionButtonOnLeft();
        m_hudNode->moveActionButton(!left);
        m_hudNode->moveActionButton(left);
    }
    showHudNode();
    if (m_hudNode) m_hudNode->clearKillFeed();
    if (m_gameOverNode) m_gameOverNode->reset();
    // The length of a game is measured in frames from here; gameIsOver subtracts this number from
    // the total.
    m_gameStartFrame = eng::Director::getInstance()->getTotalFrames();
    // Cleared so that a game which ends without a known cause does not show the previous one.
    m_userDeathCause = DeathCause();
    if (m_pointerAim && isSteerable()) aimAt(*m_pointerAim);
}

// The order matters: the held action is dropped and the state changed before the panels are
// touched, and the result is recorded before the panel shows it. The cause of death must be set
// before the call, as it becomes part of that result.
void GameLayerBase::gameIsOver() {
    ZentrikFWHelper::current()->trackEvent(analyticsCategory(), "Game Over");
    setStaticMode(true);
    displayInterstitialIfNeeded();

    if (m_hudNode) {
        if (eng::ui::Button* settings = m_hudNode->getSettingsButton()) settings->setVisible(true);
        m_hudNode->hideActionTutorial();
    }
    hideUserPlayer();
    // A button still held from the game must not act on the next one (nor
    // split a hidden player when it is let go).
    m_actionHolders = 0;
    // The finger may still be down, so the stick is put away here instead of waiting for it to
    // lift.
    if (m_hudNode && m_hudNode->getJoypad()) m_hudNode->getJoypad()->deactivate();
    // From here on isSteerable is false, so touches and buttons no longer reach the player.
    setState(kStateHome);
    if (m_hudNode) m_hudNode->updateActionButtonVisibility();
    hideHudNode();

    if (m_gameOverNode) {
        // Made clear before it is made visible, so it cannot flash at full strength before its
        // fade starts.
        m_gameOverNode->setOpacity(0);
        m_gameOverNode->setVisible(true);
    }
    // Comes after the change to the home state, because hideSettings leaves the white veil in
    // place during a game.
    hideSettings(true);
    const std::uint64_t frames = eng::Director::getInstance()->getTotalFrames() - m_gameStartFrame;
    // The display is already hidden but still holds the score; without a display the score counts
    // as 0.
    m_lastResult =
        GameResult::record(isSnakeMode(), m_hudNode ? m_hudNode->getScore() : 0, frames, m_userDeathCause);
    if (m_gameOverNode) {
        m_gameOverNode->runAction(eng::FadeIn::create(kGameOverFadeSeconds));
        m_gameOverNode->showResult(m_lastResult);
        m_gameOverNode->updateCounter();
    }
    // The world dims over the same second in which the panel fades in.
    applyGameOverLayer(kGameOverDim, kGameOverFadeSeconds);
}
