/*
 * Builds a settings card of switches and keeps it in step with the preference store. A tap goes
 * from a row's transparent button through its pressed handler to a toggle, which flips the stored
 * boolean, flushes it and redraws the check marks from the store. The owner's HUD or joypad is
 * told where the switch concerns it. With a host present, init rearranges the same widgets around
 * the desktop rows, and opening the panel during play holds the game until hide or the destructor
 * releases it.
 */
#include "frontend/SettingsNode.h"

#include <initializer_list>
#include <string>

#include "catalogue/GameData.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/bridge/HostSettings.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "framework/GameLayerBase.h"
#include "framework/HudNodeBase.h"
#include "framework/PreferencesWriter.h"
#include "frontend/DesktopSettingsRows.h"
#include "host/NotificationNames.h"

namespace {

constexpr const char* kFontFile = "Arial_Rounded_MT_Bold.fnt";
constexpr float kBackdropScreensPerFrame = 35.0f;
constexpr float kTitleY = 183.0f;
constexpr float kFirstRowX = 26.3f;
constexpr float kFirstRowY = 144.8f;
// The distance between row centres and also the height of a row's touch band. Counting down from
// kFirstRowY, the centres lie at 144.8, 106.1, 67.4 and 28.7.
constexpr float kRowSpacing = 38.7f;
constexpr float kRowButtonScale = 3.0f;
constexpr float kCaptionGap = 23.0f;
constexpr float kCaptionScale = 0.63f;

// One row of the table below, which is indexed by SettingsNode::Row. Its entries must stay in the
// order of that enum, as must the handlers in init.
struct RowSpec {
    const char* caption;
    const char* key;
    bool fallback;
    /// What the row's widgets are named after: "audioCheckMark", "audioRowButton", "audioCaption".
    const char* name;
};

// In row order; the defaults are what a fresh install shows.
constexpr RowSpec kRows[SettingsNode::kRowCount] = {
    {"Audio Effects", SettingsNode::kAudioKey, true, "audio"},
    {"Auto Rotation", SettingsNode::kOrientationKey, false, "orientation"},
    {"Action Button", SettingsNode::kActionButtonKey, true, "action"},
    {"Joypad Control", SettingsNode::kJoypadKey, true, "joypad"},
};

// A key not yet written reads as the row's default, so the first toggle of auto rotation turns
// false into true.
bool stored(SettingsNode::Row row) {
    return eng::UserDefault::getInstance()->getBoolForKey(kRows[row].key, kRows[row].fallback);
}

/// Writes the flipped value at once, so a crash right after a toggle keeps it.
bool flip(SettingsNode::Row row) {
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    // The old value comes from the store and not from the check mark, because the desktop layout
    // hides the orientation mark whatever its preference says.
    const bool value = !stored(row);
    preferences->setBoolForKey(kRows[row].key, value);
    PreferencesWriter::flush();
    return value;
}

}  // namespace

SettingsNode* SettingsNode::createWithNodeGameLayer(eng::Node* /*parent*/, GameLayerBase* owner) {
    return eng::createAutoreleased<SettingsNode>(owner);
}

SettingsNode::SettingsNode() = default;

// Example: a visible height of 350 at a content scale factor of 2 gives 350 / 35 * 2 = 20.
float SettingsNode::backdropScale(float visibleHeight) {
    return static_cast<float>(static_cast<double>(visibleHeight) /
                              static_cast<double>(kBackdropScreensPerFrame) *
                              static_cast<double>(eng::Director::getInstance()->getContentScaleFactor()));
}

// Repeats the placement done in init for the present size. The rows need no move of their own,
// being children of the canvas. The card's size is read back from the canvas, so this serves both
// the picture card and the taller desktop one: a card 200 wide in an area 480 wide starts at x =
// 140.
void SettingsNode::fitToVisibleArea() {
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    setContentSize(visible);
    setPosition(W / 2.0f, H / 2.0f);
    if (m_backdropButton) {
        m_backdropButton->setScale(backdropScale(H));
        m_backdropButton->setPosition(W / 2.0f, H / 2.0f);
    }
    if (m_canvas) {
        const eng::Size2 card = m_canvas->getContentSize();
        m_canvas->setPosition(W / 2.0f - card.width / 2.0f, H / 2.0f - card.height / 2.0f);
    }
}

SettingsNode::~SettingsNode() {
    // The registered callback captures this, so it must not outlive the panel.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // A scene that goes with the panel open must not leave the game held.
    releaseGame();
}

// Fails if the backdrop, the canvas or a row button cannot be made; a missing title, check mark or
// caption is tolerated, so later code tests those for null. The owner is stored first because the
// colour lookups below ask it for the mode. m_shown is left at its initial true, so a first showUp
// does nothing until hide has run.
bool SettingsNode::init(GameLayerBase* owner) {
    m_owner = owner;
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size2 visible = director->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    // The display rotates this panel with itself; a screen-sized content box
    // centred on the screen makes that rotation turn about the screen's middle
    // while children keep screen coordinates.
    setContentSize(visible);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(W / 2.0f, H / 2.0f);

    m_backdropButton = eng::ui::Button::create("pin.png", "", "", eng::ui::TextureResType::Plist);
    if (!m_backdropButton) return false;
    m_backdropButton->setScale(backdropScale(H));
    m_backdropButton->setPosition(W / 2.0f, H / 2.0f);
    // Transparent but not hidden, so it can still receive the tap that closes the panel. The
    // panel's fades do not reveal it, since its own opacity stays 0.
    m_backdropButton->setOpacity(0);
    m_backdropButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { bigButtonPressed(sender, type); });
    addChild(m_backdropButton.get());

    m_canvas = eng::ui::Layout::create();
    if (!m_canvas) return false;
    // The card lies over the backdrop and takes touches itself; otherwise a tap between two rows
    // would reach the backdrop and close the panel.
    m_canvas->setTouchEnabled(true);
    m_canvas->setBackGroundImage("options_canvas.png", eng::ui::TextureResType::Plist);
    const eng::Size2 card = m_canvas->getBackGroundImageTextureSize();
    m_canvas->setContentSize(card);
    m_canvas->setPosition(W / 2.0f - card.width / 2.0f, H / 2.0f - card.height / 2.0f);
    // Only the card and the check marks take the GUI colour; the captions on
    // it keep theirs, so the card's tint is not passed on.
    m_canvas->setCascadeColorEnabled(false);
    m_canvas->setCascadeOpacityEnabled(true);
    addChild(m_canvas.get());

    m_titleLabel = eng::Label::createWithBMFont(kFontFile, "Settings", eng::TextHAlignment::Center);
    if (m_titleLabel) {
        m_titleLabel->setPosition(card.width / 2.0f, kTitleY);
        m_canvas->addChild(m_titleLabel.get());
    }

    using Handler = void (SettingsNode::*)(eng::Ref*, eng::ui::TouchEventType);
    // Indexed by Row like kRows: swapping two entries would make a row flip another row's
    // preference.
    const Handler handlers[kRowCount] = {
        &SettingsNode::audioButtonPressed, &SettingsNode::autoOrientationButtonPressed,
        &SettingsNode::actionButtonPressed, &SettingsNode::joypadButtonPressed};
    float y = kFirstRowY;
    for (int k = 0; k < kRowCount; ++k) {
        const eng::Point2 at{kFirstRowX, y};
        // The mark only displays the value, while the button made below takes the tap. Were they
        // one widget, a switch that is off would have nothing left to press.
        eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName("options_pin.png");
        if (mark) {
            mark->setName(std::string(kRows[k].name) + "CheckMark");
            mark->setPosition(at);
            m_canvas->addChild(mark);
        }
        m_checkMarks[k] = mark;

        eng::ui::Button* button =
            eng::ui::Button::create("options_pin.png", "", "", eng::ui::TextureResType::Plist);
        if (!button) return false;
        button->setName(std::string(kRows[k].name) + "RowButton");
        button->setOpacity(0);
        // Wide enough to take a tap on the box or next to it, but only as tall
        // as the row's own band: taller, the bands would overlap and the row
        // added later would take taps aimed at the lower half of the one above.
        button->setScaleX(kRowButtonScale);
        const float buttonHeight = button->getContentSize().height;
        // A frame 20 high gets 38.7 / 20 = 1.935 and so fills its band exactly. A frame that
        // reports no height would divide by zero and takes the fixed scale instead.
        button->setScaleY(buttonHeight > 0.0f ? kRowSpacing / buttonHeight : kRowButtonScale);
        button->setPosition(at);
        // Copied out so that the callback holds the member pointer by value; the handlers array is
        // gone once init returns.
        const Handler handler = handlers[k];
        button->addTouchEventListener([this, handler](eng::Ref* sender, eng::ui::TouchEventType type) {
            (this->*handler)(sender, type);
        });
        m_canvas->addChild(button);
        m_rowButtons[k] = button;

        eng::Label* caption = eng::Label::createWithBMFont(kFontFile, kRows[k].caption);
        if (caption) {
            caption->setName(std::string(kRows[k].name) + "Caption");
            caption->setAnchorPoint({0.0f, 0.5f});
            caption->setScale(kCaptionScale);
            caption->setPosition(at.x + kCaptionGap, at.y);
            m_canvas->addChild(caption);
        }
        m_captions[k] = caption;
        y -= kRowSpacing;
    }

    // Must come after the loop, whose widgets it moves, and before the two updates, which also
    // refresh and tint the desktop rows if there are any.
    if (eng::HostSettings::current()) layOutForDesktop(visible);
    updateSwitches();
    // showUp and hide fade this node alone. Cascading here and on the canvas carries that fade
    // down to the marks and captions.
    setCascadeOpacityEnabled(true);
    updateSettingsColor();

    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    // Removing first keeps the panel at one registration even if init were to run again.
    center->removeObserver(this, NotificationNames::kWorldSkinChanged);
    center->addObserver(this, NotificationNames::kWorldSkinChanged,
                        [this](eng::Ref* sender) { handleWorldSkinChange(sender); });
    return true;
}

// If the desktop rows cannot be made, the card stays as init laid it out. Afterwards a non-null
// m_desktopRows is what tells the other methods that this layout is in use.
void SettingsNode::layOutForDesktop(eng::Size2 visible) {
    m_desktopRows = DesktopSettingsRows::create(GameData::getInstance()->getActiveGuiColor(isSnakeMode()));
    if (!m_desktopRows) return;
    m_desktopRows->setName("desktopRows");
    m_canvas->removeBackGroundImage();
    const eng::Size2 card = DesktopSettingsRows::cardSize();
    m_canvas->setContentSize(card);
    m_canvas->setPosition(visible.width / 2.0f - card.width / 2.0f,
                          visible.height / 2.0f - card.height / 2.0f);
    // The card behind the switches' own marks, the desktop's rows in front:
    // the card takes the touches that miss every row.
    m_canvas->addChild(m_desktopRows->getBackdrop(), -1);
    m_canvas->addChild(m_desktopRows.get(), 1);
    if (m_titleLabel)
        m_titleLabel->setPosition(card.width / 2.0f,
                                  card.height - DesktopSettingsRows::kTitleBandHeight / 2.0f);

    // Auto rotation is left out because it gets no slot; it is hidden after the loop.
    const struct {
        Row row;
        DesktopSettingsRows::Slot slot;
    } moved[] = {{kAudioRow, DesktopSettingsRows::kAudioSlot},
                 {kActionRow, DesktopSettingsRows::kActionSlot},
                 {kJoypadRow, DesktopSettingsRows::kJoypadSlot}};
    for (const auto& m : moved) {
        const float y = DesktopSettingsRows::rowY(m.slot);
        if (m_checkMarks[m.row]) m_checkMarks[m.row]->setPosition(DesktopSettingsRows::kBoxX, y);
        if (eng::ui::Button* button = m_rowButtons[m.row].get()) {
            // The whole row takes the tap, as the desktop's own rows do.
            const eng::Size2 frame = button->getContentSize();
            if (frame.width > 0.0f && frame.height > 0.0f) {
                // Replaces both scales set in init. With a card 404 wide and a frame 40 wide the
                // factor is 400 / 40 = 10, which leaves 2 units free on either side.
                button->setScale((card.width - 4.0f) / frame.width,
                                 DesktopSettingsRows::kRowPitch / frame.height);
            }
            button->setPosition(card.width / 2.0f, y);
        }
        if (m_captions[m.row]) {
            m_captions[m.row]->setScale(DesktopSettingsRows::kCaptionScale);
            m_captions[m.row]->setPosition(DesktopSettingsRows::kCaptionX, y);
        }
    }
    // A window does not turn: its row goes, its preference stays.
    for (eng::Node* node : std::initializer_list<eng::Node*>{m_checkMarks[kOrientationRow].get(),
                                                             m_rowButtons[kOrientationRow].get(),
                                                             m_captions[kOrientationRow].get()}) {
        if (node) node->setVisible(false);
    }
    // Disabled as well as hidden, so that no touch can flip a preference whose row is not on
    // display.
    if (m_rowButtons[kOrientationRow]) m_rowButtons[kOrientationRow]->setEnabled(false);
}

// Sends the host one release for one hold: the flag is cleared first, so the destructor running
// after hide does nothing more. If the host is gone by then, only the flag changes.
void SettingsNode::releaseGame() {
    if (!m_holdingGame) return;
    m_holdingGame = false;
    if (eng::HostSettings* host = eng::HostSettings::current()) host->holdGame(false);
}

bool SettingsNode::isSnakeMode() const { return m_owner != nullptr && m_owner->isSnakeMode(); }

void SettingsNode::showUp(bool animated) {
    if (m_shown) return;
    m_shown = true;
    // The preferences may have changed while the panel was closed, so the marks are read afresh.
    updateSwitches();
    const bool inGame = m_owner && m_owner->getState() == GameLayerBase::kStatePlaying;
    // The host is looked up only during play, so opening the panel elsewhere neither holds the
    // game nor cancels the fade.
    if (eng::HostSettings* host = inGame ? eng::HostSettings::current() : nullptr) {
        // Held at once and shown at once: a held game runs no fade.
        host->holdGame(true);
        m_holdingGame = true;
        animated = false;
    }
    // Over a game the score and the leaderboard stay in sight around the card.
    if (m_owner && !inGame) m_owner->hideHudNode();
    setVisible(true);
    // A hide may still be fading. Left running, its closing Hide action would make the reopened
    // panel vanish. The new fade starts from the opacity reached so far.
    stopAllActions();
    if (animated) {
        runAction(eng::FadeTo::create(kFadeSeconds, 255));
    } else {
        setOpacity(255);
    }
}

void SettingsNode::hide(bool animated) {
    if (!m_shown) return;
    // m_shown drops at the start of the fade and not at its end, so showUp can reopen the panel
    // halfway.
    m_shown = false;
    // The game goes on first, so that the fade below runs.
    releaseGame();
    // The display comes back only over a game or spectating; on the home screen
    // or the game-over panel it would show through them.
    if (m_owner) {
        const HudNodeBase* hud = m_owner->getHudNode();
        if (m_owner->getState() == GameLayerBase::kStatePlaying || (hud && hud->isSpectating())) {
            m_owner->showHudNode();
        }
    }
    stopAllActions();
    if (animated) {
        // Opacity 0 alone would leave the transparent backdrop lying over the screen; the Hide
        // step takes the whole panel out of view once the fade is done.
        runAction(eng::Sequence::create({eng::FadeTo::create(kFadeSeconds, 0), eng::Hide::create()}));
    } else {
        setOpacity(0);
        setVisible(false);
    }
}

void SettingsNode::updateSwitches() {
    for (int k = 0; k < kRowCount; ++k) {
        if (m_checkMarks[k]) m_checkMarks[k]->setVisible(stored(static_cast<Row>(k)));
    }
    // The loop above shows this mark again whenever its stored value is true, so on the desktop it
    // has to be hidden after each pass.
    if (m_checkMarks[kOrientationRow] && m_desktopRows) m_checkMarks[kOrientationRow]->setVisible(false);
    if (m_desktopRows) m_desktopRows->refresh();
}

// The canvas does not pass its colour on, so the marks are tinted one by one. The mode is asked
// for on each call, so the colour fits the mode at that moment.
void SettingsNode::updateSettingsColor() {
    const eng::RGB8 gui = GameData::getInstance()->getActiveGuiColor(isSnakeMode());
    if (m_canvas) {
        m_canvas->setColor(gui);
        if (eng::Sprite* card = m_canvas->getBackGroundImage()) card->setColor(gui);
    }
    for (const eng::RefPtr<eng::Sprite>& mark : m_checkMarks) {
        if (mark) mark->setColor(gui);
    }
    if (m_desktopRows) m_desktopRows->tint(gui);
}

void SettingsNode::handleWorldSkinChange(eng::Ref* /*sender*/) { updateSettingsColor(); }

void SettingsNode::toggleAudio() {
    flip(kAudioRow);
    updateSwitches();
}

void SettingsNode::toggleOrientation() {
    flip(kOrientationRow);
    updateSwitches();
}

void SettingsNode::toggleAction() {
    // The preference is written before the HUD is told, so anything the HUD reads back from the
    // store is already the new value.
    const bool nowOn = flip(kActionRow);
    HudNodeBase* hud = m_owner ? m_owner->getHudNode() : nullptr;
    // A HUD can only have come from an owner, so m_owner needs no test of its own here. The
    // tutorial is dismissed only when the switch goes on during play.
    if (nowOn && hud && m_owner->getState() == GameLayerBase::kStatePlaying) {
        const eng::Label* tutorial = hud->getActionTutorialLabel();
        if (tutorial && tutorial->isVisible()) hud->hideActionTutorial();
    }
    if (hud) hud->updateActionButtonVisibility();
    updateSwitches();
}

void SettingsNode::toggleJoypad() {
    const bool nowOn = flip(kJoypadRow);
    // Without an owner the choice is still stored; there is just no running game to pass it to.
    if (m_owner) m_owner->setJoypadEnabled(nowOn);
    updateSwitches();
}

// A touch reports several phases. Acting on Ended alone makes one tap one flip, and the handlers
// below do the same.
void SettingsNode::audioButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended) toggleAudio();
}

void SettingsNode::autoOrientationButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended) toggleOrientation();
}

void SettingsNode::actionButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended) toggleAction();
}

void SettingsNode::joypadButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended) toggleJoypad();
}

// Closing goes through the owner and not straight to hide, so without an owner the tap does
// nothing.
void SettingsNode::bigButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended && m_owner) m_owner->hideSettings(true);
}
