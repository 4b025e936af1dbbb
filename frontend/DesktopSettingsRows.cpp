/*
 * Builds the desktop settings card and keeps its rows in step with the stored preferences and the
 * host. init lays everything out from rowY, putting the card, band and boxes under a separate
 * backdrop node and the sliders, captions, mark and buttons under this one. It finishes with tint
 * and refresh, which supply the colours and the values. Sliders write straight to the preferences,
 * whereas the two toggles change the host and then refresh from it, so the rows keep no copy of
 * either setting.
 */
#include "frontend/DesktopSettingsRows.h"

#include <algorithm>
#include <cmath>

#include "engine/bridge/HostSettings.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "frontend/TextInk.h"
#include "frontend/VolumeSlider.h"

namespace {

constexpr const char* kFontFile = "Arial_Rounded_MT_Bold.fnt";
constexpr const char* kMarkFrame = "options_pin.png";
constexpr float kCardRadius = 16.0f;
constexpr float kCardRim = 2.0f;
constexpr float kBoxSize = 20.0f;
constexpr float kBoxRadius = 5.0f;
constexpr float kBoxRim = 1.6f;
constexpr float kSliderX = 118.0f;
// The sliders end where the mouse mode's value ends, so the right edges line up.
constexpr float kSliderEnd = 212.0f;
constexpr float kValueRight = 212.0f;
// The card is the GUI colour this dark, as the phone's grey card is once tinted.
constexpr float kCardShade = 0.2f;
constexpr float kBandShade = 0.3f;
constexpr eng::RGBA8 kBoxRimColor{222, 222, 222, 255};
constexpr eng::RGBA8 kBoxFill{255, 255, 255, 26};

eng::RGB8 shade(eng::RGB8 color, float amount) {
    auto part = [amount](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(c) * amount));
    };
    return {part(color.r), part(color.g), part(color.b)};
}

eng::RGBA8 opaque(eng::RGB8 color) { return {color.r, color.g, color.b, 255}; }

// One box per entry, in the order of m_boxes; the two lengths must stay equal, as init indexes
// both with the same counter.
const DesktopSettingsRows::Slot kBoxSlots[] = {
    DesktopSettingsRows::kAudioSlot, DesktopSettingsRows::kActionSlot, DesktopSettingsRows::kJoypadSlot,
    DesktopSettingsRows::kFullScreenSlot};

}  // namespace

float DesktopSettingsRows::storedVolume(const char* key) {
    const float value = eng::UserDefault::getInstance()->getFloatForKey(key, 1.0f);
    // Finiteness is tested first because clamp lets NaN through. NaN and infinity both give full
    // volume, the same as a preference never stored.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
}

eng::Size2 DesktopSettingsRows::cardSize() {
    // Seven rows: 42 + 7 * 31 + 12 = 271 units high.
    return {kCardWidth, kTitleBandHeight + static_cast<float>(kSlotCount) * kRowPitch + kBottomPadding};
}

float DesktopSettingsRows::rowY(Slot slot) {
    // y grows upwards, so later slots sit lower: the first row's middle is 271 - 42 - 15.5 = 213.5
    // and the last one's 27.5, which leaves the 12 units of padding beneath it.
    return cardSize().height - kTitleBandHeight - kRowPitch / 2.0f - static_cast<float>(slot) * kRowPitch;
}

DesktopSettingsRows* DesktopSettingsRows::create(eng::RGB8 gui) {
    return eng::createAutoreleased<DesktopSettingsRows>(gui);
}

DesktopSettingsRows::DesktopSettingsRows() = default;

// Defined here, where the widget classes are complete; the header only declares them, and
// releasing the RefPtr members needs the full types.
DesktopSettingsRows::~DesktopSettingsRows() = default;

bool DesktopSettingsRows::init(eng::RGB8 gui) {
    const eng::Size2 card = cardSize();
    setContentSize(card);
    setCascadeOpacityEnabled(true);
    m_card = eng::RoundedRect::create(opaque(shade(gui, kCardShade)), opaque(gui), kCardRadius, kCardRim);
    // The band lies inside the rim, so its radius is smaller by the rim's width.
    m_band = eng::RoundedRect::create(opaque(shade(gui, kBandShade)), opaque(shade(gui, kBandShade)),
                                      kCardRadius - 2.0f, 0.0f);
    m_backdrop = eng::Node::create();
    // The card, band, backdrop, boxes and sliders are required, and init fails without them. The
    // other widgets may be null and are checked wherever they are used.
    if (!m_card || !m_band || !m_backdrop) return false;
    // The backdrop is not added to this node, so it needs its own flag to pass opacity on to its
    // children.
    m_backdrop->setCascadeOpacityEnabled(true);
    m_card->setContentSize(card);
    m_backdrop->addChild(m_card.get());
    m_band->setContentSize({card.width - 2.0f * kCardRim, kTitleBandHeight});
    // The band's top edge stops one rim below the card's: 271 - 42 - 2 = 227, and 227 + 42 = 269.
    m_band->setPosition(kCardRim, card.height - kTitleBandHeight - kCardRim);
    m_backdrop->addChild(m_band.get());
    m_bandFoot = eng::Sprite::create("1px.png");
    if (m_bandFoot) {
        const eng::Size2 pixel = m_bandFoot->getContentSize();
        // Guards the divisions below against a picture without a size. The strip is as wide as the
        // band and 16 high, enough to cover its lower corners of radius 14.
        if (pixel.width > 0.0f && pixel.height > 0.0f) {
            m_bandFoot->setScale((card.width - 2.0f * kCardRim) / pixel.width, kCardRadius / pixel.height);
        }
        m_bandFoot->setAnchorPoint({0.0f, 0.0f});
        m_bandFoot->setPosition(kCardRim, card.height - kTitleBandHeight - kCardRim);
        m_backdrop->addChild(m_bandFoot.get());
    }

    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = eng::RoundedRect::create(kBoxFill, kBoxRimColor, kBoxRadius, kBoxRim);
        if (!m_boxes[i]) return false;
        m_boxes[i]->setContentSize({kBoxSize, kBoxSize});
        // Placed by its lower-left corner, so half the size is taken off to centre the box on
        // kBoxX and the row.
        m_boxes[i]->setPosition(kBoxX - kBoxSize / 2.0f, rowY(kBoxSlots[i]) - kBoxSize / 2.0f);
        m_backdrop->addChild(m_boxes[i].get());
    }

    const struct {
        Slot slot;
        const char* caption;
        const char* key;
        const char* name;
    } volumes[] = {{kSoundSlot, "Sound", kSoundVolumeKey, "soundVolumeSlider"},
                   {kMusicSlot, "Music", kMusicVolumeKey, "musicVolumeSlider"}};
    for (std::size_t i = 0; i < m_sliders.size(); ++i) {
        caption(volumes[i].slot, volumes[i].caption);
        VolumeSlider* slider = VolumeSlider::create(kSliderEnd - kSliderX, gui);
        if (!slider) return false;
        slider->setName(volumes[i].name);
        slider->setAnchorPoint({0.0f, 0.5f});
        slider->setPosition(kSliderX, rowY(volumes[i].slot));
        // The listener outlives this local table, so it captures the key pointer itself, which
        // points to a string literal.
        const char* key = volumes[i].key;
        slider->setListener([key](float value, bool done) {
            eng::UserDefault* preferences = eng::UserDefault::getInstance();
            preferences->setFloatForKey(key, value);
            // Once a drag ends, not at every step of it.
            if (done) (void)preferences->flush();
        });
        addChild(slider);
        m_sliders[i] = slider;
    }

    caption(kMouseSlot, "Mouse");
    m_mouseValue = eng::Label::createWithBMFont(kFontFile, "Desktop", eng::TextHAlignment::Right);
    if (m_mouseValue) {
        m_mouseValue->setName("mouseModeValue");
        // Anchored at the right, so "Touch" and "Desktop" end at the same place.
        m_mouseValue->setAnchorPoint({1.0f, 0.5f});
        m_mouseValue->setScale(kCaptionScale);
        m_mouseValue->setPosition(kValueRight, rowY(kMouseSlot));
        addChild(m_mouseValue.get());
    }
    m_mouseButton = rowButton(kMouseSlot, &DesktopSettingsRows::toggleMouse);
    if (m_mouseButton) m_mouseButton->setName("mouseModeButton");

    m_fullScreenMark = eng::Sprite::createWithSpriteFrameName(kMarkFrame);
    if (m_fullScreenMark) {
        m_fullScreenMark->setName("fullScreenMark");
        m_fullScreenMark->setPosition(kBoxX, rowY(kFullScreenSlot));
        addChild(m_fullScreenMark.get());
    }
    caption(kFullScreenSlot, "Full Screen");
    m_fullScreenButton = rowButton(kFullScreenSlot, &DesktopSettingsRows::toggleFullScreen);
    if (m_fullScreenButton) m_fullScreenButton->setName("fullScreenButton");

    // Both run last because they use the card, band and sliders without checking them. They also
    // replace the label's initial text and set whether the mark shows.
    tint(gui);
    refresh();
    return true;
}

eng::Label* DesktopSettingsRows::caption(Slot slot, const char* text) {
    eng::Label* label = eng::Label::createWithBMFont(kFontFile, text);
    if (!label) return nullptr;
    label->setAnchorPoint({0.0f, 0.5f});
    label->setScale(kCaptionScale);
    label->setPosition(kCaptionX, rowY(slot));
    addChild(label);
    return label;
}

eng::ui::Button* DesktopSettingsRows::rowButton(Slot slot, void (DesktopSettingsRows::*toggle)()) {
    // The whole row takes the tap: box, caption and value alike.
    eng::ui::Button* button = eng::ui::Button::create(kMarkFrame, "", "", eng::ui::TextureResType::Plist);
    if (!button) return nullptr;
    const eng::Size2 frame = button->getContentSize();
    // The picture is there to give the button a size to scale from; at zero opacity it does not
    // cover the row.
    button->setOpacity(0);
    if (frame.width > 0.0f && frame.height > 0.0f) {
        // Stretched unevenly to 228 by 31, the card's width inside its rims and one row's height,
        // so neighbouring rows' buttons meet without overlapping.
        button->setScale((kCardWidth - 2.0f * kCardRim) / frame.width, kRowPitch / frame.height);
    }
    button->setPosition(kCardWidth / 2.0f, rowY(slot));
    button->addTouchEventListener([this, toggle](eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
        // Toggles once, when the touch ends; the other touch events are ignored.
        if (type == eng::ui::TouchEventType::Ended) (this->*toggle)();
    });
    addChild(button);
    return button;
}

void DesktopSettingsRows::refresh() {
    m_sliders[0]->setValue(storedVolume(kSoundVolumeKey));
    m_sliders[1]->setValue(storedVolume(kMusicVolumeKey));
    const eng::HostSettings* host = eng::HostSettings::current();
    // Without a host the row reads "Desktop" and the full screen mark is hidden.
    if (m_mouseValue) m_mouseValue->setString(host && host->isMouseTouch() ? "Touch" : "Desktop");
    if (m_fullScreenMark) m_fullScreenMark->setVisible(host && host->isFullScreen());
}

void DesktopSettingsRows::tint(eng::RGB8 gui) {
    // The fill is kept at hand because the value's ink is chosen against it further down, not
    // against the GUI colour alone.
    const eng::RGB8 card = shade(gui, kCardShade);
    m_card->setFill(opaque(card));
    m_card->setRim(opaque(gui));
    m_band->setFill(opaque(shade(gui, kBandShade)));
    m_band->setRim(opaque(shade(gui, kBandShade)));
    if (m_bandFoot) m_bandFoot->setColor(shade(gui, kBandShade));
    for (const eng::RefPtr<VolumeSlider>& slider : m_sliders) slider->setTint(gui);
    if (m_mouseValue) m_mouseValue->setColor(TextInk::readableOn(gui, card));
    if (m_fullScreenMark) m_fullScreenMark->setColor(gui);
}

void DesktopSettingsRows::toggleMouse() {
    // The new state is not assumed: refresh asks the host again, so the label shows the mode the
    // host reports. Without a host, nothing is toggled.
    if (eng::HostSettings* host = eng::HostSettings::current()) host->setMouseTouch(!host->isMouseTouch());
    refresh();
}

void DesktopSettingsRows::toggleFullScreen() {
    if (eng::HostSettings* host = eng::HostSettings::current()) host->setFullScreen(!host->isFullScreen());
    // Read back from the host as well, so the mark follows what it reports rather than what was
    // requested.
    refresh();
}
