/*
 * Builds a scene whose nodes are created once, from the visible size, and afterwards change only
 * through actions, input, a host message and the per-frame update. Two touch listeners share the
 * screen: the button claims touches that begin on it, and the rest move the marker. The back key
 * and the host message both end in the status line. The host callback holds a plain pointer to the
 * scene, so its registration is tied to the scene being entered and exited.
 */
#include "platform/desktop/demo/DemoScene.h"

#include <cmath>
#include <numbers>

#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/bridge/MessageBridge.h"
#include "engine/core/JsonText.h"
#include "engine/core/SharedRandom.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/TextField.h"

namespace desktop {

namespace {

constexpr const char* kAtlas = "tp_ui.plist";
constexpr const char* kAtlasImage = "tp_ui.png";
constexpr const char* kTitleFont = "Arial_Rounded_MT_Bold.fnt";
constexpr const char* kSystemFont = "Arial-Rounded";
constexpr float kBarHeight = 70.0f;
constexpr float kRingRadius = 80.0f;
constexpr float kRingDegreesPerSecond = 30.0f;

// Indexed by a ball's place in the ring, so it needs at least kRingSize entries; raising that
// constant alone would read past the end.
const eng::RGB8 kRingColors[] = {{255, 89, 94},  {255, 146, 76},  {255, 202, 58},  {197, 202, 48},
                                 {138, 201, 38}, {82, 166, 117},  {25, 130, 196},  {66, 103, 172},
                                 {106, 76, 147}, {181, 101, 167}, {240, 128, 180}, {250, 250, 250}};

eng::Point2 center(eng::Size2 size, float heightFraction) {
    return {size.width / 2.0f, size.height * heightFraction};
}

}  // namespace

DemoScene* DemoScene::create() { return eng::createAutoreleased<DemoScene>(); }

// Repeats what onExit does, so that the callback, which captures this, cannot outlive a scene
// destroyed without exiting.
DemoScene::~DemoScene() { eng::MessageBridge::getInstance().unregisterGroup(kCallbackGroup); }

bool DemoScene::init() {
    if (!Scene::init()) return false;
    // The order matters from here: the builders place everything from m_size, sprites created by
    // frame name need the atlas loaded, and buildInput attaches a listener to the button that
    // buildButton makes.
    m_size = eng::Director::getInstance()->getVisibleSize();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    buildBackground();
    buildRing();
    buildButton();
    buildInput();
    scheduleUpdate();
    return true;
}

void DemoScene::buildBackground() {
    eng::Sprite* ground = eng::Sprite::create("bg001.png");
    if (eng::Texture* texture = ground->getTexture()) {
        // Starts from the current parameters so that only the wrapping changes. Repeating is what
        // lets the view-sized texture rectangle set below tile the image where it is larger than
        // it.
        eng::TexParams params = texture->getTexParameters();
        params.wrapS = eng::TextureWrap::Repeat;
        params.wrapT = eng::TextureWrap::Repeat;
        texture->setTexParameters(params);
    }
    ground->setTextureRect({0.0f, 0.0f, m_size.width, m_size.height});
    ground->setAnchorPoint({0.0f, 0.0f});
    ground->setColor({120, 140, 190});
    addChild(ground, -10, "ground");

    eng::LayerColor* bar = eng::LayerColor::create({16, 20, 40, 210}, m_size.width, kBarHeight);
    // Positions near the top are measured down from the view height, so the header stays together
    // on taller frames. At a height of 568.8 the bar starts at 498.8, with the title at 542.8 and
    // the subtitle at 514.8.
    bar->setPosition(0.0f, m_size.height - kBarHeight);
    addChild(bar, 0, "bar");

    eng::Label* title = eng::Label::createWithBMFont(kTitleFont, "Arena Demo", eng::TextHAlignment::Center);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(m_size.width / 2.0f, m_size.height - 26.0f);
    addChild(title, 1, "title");

    eng::Label* subtitle =
        eng::Label::createWithSystemFont("sprites, batch, labels, actions", kSystemFont, 11.0f);
    subtitle->setAnchorPoint({0.5f, 0.5f});
    subtitle->setPosition(m_size.width / 2.0f, m_size.height - 54.0f);
    subtitle->setColor({255, 210, 90});
    addChild(subtitle, 1, "subtitle");

    m_status = eng::Label::createWithSystemFont("touch anywhere", kSystemFont, 10.0f);
    m_status->setAnchorPoint({0.5f, 0.0f});
    m_status->setPosition(m_size.width / 2.0f, 8.0f);
    addChild(m_status, 1, "status");
}

void DemoScene::buildRing() {
    m_ring = eng::SpriteBatchNode::create(kAtlasImage);
    m_ring->setPosition(center(m_size, 0.56f));
    addChild(m_ring, 0, "ring");
    for (int i = 0; i < kRingSize; ++i) {
        // Twelve balls stand 30 degrees apart, in coordinates relative to the ring's centre: ball
        // 0 is at (80, 0) and ball 3 at about (0, 80). Turning the ring node therefore carries
        // them all round.
        const double angle = 2.0 * std::numbers::pi * i / kRingSize;
        eng::Sprite* ball = eng::Sprite::createWithSpriteFrameName("ball_glossy.png");
        ball->setPosition(kRingRadius * static_cast<float>(std::cos(angle)),
                          kRingRadius * static_cast<float>(std::sin(angle)));
        ball->setColor(kRingColors[i]);
        ball->setScale(0.45f);
        // Slightly different periods, so the pulse runs round the ring.
        const float period = 0.5f + 0.04f * static_cast<float>(i);
        // Each half of the pulse lasts one period, so ball 0 repeats every 1.0 s and ball 11, with
        // a period of 0.94 s, every 1.88 s. The starting scale of 0.45 matters only until the
        // first ScaleTo ends.
        ball->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::ScaleTo::create(period, 0.55f), eng::ScaleTo::create(period, 0.4f)})));
        m_ring->addChild(ball, 0, i);
    }
    // Small sparkles inside the ring, placed by the shared generator: the seed shows.
    for (int i = 0; i < kSparkles; ++i) {
        eng::Sprite* sparkle = eng::Sprite::createWithSpriteFrameName("ball_glossy.png");
        // Each sparkle draws radius, angle, scale and opacity in this order, in separate
        // statements because C++ does not fix the order in which function arguments are evaluated.
        // Adding, removing or reordering a draw changes the picture for a given seed, and whatever
        // draws from the shared generator later. The radius runs from 10 to 55, inside the ring's
        // 80.
        const float radius = eng::randomReal(10.0f, kRingRadius - 25.0f);
        const float angle = eng::randomReal(0.0f, 2.0f * std::numbers::pi_v<float>);
        sparkle->setPosition(radius * std::cos(angle), radius * std::sin(angle));
        sparkle->setScale(eng::randomReal(0.08f, 0.16f));
        sparkle->setOpacity(static_cast<std::uint8_t>(eng::randomInt(120, 255)));
        // Numbers from 100 up keep the sparkles distinct from the balls, which use 0 to 11; the
        // lower z order puts them behind.
        m_ring->addChild(sparkle, -1, 100 + i);
    }

    eng::Sprite* diamond = eng::Sprite::createWithSpriteFrameName("icon_diamond.png");
    // Shares the ring's centre but is a child of the scene, so it does not turn with the ring.
    diamond->setPosition(center(m_size, 0.56f));
    diamond->setScale(0.8f);
    // The two moves cancel out, so the diamond returns to its place every 1.6 s instead of
    // drifting. The fade runs beside them on its own 2 s cycle.
    diamond->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::MoveBy::create(0.8f, {0.0f, 8.0f}), eng::MoveBy::create(0.8f, {0.0f, -8.0f})})));
    diamond->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeTo::create(1.0f, 150), eng::FadeTo::create(1.0f, 255)})));
    addChild(diamond, 1, "diamond");
}

void DemoScene::buildButton() {
    m_button = eng::Sprite::createWithSpriteFrameName("button_rounded.png");
    m_button->setPosition(center(m_size, 0.2f));
    m_button->setColor({80, 200, 120});
    addChild(m_button, 2, "button");

    eng::Label* caption = eng::Label::createWithBMFont(kTitleFont, "Tap me", eng::TextHAlignment::Center);
    caption->setAnchorPoint({0.5f, 0.5f});
    // A child is placed in its parent's coordinates, so half the button's size centres the
    // caption, which also shrinks with the button when pressed.
    const eng::Size2 buttonSize = m_button->getContentSize();
    caption->setPosition(buttonSize.width / 2.0f, buttonSize.height / 2.0f);
    caption->setScale(0.7f);
    m_button->addChild(caption, 1, "caption");

    m_tapLabel = eng::Label::createWithSystemFont("Taps: 0", kSystemFont, 14.0f);
    m_tapLabel->setAnchorPoint({0.5f, 0.5f});
    m_tapLabel->setPosition(center(m_size, 0.2f) - eng::Point2{0.0f, 36.0f});
    addChild(m_tapLabel, 2, "taps");

    eng::ui::TextField* name = eng::ui::TextField::create("type a name", kSystemFont, 14.0f);
    name->setPosition(center(m_size, 0.3f));
    name->setPlaceHolderColor(eng::RGB8{170, 180, 210});
    addChild(name, 2, "name");

    m_marker = eng::Sprite::createWithSpriteFrameName("ball_glossy.png");
    m_marker->setScale(0.25f);
    m_marker->setPosition(m_size.width * 0.85f, m_size.height * 0.12f);
    addChild(m_marker, 3, "marker");
}

// Converts the touch into the scene's space, the space the button is positioned in as the scene's
// child, so that point and box can be compared.
bool DemoScene::buttonContains(const eng::Touch* touch) const {
    return m_button->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

void DemoScene::buildInput() {
    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();

    auto* button = eng::EventListenerTouchOneByOne::create();
    // Swallowing keeps a touch the button has claimed from also moving the marker. A touch that
    // misses makes onTouchBegan return false and stays available to the listener below.
    button->setSwallowTouches(true);
    button->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        if (!buttonContains(touch)) return false;
        m_button->setSpriteFrame("button_rounded_pressed.png");
        m_button->runAction(eng::ScaleTo::create(0.05f, 0.95f));
        return true;
    };
    button->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        // The released look is restored before the position is checked, so sliding off the button
        // and letting go resets it without counting a tap.
        m_button->setSpriteFrame("button_rounded.png");
        m_button->runAction(eng::ScaleTo::create(0.05f, 1.0f));
        if (!buttonContains(touch)) return;
        ++m_taps;
        m_tapLabel->setString("Taps: " + std::to_string(m_taps));
        eng::AudioEngine::getInstance()->playEffect("point.wav", false, 0.8f);
    };
    button->onTouchCancelled = [this](eng::Touch*, eng::Event*) {
        m_button->setSpriteFrame("button_rounded.png");
        m_button->runAction(eng::ScaleTo::create(0.05f, 1.0f));
    };
    events.addEventListenerWithSceneGraphPriority(button, m_button);

    auto* anywhere = eng::EventListenerTouchOneByOne::create();
    anywhere->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        // Ends a glide still under way, so that two moves never pull the marker towards different
        // points. The move handler does the same, since a running MoveTo would overwrite the
        // position it sets.
        m_marker->stopAllActions();
        m_marker->runAction(eng::MoveTo::create(0.25f, convertTouchToNodeSpace(touch)));
        eng::AudioEngine::getInstance()->playEffect("eat.wav", false, 0.5f);
        return true;
    };
    anywhere->onTouchMoved = [this](eng::Touch* touch, eng::Event*) {
        m_marker->stopAllActions();
        m_marker->setPosition(convertTouchToNodeSpace(touch));
    };
    events.addEventListenerWithSceneGraphPriority(anywhere, this);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) {
        if (code != eng::KeyCode::Back) return;
        setStatus("back key");
        eng::AudioEngine::getInstance()->playEffect("bounce.wav", false, 1.0f);
    };
    events.addEventListenerWithSceneGraphPriority(keys, this);
}

void DemoScene::onEnter() {
    Scene::onEnter();
    eng::MessageBridge::getInstance().registerCallback(
        kCallbackGroup, "orientationChanged", [this](const std::string& parameters) {
            // Text that does not parse to an object leaves the status unchanged. {"orientation":3}
            // shows "orientation 3", while a missing or non-integer value shows "orientation 0".
            const std::optional<Json::Value> value = eng::JsonText::parse(parameters);
            if (!value || !value->isObject()) return;
            const Json::Value& orientation = (*value)["orientation"];
            setStatus("orientation " + std::to_string(orientation.isInt() ? orientation.asInt() : 0));
        });
}

void DemoScene::onExit() {
    eng::MessageBridge::getInstance().unregisterGroup(kCallbackGroup);
    Scene::onExit();
}

void DemoScene::update(float dt) {
    // Scaling by dt keeps the speed independent of the frame rate: a 1/60 s step adds 0.5 degrees,
    // a full turn takes 12 s. The remainder keeps the angle below 360, so float precision does not
    // fade over a long run.
    m_ring->setRotation(std::fmod(m_ring->getRotation() + kRingDegreesPerSecond * dt, 360.0f));
}

void DemoScene::setStatus(const std::string& text) { m_status->setString(text); }

}  // namespace desktop
