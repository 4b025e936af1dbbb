/*
 * Builds the home screen hidden and disabled, then shows and hides it around the games of its
 * owner, the game layer. Presses pass through guardsPass(), which reads the flags for a running
 * store slide, a requested game or spectating, open settings and an open keyboard; play, spectate
 * and settings then go on to the owner. A store opens by sliding its list up inside a clipped area
 * while its button is lifted above a veil, and hideShop() puts both back. Changing the mode does
 * not rebuild this screen: it marks the owner as leaving and replaces the whole scene. Notices
 * about skins and diamonds refresh colours, pictures and the balance.
 */
#include "frontend/HomeGui.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "catalogue/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Application.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlSwitch.h"
#include "engine/ui/TextField.h"
#include "framework/GameLayerBase.h"
#include "frontend/ColorStoreTableView.h"
#include "frontend/SkinsStoreTableView.h"
#include "frontend/WorldStoreTableView.h"
#include "host/NotificationNames.h"
#include "host/ZentrikFWHelper.h"
#include "persistence/GameSaveData.h"

namespace {

constexpr const char* kSkinIconsAtlas = "tp_skin_icons.plist";
constexpr const char* kSystemFont = "Arial-Rounded";
constexpr const char* kNicknamePlaceholder = "Type in your nick";
constexpr float kNicknameFontSize = 14.0f;
constexpr float kMarginRatio = 0.06f;
constexpr float kCounterScale = 0.9f;
constexpr float kIconRotation = -30.0f;
constexpr float kBarButtonSpread = 100.0f;
// The mode switch: a moment to see the switch settle, then a cross-fade.
constexpr float kModeSwitchDelaySeconds = 0.2f;
constexpr float kModeSwitchFadeSeconds = 0.5f;
constexpr float kBottomButtonHeightRatio = 0.6f;
constexpr float kCaptionScale = 0.5f;
constexpr float kCaptionGap = 5.0f;
constexpr float kModeCaptionScale = 0.45f;
constexpr float kStencilAlphaThreshold = 0.05f;
constexpr int kStoreClipZ = 100;
// Above the veil and the store area, so the pressed store button stays the
// way out of the open store.
constexpr int kLiftedButtonZ = 200;
constexpr float kStoreSlideSeconds = 0.4f;
constexpr float kStoreVeilOpacity = 228.0f;
constexpr float kStoreVeilInSeconds = 0.4f;
constexpr float kStoreVeilOutSeconds = 1.0f;
constexpr int kVeilZ = 0;
// Times the visible size: centred on the screen, the veil reaches one full screen beyond each
// edge.
constexpr float kVeilCover = 3.0f;
// Cells skin icons are drawn larger than snake icons; shrinking the picture
// and growing its ring by the inverse keeps the ring the size of the others.
constexpr float kCellsSkinScale = 0.55f;
constexpr float kCellsSkinRingScale = 1.81f;
constexpr float kCellsSkinRingOffset = -10.5f;

eng::Sprite* transparentSprite(const std::string& image) {
    eng::Sprite* sprite = eng::Sprite::create(image);
    // Opacity 0 is the hidden state from which fadeAll() starts when the screen is first shown.
    if (sprite) sprite->setOpacity(0);
    return sprite;
}

eng::ui::Button* makeButton(const std::string& image) {
    eng::ui::Button* button = eng::ui::Button::create(image);
    if (!button) return nullptr;
    button->setZoomScale(0.0f);
    button->setPressedActionEnabled(false);
    button->setSwallowTouches(true);
    // Disabled and transparent from the start: the buttons exist after init(), but take no touches
    // until showUp() enables them and fades them in.
    button->setEnabled(false);
    button->setOpacity(0);
    return button;
}

/// `hidden`: starts at opacity 0 for the show fade; captions that lie deeper
/// than the fade reaches rely on their parents passing opacity on instead.
eng::Label* makeCaption(const std::string& text, float scale, bool hidden) {
    eng::Label* label = eng::Label::createWithBMFont(HomeGui::kFontFile, text, eng::TextHAlignment::Center);
    if (!label) return nullptr;
    label->setScale(scale);
    if (hidden) label->setOpacity(0);
    return label;
}

void tint(eng::Node* node, eng::RGB8 color) {
    if (node) node->setColor(color);
}

bool hasColorList(const Json::Value& skin) {
    // The type is tested first, because JsonCpp allows a lookup by key on objects and null values
    // alone. On a const value a missing "colors" reads as null, so it counts as no list and
    // nothing is inserted.
    return skin.isObject() && skin["colors"].isArray() && !skin["colors"].empty();
}

std::string iconOf(const Json::Value& record) {
    if (!record.isObject() || !record["icon"].isString()) return {};
    return record["icon"].asString();
}

}  // namespace

HomeGui* HomeGui::create(GameLayerBase* owner) { return eng::createAutoreleased<HomeGui>(owner); }

HomeGui::HomeGui() = default;

// The observers capture this, and a notice can come after a mode switch has replaced this screen,
// so they must go with it.
HomeGui::~HomeGui() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool HomeGui::init(GameLayerBase* owner) {
    m_owner = owner;
    // Taken from the owner's mode, with cells when there is no owner. Colours, pictures and store
    // data are looked up by this flag.
    m_snakeSelected = owner != nullptr && owner->isSnakeMode();

    // Loaded first, because refreshColorsAndImages() below asks for the store buttons' pictures by
    // their frame names.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSkinIconsAtlas);
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    // The margin follows the shorter side: on a landscape screen a margin of the
    // width would push the bars over the counter and the nickname field.
    const float m = kMarginRatio * std::min(W, H);
    setContentSize({W, H});
    const eng::RGB8 gui = GameData::getInstance()->getActiveGuiColor(m_snakeSelected);

    m_background = transparentSprite("home_bg.png");
    if (!m_background) return false;
    m_background->setName("homeBackground");
    m_background->setPosition(W / 2.0f, H / 2.0f);
    addChild(m_background.get());

    m_playButton = makeButton("home_button_play.png");
    if (!m_playButton) return false;
    m_playButton->setName("playButton");
    const eng::Size2 backgroundSize = m_background->getContentSize();
    // In the background's own coordinates, as the button is its child. That also makes it a
    // grandchild of this node, which fadeAll() still reaches.
    m_playButton->setPosition(backgroundSize.width / 2.0f, backgroundSize.height / 2.0f);
    m_playButton->setColor(gui);
    m_playButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { playButtonPressed(sender, type); });
    m_background->addChild(m_playButton.get());

    m_diamondCounter = makeButton("button_diamond_base.png");
    if (!m_diamondCounter) return false;
    m_diamondCounter->setName("diamondCounter");
    m_diamondCounter->setScale(kCounterScale);
    m_diamondCounter->setPosition(0.5f * W, 0.75f * H);
    addChild(m_diamondCounter.get());
    const eng::Size2 counterSize = m_diamondCounter->getContentSize();
    m_diamondCounter->setTitleColor(gui);
    m_diamondCounter->setTitleFontSize(counterSize.height / 2.0f);
    showDiamondBalance();
    if (eng::Sprite* stroke = eng::Sprite::create("button_diamond_stroke.png")) {
        stroke->setName("bankButtonStroke");
        stroke->setAnchorPoint({0.0f, 0.0f});
        stroke->setPosition(0.0f, 0.0f);
        stroke->setColor(gui);
        m_diamondCounter->addChild(stroke);
    }
    if (eng::Sprite* icon = eng::Sprite::create("icon_diamond.png")) {
        icon->setRotation(kIconRotation);
        icon->setPosition(0.1f * counterSize.width, 0.45f * counterSize.height);
        m_diamondCounter->addChild(icon);
    }

    m_settingsButton = makeButton("options.png");
    m_spectateButton = makeButton("eye.png");
    if (!m_settingsButton || !m_spectateButton) return false;
    m_settingsButton->setName("settingsButton");
    m_spectateButton->setName("spectateButton");
    m_settingsButton->setPosition(m, m);
    m_settingsButton->setColor(gui);
    m_settingsButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { settingsButtonPressed(sender, type); });
    addChild(m_settingsButton.get());
    m_spectateButton->setPosition(W - m, m);
    m_spectateButton->setColor(gui);
    m_spectateButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { spectateButtonPressed(sender, type); });
    addChild(m_spectateButton.get());

    buildTopBar(gui);
    // The builders return nothing; a part that could not be made shows up as a null member and
    // ends init() here.
    if (!m_topBar || !m_modeSwitch) return false;
    m_topBar->setName("topBar");
    // On a screen of 568 by 320 the margin is 0.06 * 320 = 19.2, which puts the bar's centre at
    // 320 - 38.4 = 281.6.
    m_topBar->setPosition(W / 2.0f, H - 2.0f * m);
    addChild(m_topBar.get());

    buildBottomBar(gui);
    // All three store buttons are required, since refreshColorsAndImages() loads pictures into
    // them without a null check.
    if (!m_bottomBar || !m_worldsButton || !m_colorsButton || !m_skinsButton) return false;
    const float bottomBarHeight = m_bottomBar->getContentSize().height;
    m_bottomBar->setName("bottomBar");
    m_bottomBar->setPosition(W / 2.0f, 2.0f * m + bottomBarHeight / 2.0f);
    addChild(m_bottomBar.get());

    // The store area runs from the bottom bar's upper edge to the top of the screen. With H = 320,
    // a margin of 19.2 and a bar 60 high, the bar's centre is at 68.4 and its upper edge at 98.4,
    // which leaves 221.6. The bar must therefore be placed before this is worked out.
    const auto storeHeight =
        static_cast<float>(static_cast<double>(H) - (static_cast<double>(m_bottomBar->getPositionY()) +
                                                     static_cast<double>(bottomBarHeight) / 2.0));
    // Both positions are relative to the clip node, which sits at the centre of the store area.
    // For a height of 221.6, shown is y = -110.8, the area's lower edge, and hidden is -332.4, one
    // full height further down and so outside the stencil.
    m_storeHiddenPosition = {-W / 2.0f, -1.5f * storeHeight};
    m_storeShownPosition = {-W / 2.0f, -0.5f * storeHeight};
    eng::Sprite* stencil = eng::Sprite::create("1px.png", eng::Rect(0.0f, 0.0f, W, storeHeight));
    m_storeClip = eng::ClippingNode::create(stencil);
    if (!m_storeClip) return false;
    m_storeClip->setName("storeClip");
    m_storeClip->setAlphaThreshold(kStencilAlphaThreshold);
    m_storeClip->setPosition(W / 2.0f, H - storeHeight / 2.0f);
    addChild(m_storeClip.get(), kStoreClipZ);
    if (!buildStores({W, storeHeight})) return false;

    // Centred on the lower edge of the play button, which itself is centred on the screen with the
    // background.
    const eng::Point2 nicknamePosition{W / 2.0f, H / 2.0f - m_playButton->getContentSize().height / 2.0f};
    m_nicknameFrame = transparentSprite("nick.png");
    if (m_nicknameFrame) {
        m_nicknameFrame->setName("nicknameFrame");
        m_nicknameFrame->setPosition(nicknamePosition);
        m_nicknameFrame->setColor(gui);
        addChild(m_nicknameFrame.get());
    }
    m_nicknameField = eng::ui::TextField::create(kNicknamePlaceholder, kSystemFont, kNicknameFontSize);
    if (!m_nicknameField) return false;
    m_nicknameField->setPlaceHolderColor(eng::RGBA8{255, 255, 255, 255});
    m_nicknameField->setTextColor(eng::RGBA8{255, 255, 255, 255});
    m_nicknameField->setTextHorizontalAlignment(eng::ui::TextHAlignment::Center);
    m_nicknameField->setTextVerticalAlignment(eng::ui::TextVAlignment::Center);
    m_nicknameField->setPosition(nicknamePosition);
    if (m_nicknameFrame) {
        // Inside the frame's straight part: a long nickname is clipped there
        // instead of running off both edges of the screen.
        const eng::Size2 frame = m_nicknameFrame->getContentSize();
        // A frame of 200 by 40 leaves 160 for the text, taking half the height off each rounded
        // end.
        m_nicknameField->setMaxWidth(frame.width - frame.height);
    }
    m_nicknameField->setMaxLengthEnabled(true);
    m_nicknameField->setMaxLength(kMaxNicknameLength);
    // The stored text may be empty; the field then shows its placeholder and getNickname()
    // supplies the default name.
    m_nicknameField->setString(eng::UserDefault::getInstance()->getStringForKey(kNicknameKey, ""));
    m_nicknameField->setOpacity(0);
    m_nicknameField->setEnabled(false);
    m_nicknameField->addEventListener(
        [this](eng::Ref* sender, eng::ui::TextFieldEventType type) { textFieldEvent(sender, type); });
    addChild(m_nicknameField.get());

    // Called once the bars, buttons and frame exist; it gives the store buttons their first
    // pictures and tints the whole screen.
    refreshColorsAndImages();

    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    for (const char* name : {NotificationNames::kWorldSkinChanged, NotificationNames::kSkinColorChanged,
                             NotificationNames::kSnakeSkinChanged}) {
        // Removing first keeps a single registration per name if init() should run again on this
        // node.
        center->removeObserver(this, name);
        center->addObserver(this, name, [this](eng::Ref* sender) { handleSkinChange(sender); });
    }
    center->removeObserver(this, NotificationNames::kDiamondsCountChanged);
    center->addObserver(this, NotificationNames::kDiamondsCountChanged,
                        [this](eng::Ref* sender) { updateDiamondsCounter(sender); });
    return true;
}

bool HomeGui::buildStores(eng::Size2 size) {
    m_worldStore = WorldStoreTableView::createWithSize(size, this);
    m_colorStore = ColorStoreTableView::createWithSize(size, this);
    m_skinsStore = SkinsStoreTableView::createWithSize(size, this);
    if (!m_worldStore || !m_colorStore || !m_skinsStore) return false;
    const struct {
        StoreListBase* store;
        const char* name;
    } stores[] = {{m_worldStore.get(), "worldsStore"},
                  {m_colorStore.get(), "colorsStore"},
                  {m_skinsStore.get(), "skinsStore"}};
    for (const auto& [store, name] : stores) {
        store->setName(name);
        store->setVisible(false);
        // All three lists wait below the clipped area, so opening one takes no more than making it
        // visible and sliding it up.
        store->setPosition(m_storeHiddenPosition);
        store->frameOnCard();
        m_storeClip->addChild(store);
    }
    return true;
}

std::vector<HomeGui::StoreSlot> HomeGui::storeSlots() const {
    // The one table that ties a store button to its list and to its offset in the bottom bar.
    // hideShop() uses the offset to put the lifted button back, so it must match the one
    // buildBottomBar() uses.
    return {{m_worldsButton.get(), m_worldStore.get(), -kBarButtonSpread},
            {m_colorsButton.get(), m_colorStore.get(), 0.0f},
            {m_skinsButton.get(), m_skinsStore.get(), kBarButtonSpread}};
}

StoreListBase* HomeGui::getOpenStore() const {
    if (!m_shopOpen) return nullptr;
    // Goes by visibility, so a list that is still sliding out counts as open: hideShop() clears
    // its visibility and m_shopOpen together when the slide ends.
    for (const StoreSlot& slot : storeSlots()) {
        if (slot.store && slot.store->isVisible()) return slot.store;
    }
    return nullptr;
}

std::string HomeGui::getOpenStoreName() const {
    const StoreListBase* open = getOpenStore();
    if (!open) return {};
    if (open == m_worldStore.get()) return "worlds";
    if (open == m_colorStore.get()) return "colors";
    // getOpenStore() returns one of three lists, so what is neither worlds nor colors can only be
    // skins.
    return "skins";
}

void HomeGui::setStoreListsTouchEnabled(bool enabled) {
    for (const StoreSlot& slot : storeSlots()) {
        // More than a switch for touches: closeShopFromKey() reads this state back to tell whether
        // the open store may be closed.
        if (slot.store && slot.store->getTableView()) slot.store->getTableView()->setTouchEnabled(enabled);
    }
}

void HomeGui::buildTopBar(eng::RGB8 gui) {
    m_topBar = transparentSprite("home_top_bar.png");
    if (!m_topBar) return;
    const eng::Size2 bar = m_topBar->getContentSize();
    const eng::Point2 centre{bar.width / 2.0f, bar.height / 2.0f};

    m_snakesModeCaption = makeCaption("Snakes", kModeCaptionScale, false);
    m_cellsModeCaption = makeCaption("Cells", kModeCaptionScale, false);
    tint(m_snakesModeCaption.get(), gui);
    tint(m_cellsModeCaption.get(), gui);
    eng::Sprite* thumb = eng::Sprite::create("switch_button_bg.png");
    m_modeSwitch = eng::ui::ControlSwitch::create(
        eng::Sprite::create("switch_mask.png"), eng::Sprite::create("switch_on.png"),
        eng::Sprite::create("switch_off.png"), thumb, m_snakesModeCaption.get(), m_cellsModeCaption.get());
    if (!m_modeSwitch) return;
    m_switchStroke = eng::Sprite::create("switch_button_stroke.png");
    if (m_switchStroke) {
        const eng::Size2 thumbSize = thumb->getContentSize();
        m_switchStroke->setPosition(thumbSize.width / 2.0f, thumbSize.height / 2.0f);
        m_switchStroke->setColor(gui);
        // A child of the thumb, so the stroke slides along with it.
        thumb->addChild(m_switchStroke.get());
    }
    m_modeSwitch->addValueChangedListener(
        [this](eng::ui::ControlSwitch* sender, bool on) { switchValueChanged(sender, on); });
    m_modeSwitch->setPosition(centre);
    const eng::Size2 switchSize = m_modeSwitch->getContentSize();
    m_switchBackground = eng::Sprite::create("switch_bg.png");
    if (m_switchBackground) {
        m_switchBackground->setPosition(switchSize.width / 2.0f, switchSize.height / 2.0f);
        m_switchBackground->setColor(gui);
        m_modeSwitch->addChild(m_switchBackground.get());
    }
    m_modeSwitch->setEnabled(false);
    m_modeSwitch->setVisible(false);
    m_modeSwitch->setOpacity(0);
    // The parts of the switch lie deeper than fadeAll() walks; they fade only because they inherit
    // the switch's opacity.
    m_modeSwitch->setCascadeOpacityEnabled(true);

    // The mode circles sit at the middle of the cells button's image; both
    // buttons share that point, the images being of one size.
    eng::Point2 circleAt;
    if (eng::Sprite* probe = eng::Sprite::create("home_top_bar_cells.png")) {
        circleAt = {probe->getContentSize().width / 2.0f, probe->getContentSize().height / 2.0f};
    }
    struct ModeButton {
        const char* image;
        const char* name;
        float dx;
        // Points at the member that receives the circle, so one loop can fill both
        // m_cellsModeCircle and m_snakesModeCircle.
        eng::RefPtr<eng::Sprite>* circle;
        void (HomeGui::*handler)(eng::Ref*, eng::ui::TouchEventType);
    };
    const ModeButton modeButtons[] = {
        {"home_top_bar_cells.png", "switchToCellsButton", -kBarButtonSpread, &m_cellsModeCircle,
         &HomeGui::switchToCellsButtonPressed},
        {"home_top_bar_snakes.png", "switchToSnakeButton", kBarButtonSpread, &m_snakesModeCircle,
         &HomeGui::switchToSnakeButtonPressed},
    };
    for (const ModeButton& spec : modeButtons) {
        eng::ui::Button* button = makeButton(spec.image);
        if (!button) continue;
        button->setName(spec.name);
        button->setPosition(centre.x + spec.dx, centre.y);
        // The button passes its colour on to the circle, so the picture is
        // tinted on its own to keep the circle at the plain GUI colour.
        tint(button->getRendererNormal(), gui);
        // The listener captures this copy by value, as the table it comes from is gone once
        // buildTopBar() returns.
        const auto handler = spec.handler;
        button->addTouchEventListener([this, handler](eng::Ref* sender, eng::ui::TouchEventType type) {
            (this->*handler)(sender, type);
        });
        // Kept in a member because the circle is a child of a child of the top bar, one level too
        // deep for the general walk in fadeAll(), which treats the two circles separately.
        if (eng::Sprite* circle = transparentSprite("button_circle.png")) {
            circle->setPosition(circleAt);
            circle->setColor(gui);
            button->addChild(circle);
            *spec.circle = circle;
        }
        m_topBar->addChild(button);
    }
    m_topBar->addChild(m_modeSwitch.get());
    m_topBar->setCascadeOpacityEnabled(true);
}

void HomeGui::buildBottomBar(eng::RGB8 gui) {
    m_bottomBar = transparentSprite("home_bottom_bar.png");
    if (!m_bottomBar) return;
    const eng::Size2 bar = m_bottomBar->getContentSize();
    struct StoreButton {
        eng::RefPtr<eng::ui::Button>* button;
        eng::RefPtr<eng::Sprite>* circle;
        eng::RefPtr<eng::Label>* caption;
        const char* text;
        const char* name;
        const char* circleName;
        float dx;
    };
    const StoreButton storeButtons[] = {
        {&m_worldsButton, &m_worldsCircle, &m_worldsCaption, "Worlds", "worldsStoreButton",
         "worldsStoreCircle", -kBarButtonSpread},
        {&m_colorsButton, &m_colorsCircle, &m_colorsCaption, "Colors", "colorsStoreButton",
         "colorsStoreCircle", 0.0f},
        {&m_skinsButton, &m_skinsCircle, &m_skinsCaption, "Skins", "skinsStoreButton", "skinsStoreCircle",
         kBarButtonSpread},
    };
    for (const StoreButton& spec : storeButtons) {
        // Made without a picture of its own: refreshColorsAndImages() loads one that depends on
        // the active world, colour and skin.
        eng::ui::Button* button = makeButton("");
        // Leaves this and the following store buttons null, which init() takes as a failure.
        if (!button) return;
        button->setPosition(bar.width / 2.0f + spec.dx, kBottomButtonHeightRatio * bar.height);
        // Named like the top bar's buttons, so scripts can find them.
        button->setName(spec.name);
        // Passes the button's opacity on to the circle inside it, which fadeAll() does not reach
        // by itself.
        button->setCascadeOpacityEnabled(true);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::TouchEventType type) { shopButtonPressed(sender, type); });
        *spec.button = button;
        m_bottomBar->addChild(button);
        if (eng::Sprite* circle = eng::Sprite::create("button_circle.png")) {
            circle->setName(spec.circleName);
            circle->setAnchorPoint({0.0f, 0.0f});
            circle->setPosition(0.0f, 0.0f);
            circle->setColor(gui);
            button->addChild(circle);
            *spec.circle = circle;
        }
    }
    const float ringHeight = m_worldsCircle ? m_worldsCircle->getContentSize().height : 0.0f;
    // With a button at y = 40 and a ring 50 high, the captions' upper edge comes to 40 - 25 - 5 =
    // 10. All three use the worlds button's figures and so share one line. The loop above returned
    // if a button was missing, so m_worldsButton is set here.
    const float captionY = m_worldsButton->getPositionY() - ringHeight / 2.0f - kCaptionGap;
    for (const StoreButton& spec : storeButtons) {
        // Starts transparent, unlike the switch's captions, because it hangs directly on the bar
        // and fadeAll() fades it on its own.
        eng::Label* caption = makeCaption(spec.text, kCaptionScale, true);
        if (!caption) continue;
        // Hung from its top edge, so the gap is between the ring and the letters.
        caption->setAnchorPoint({0.5f, 1.0f});
        caption->setPosition((*spec.button)->getPositionX(), captionY);
        caption->setColor(gui);
        *spec.caption = caption;
        m_bottomBar->addChild(caption);
    }
}

void HomeGui::setCurrentPlayMode(bool snakes) {
    // The switch is set before m_currentPlayMode. On the first call the mode is still unset, so if
    // the switch reports the change, switchValueChanged() ignores it instead of starting a scene
    // change.
    if (m_modeSwitch) m_modeSwitch->setOn(snakes, false);
    m_currentPlayMode = snakes ? kPlayModeSnakes : kPlayModeCells;
}

std::string HomeGui::getNickname() const {
    const std::string text = m_nicknameField ? m_nicknameField->getString() : std::string();
    // The default name is returned but not written to the field, so rememberNickname() goes on
    // storing what was really typed.
    return text.empty() ? std::string(kDefaultNickname) : text;
}

void HomeGui::refreshColorsAndImages() {
    updateGuiColor();
    GameData* data = GameData::getInstance();
    const Json::Value skin = data->getActiveSkinData(m_snakeSelected);

    m_worldsButton->loadTextureNormal(iconOf(data->getActiveBackgroundSkinData(m_snakeSelected)),
                                      eng::ui::TextureResType::Plist);

    // Three cases: a random colour gets its own picture in plain white, a fixed colour tints the
    // standard picture, and a skin without a colour list shows kNoColorsPictureColor. In the last
    // case shopButtonPressed() also refuses to open the colour store.
    if (data->isActiveSkinRandomColor(m_snakeSelected) && hasColorList(skin)) {
        m_colorsButton->loadTextureNormal("shop_color_random.png", eng::ui::TextureResType::Plist);
        tint(m_colorsButton->getRendererNormal(), eng::RGB8::white());
    } else {
        m_colorsButton->loadTextureNormal("shop_color.png", eng::ui::TextureResType::Plist);
        tint(m_colorsButton->getRendererNormal(),
             hasColorList(skin) ? data->getActiveSkinColor(m_snakeSelected) : kNoColorsPictureColor);
    }

    m_skinsButton->loadTextureNormal(iconOf(skin), eng::ui::TextureResType::Plist);
    if (!m_snakeSelected) {
        // The button's scale passes on to the ring inside it, so the ring ends at 0.55 * 1.81 =
        // 0.9955 of its size, nearly 1. The offset is in the button's units as well: -10.5 becomes
        // about -5.8 on the bar. Changing one of these constants means adjusting the others.
        m_skinsButton->setScale(kCellsSkinScale);
        if (m_skinsCircle) {
            m_skinsCircle->setScale(kCellsSkinRingScale);
            m_skinsCircle->setPosition(kCellsSkinRingOffset, kCellsSkinRingOffset);
        }
    }
}

void HomeGui::updateGuiColor() {
    GameData* data = GameData::getInstance();
    const eng::RGB8 gui = data->getActiveGuiColor(m_snakeSelected);
    const bool colors = hasColorList(data->getActiveSkinData(m_snakeSelected));

    for (eng::Node* node : std::initializer_list<eng::Node*>{
             m_topBar.get(), m_bottomBar.get(), m_switchBackground.get(), m_worldsCircle.get(),
             m_skinsCircle.get(), m_worldsCaption.get(), m_colorsCaption.get(), m_skinsCaption.get(),
             m_cellsModeCircle.get(), m_snakesModeCircle.get(), m_switchStroke.get(),
             m_cellsModeCaption.get(), m_snakesModeCaption.get(), m_spectateButton.get(),
             m_settingsButton.get(), m_playButton.get(), m_nicknameFrame.get()}) {
        tint(node, gui);
    }
    // Left out of the list above, because the colour ring falls back to a colour of its own when
    // the active skin has no colours to choose from.
    tint(m_colorsCircle.get(), colors ? gui : kNoColorsRingColor);
    if (m_diamondCounter) {
        m_diamondCounter->setTitleColor(gui);
        tint(m_diamondCounter->getChildByName("bankButtonStroke"), gui);
    }
}

void HomeGui::setAllControlsEnabled(bool enabled) {
    // Reaches the widgets through their members, so a store button lifted out of the bottom bar is
    // covered too. That is why shopButtonPressed() has to enable the pressed button again
    // afterwards.
    for (eng::ui::Widget* widget : std::initializer_list<eng::ui::Widget*>{
             m_playButton.get(), m_modeSwitch.get(), m_spectateButton.get(), m_settingsButton.get(),
             m_worldsButton.get(), m_colorsButton.get(), m_skinsButton.get(), m_nicknameField.get(),
             m_diamondCounter.get()}) {
        if (widget) widget->setEnabled(enabled);
    }
    // The switch is hidden as well as disabled, so it is gone as soon as the controls are turned
    // off, without waiting for the fade.
    if (m_modeSwitch) m_modeSwitch->setVisible(enabled);
    if (m_topBar) {
        for (const char* name : {"switchToCellsButton", "switchToSnakeButton"}) {
            // The mode buttons have no members and are found by the names given in buildTopBar();
            // renaming them there would leave them out here without any error.
            if (auto* button = dynamic_cast<eng::ui::Widget*>(m_topBar->getChildByName(name))) {
                button->setEnabled(enabled);
            }
        }
    }
}

void HomeGui::fadeAll(bool in, bool animated) {
    const std::uint8_t target = in ? 255 : 0;
    auto apply = [&](eng::Node* node) {
        // Ends a fade still running the other way; otherwise two actions would set the same
        // opacity.
        node->stopAllActions();
        if (animated) {
            node->runAction(in ? static_cast<eng::Action*>(eng::FadeIn::create(kFadeSeconds))
                               : static_cast<eng::Action*>(eng::FadeOut::create(kFadeSeconds)));
        } else {
            node->setOpacity(target);
        }
    };
    // Copies of the child lists, so the walk stays valid whatever a fade does to the tree.
    const eng::RefVector<eng::Node> children = getChildren();
    for (eng::Node* child : children) {
        apply(child);
        const eng::RefVector<eng::Node> grandchildren = child->getChildren();
        for (eng::Node* grandchild : grandchildren) apply(grandchild);
    }
    // These two lie below the grandchildren the loop above ends at, so they get their own fade.
    for (eng::Sprite* circle : {m_cellsModeCircle.get(), m_snakesModeCircle.get()}) {
        if (!circle) continue;
        circle->stopAllActions();
        circle->runAction(in ? static_cast<eng::Action*>(eng::FadeIn::create(kFadeSeconds))
                             : static_cast<eng::Action*>(eng::FadeOut::create(kFadeSeconds)));
    }
}

void HomeGui::showUp(bool animated) {
    // A repeated call is ignored, so the fades do not start over and the banner is not hidden
    // twice.
    if (m_shown) return;
    m_shown = true;
    setAllControlsEnabled(true);
    fadeAll(true, animated);
    // Has to follow fadeAll(): the veil is a child like any other and was just told to fade in.
    // Stopping that action and clearing the opacity keeps it from covering the screen.
    if (m_whiteLayer) {
        m_whiteLayer->setOpacity(0);
        m_whiteLayer->stopAllActions();
    }
    ZentrikFWHelper::current()->hideBanner();
    // The balance may have changed during the game, so it is read again at each showing.
    showDiamondBalance();
}

void HomeGui::hide(bool animated) {
    // The mirror of showUp(): m_shown makes each of the two act once per change, and the banner
    // appears while the home screen is away.
    if (!m_shown) return;
    m_shown = false;
    setAllControlsEnabled(false);
    fadeAll(false, animated);
    ZentrikFWHelper::current()->displayBanner(true);
}

void HomeGui::applyWhiteLayerAnimating(float opacity, float duration) {
    // Made on first use and kept afterwards; without its image there is simply no veil and the
    // store still opens.
    if (!m_whiteLayer) {
        const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
        m_whiteLayer = eng::Sprite::create("pixel.png");
        if (!m_whiteLayer) return;
        m_whiteLayer->setName("whiteLayer");
        m_whiteLayer->setScale(kVeilCover * visible.width, kVeilCover * visible.height);
        m_whiteLayer->setPosition(visible.width / 2.0f, visible.height / 2.0f);
        m_whiteLayer->setOpacity(0);
        addChild(m_whiteLayer.get(), kVeilZ);
    }
    // A closing veil fades for 1.0 s, but the store is shut after 0.4 s and can be opened again.
    // Without this stop the old sequence would run on and its Hide would take away the new veil.
    m_whiteLayer->stopAllActions();
    m_whiteLayer->setVisible(true);
    // Limited before the cast, since converting a float outside 0 to 255 to an 8-bit type is
    // undefined.
    const float clamped = opacity < 0.0f ? 0.0f : (opacity > 255.0f ? 255.0f : opacity);
    m_whiteLayer->runAction(eng::FadeTo::create(duration, static_cast<std::uint8_t>(clamped)));
}

void HomeGui::hideWhiteLayerAnimating(float duration) {
    if (!m_whiteLayer) return;
    m_whiteLayer->stopAllActions();
    // The fade ends with Hide, so a finished veil is invisible and not just transparent;
    // applyWhiteLayerAnimating() makes it visible again.
    m_whiteLayer->runAction(eng::Sequence::create({eng::FadeOut::create(duration), eng::Hide::create()}));
}

void HomeGui::showDiamondBalance() {
    if (!m_diamondCounter) return;
    // The longest int, "-2147483648", takes 11 characters and the terminator, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", GameSaveData::getInstance()->getDiamonds());
    m_diamondCounter->setTitleText(text);
}

void HomeGui::updateDiamondsCounter(eng::Ref* /*sender*/) { showDiamondBalance(); }

bool HomeGui::isIdle() const { return m_shown && guardsPass(true, true, true, true) && !m_shopOpen; }

// Each argument says whether that flag may block the caller. The play, spectate and settings
// handlers leave out their own flag and ask about the others, and the text field leaves out the
// keyboard. m_busy and a leaving owner block in every case, even with four times false as the mode
// buttons pass.
bool HomeGui::guardsPass(bool spectate, bool settings, bool play, bool keyboard) const {
    // Leaving for the other mode: this scene is about to go, nothing in it may start.
    if (m_busy || (m_owner && m_owner->getState() == GameLayerBase::kStateLeaving)) return false;
    if (spectate && m_spectateRequested) return false;
    if (settings && m_settingsOpen) return false;
    if (play && m_playRequested) return false;
    if (keyboard && m_keyboardOpen) return false;
    return true;
}

void HomeGui::playButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    // Play starts as the finger goes down; spectate, settings and the stores wait until it is
    // lifted.
    if (type != eng::ui::TouchEventType::Began) return;
    startPlay();
}

void HomeGui::pressPlayFromKey() {
    // A key is not held back by disabled buttons, so the hidden screen and the open store have to
    // be ruled out here.
    if (!m_shown || m_shopOpen) return;
    startPlay();
}

void HomeGui::rememberNickname() const {
    if (!m_nicknameField) return;
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    const std::string& typed = m_nicknameField->getString();
    // Writes and flushes only on a real change, so starting game after game under one name does
    // not touch the preferences each time.
    if (preferences->getStringForKey(kNicknameKey, "") == typed) return;
    preferences->setStringForKey(kNicknameKey, typed);
    preferences->flush();
}

void HomeGui::startPlay() {
    if (!guardsPass(true, true, false, true)) return;
    rememberNickname();
    // The field stays closed to touches and the request stays set while the game runs;
    // GameOverNode::homeButtonPressed() undoes both on the way back. Play again leaves them as
    // they are.
    m_nicknameField->setTouchEnabled(false);
    m_playRequested = true;
    if (m_owner) m_owner->play();
}

void HomeGui::spectateButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    if (!guardsPass(false, true, true, true)) return;
    m_nicknameField->setTouchEnabled(false);
    m_spectateRequested = true;
    if (m_owner) m_owner->spectate();
}

void HomeGui::settingsButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    if (!guardsPass(true, false, true, true)) return;
    m_nicknameField->setTouchEnabled(false);
    m_settingsOpen = true;
    if (m_owner) m_owner->showSettings(true);
}

void HomeGui::textFieldEvent(eng::Ref* /*sender*/, eng::ui::TextFieldEventType type) {
    // The keyboard's own flag is left out of the test: asking for it would drop the closing event,
    // and m_keyboardOpen would stay set and block the other buttons.
    if (!guardsPass(true, true, true, false)) return;
    if (type == eng::ui::TextFieldEventType::ATTACH_WITH_IME) {
        m_keyboardOpen = true;
    } else if (type == eng::ui::TextFieldEventType::DETACH_WITH_IME) {
        m_keyboardOpen = false;
        // Kept at once: a mode switch next builds another home screen, and
        // a quit ends this one, before any game would have stored it.
        rememberNickname();
        ZentrikFWHelper::current()->enableImmersiveMode(true);
    }
}

void HomeGui::shopButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    // Without a colour list there would be nothing to choose from, so the press is dropped before
    // anything is changed.
    if (sender == m_colorsButton.get() &&
        !hasColorList(GameData::getInstance()->getActiveSkinData(m_snakeSelected))) {
        return;
    }
    if (!guardsPass(true, true, true, true)) return;
    // While a store is open its lifted button is the only one enabled, so a press that gets this
    // far means close.
    if (m_shopOpen) {
        hideShop();
        return;
    }
    const std::vector<StoreSlot> slots = storeSlots();
    const auto pressed = std::find_if(slots.begin(), slots.end(),
                                      [sender](const StoreSlot& slot) { return slot.button == sender; });
    if (pressed == slots.end() || !pressed->store || !m_bottomBar) return;

    // Blocks further presses through guardsPass() until the slide's last step clears it. The lists
    // take no touches in that time either, so no cell can be picked while it moves.
    m_busy = true;
    m_shopOpen = true;
    setStoreListsTouchEnabled(false);
    m_nicknameField->setTouchEnabled(false);
    setAllControlsEnabled(false);
    applyWhiteLayerAnimating(kStoreVeilOpacity, kStoreVeilInSeconds);

    // Shows exactly the pressed list and hides the other two, which is what getOpenStore() and
    // hideShop() rely on to find the open one.
    for (const StoreSlot& slot : slots) slot.store->setVisible(slot.store == pressed->store);
    StoreListBase* store = pressed->store;
    store->runAction(eng::Sequence::create(
        {eng::MoveTo::create(kStoreSlideSeconds, m_storeShownPosition), eng::CallFunc::create([this] {
             m_busy = false;
             setStoreListsTouchEnabled(true);
         })}));
    store->reloadMenuData(nullptr);

    // Lifted over the veil at the same place on screen: pressing it again is
    // the way out of the store.
    eng::RefPtr<eng::ui::Button> button(pressed->button);
    // Worked out while the button still hangs on the bottom bar: its position is in the bar's
    // coordinates and is carried over to this node's by way of the world's. The reference held
    // above keeps the button alive between its two parents.
    const eng::Point2 onScreen = convertToNodeSpace(m_bottomBar->convertToWorldSpace(button->getPosition()));
    button->removeFromParentAndCleanup(false);
    addChild(button.get(), kLiftedButtonZ);
    button->setPosition(onScreen);
    // Comes last because setAllControlsEnabled(false) above switched this button off along with
    // the rest.
    button->setEnabled(true);
}

void HomeGui::hideShop() {
    if (!m_shopOpen) return;
    hideWhiteLayerAnimating(kStoreVeilOutSeconds);
    const std::vector<StoreSlot> slots = storeSlots();
    const auto open = std::find_if(slots.begin(), slots.end(), [](const StoreSlot& slot) {
        return slot.store && slot.store->isVisible();
    });
    if (open == slots.end()) return;

    m_busy = true;
    // The lists stay closed to touches after the slide; the next opening turns them on again when
    // its own slide ends.
    setStoreListsTouchEnabled(false);
    // The closing step runs on the store itself, so a plain pointer cannot outlive it.
    StoreListBase* store = open->store;
    store->runAction(eng::Sequence::create(
        {eng::MoveTo::create(kStoreSlideSeconds, m_storeHiddenPosition), eng::CallFunc::create([this, store] {
             store->setVisible(false);
             // Cleared only when the list is out of sight, so during the slide the store still
             // counts as open and m_busy turns presses away. The controls come back in this same
             // step.
             m_shopOpen = false;
             m_busy = false;
             setAllControlsEnabled(true);
             m_nicknameField->setTouchEnabled(true);
         })}));

    // Held while it changes parent: the bottom bar may hold the only other reference.
    eng::RefPtr<eng::ui::Button> button(open->button);
    const eng::Size2 bar = m_bottomBar->getContentSize();
    button->removeFromParentAndCleanup(false);
    m_bottomBar->addChild(button.get());
    // Back to the place buildBottomBar() gave it. The skins button has dx = 100, so on a bar 300
    // wide it returns to x = 250.
    button->setPosition(bar.width / 2.0f + open->dx, kBottomButtonHeightRatio * bar.height);
}

bool HomeGui::closeShopFromKey() {
    if (!m_shopOpen) return false;
    // While it slides or a purchase plays out the key is still the store's:
    // it must not reach the host and offer to quit.
    const StoreListBase* open = getOpenStore();
    // Closes only a store at rest, with its slide finished and its list open to touches. In the
    // other cases the key is used up without effect.
    if (!m_busy && open && open->getTableView() && open->getTableView()->isTouchEnabled()) hideShop();
    return true;
}

void HomeGui::switchToCellsButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Began || !guardsPass(false, false, false, false)) return;
    // Moves the switch alone; the change of mode itself is left to switchValueChanged(). When the
    // switch already shows cells nothing happens.
    if (m_modeSwitch && m_modeSwitch->isOn()) m_modeSwitch->setOn(false, true);
}

void HomeGui::switchToSnakeButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Began || !guardsPass(false, false, false, false)) return;
    if (m_modeSwitch && !m_modeSwitch->isOn()) m_modeSwitch->setOn(true, true);
}

void HomeGui::switchValueChanged(eng::Ref* /*sender*/, bool on) {
    // The first setting is the layer's own, not a user's choice.
    if (m_currentPlayMode == kPlayModeUnset) return;
    const bool current = m_currentPlayMode == kPlayModeSnakes;
    // Also ends the callback that the slide back below may cause, since it reports the mode that
    // is already running.
    if (on == current) return;
    eng::Application* application = eng::Application::getInstance();
    if (!application || !m_owner) {
        // Nobody can make the other mode's scene: the switch slides back and
        // keeps showing the mode that runs.
        if (m_modeSwitch) m_modeSwitch->setOn(current, true);
        return;
    }
    // From here on guardsPass() refuses everything, so no game, store or settings can start in a
    // scene about to be replaced.
    m_owner->setState(GameLayerBase::kStateLeaving);
    m_snakeSelected = on;
    // Until the scene is replaced no control takes a touch; they keep their
    // look, so the screen shows no change of its own in those 0.2 s.
    for (eng::ui::Widget* widget : std::initializer_list<eng::ui::Widget*>{
             m_playButton.get(), m_modeSwitch.get(), m_spectateButton.get(), m_settingsButton.get(),
             m_worldsButton.get(), m_colorsButton.get(), m_skinsButton.get(), m_nicknameField.get(),
             m_diamondCounter.get()}) {
        if (widget) widget->setTouchEnabled(false);
    }
    if (m_topBar) {
        for (const char* name : {"switchToCellsButton", "switchToSnakeButton"}) {
            if (auto* button = dynamic_cast<eng::ui::Widget*>(m_topBar->getChildByName(name))) {
                button->setTouchEnabled(false);
            }
        }
    }
    setStoreListsTouchEnabled(false);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kModeSwitchDelaySeconds), eng::CallFunc::create([this] {
             // Read when the delay ends. The switch has taken no touches since, so it still shows
             // the mode that was chosen.
             const bool snakes = m_modeSwitch && m_modeSwitch->isOn();
             eng::Application* app = eng::Application::getInstance();
             eng::Scene* next = app ? app->createScene(snakes ? "snakes" : "cells") : nullptr;
             // If no scene could be made, nothing is replaced. Otherwise the change takes 0.2 s of
             // waiting and 0.5 s of cross-fade, 0.7 s in all.
             if (next) eng::Director::getInstance()->replaceScene(next, kModeSwitchFadeSeconds);
         })}));
}

void HomeGui::handleSkinChange(eng::Ref* /*sender*/) {
    // The new look is in place before the store slides away and uncovers it. With no store open,
    // hideShop() returns at once, so a change from elsewhere just refreshes the screen.
    refreshColorsAndImages();
    hideShop();
}
