#pragma once

#include <array>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class Label;
class RoundedRect;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class VolumeSlider;

/// What the settings card holds when the game runs in a desktop host's
/// window: the card itself (taller than the phone's, drawn rather than a
/// picture), the boxes of its switches, and the desktop's own rows: the
/// volumes of the sound effects and of the music, the mouse mode and full
/// screen. The phone's switches keep their own nodes; the panel moves them
/// onto the slots given here. The mouse mode and full screen belong to the
/// host and are asked of it each time; the volumes are preferences.
///
/// The rows' widgets are named for the state dump, scripts and tests:
/// "soundVolumeSlider", "musicVolumeSlider", "mouseModeValue",
/// "mouseModeButton", "fullScreenMark" and "fullScreenButton".
class DesktopSettingsRows : public eng::Node {
public:
    /// Floats from 0 to 1, 1 by default. The music player reads its key.
    static constexpr const char* kSoundVolumeKey = "sound_volume";
    static constexpr const char* kMusicVolumeKey = "music_volume";

    /// The rows top to bottom; the phone's switches take theirs.
    enum Slot {
        kAudioSlot,
        kSoundSlot,
        kMusicSlot,
        kActionSlot,
        kJoypadSlot,
        kMouseSlot,
        kFullScreenSlot,
        kSlotCount
    };

    static constexpr float kCardWidth = 232.0f;
    static constexpr float kTitleBandHeight = 42.0f;
    static constexpr float kRowPitch = 31.0f;
    static constexpr float kBottomPadding = 12.0f;
    static constexpr float kBoxX = 26.3f;
    static constexpr float kCaptionX = 49.3f;
    static constexpr float kCaptionScale = 0.55f;

    /// A stored volume, kept to 0..1 (a hand-edited file may hold anything).
    [[nodiscard]] static float storedVolume(const char* key);
    [[nodiscard]] static eng::Size2 cardSize();
    /// The middle of a row, across from the bottom-left corner of the card.
    [[nodiscard]] static float rowY(Slot slot);

    static DesktopSettingsRows* create(eng::RGB8 gui);

    /// Every value shown again: the stored volumes, and the host's mouse
    /// mode and full screen (a key may have changed it).
    void refresh();
    /// The card, boxes, sliders and the mouse mode's value take the GUI colour.
    void tint(eng::RGB8 gui);
    /// The card with its title band and the switches' boxes: the panel puts it
    /// behind everything else on the card, these rows in front.
    [[nodiscard]] eng::Node* getBackdrop() const { return m_backdrop.get(); }

    void toggleMouse();
    void toggleFullScreen();

    bool init(eng::RGB8 gui);

    DesktopSettingsRows();
    ~DesktopSettingsRows() override;

private:
    eng::ui::Button* rowButton(Slot slot, void (DesktopSettingsRows::*toggle)());
    eng::Label* caption(Slot slot, const char* text);

    eng::RefPtr<eng::Node> m_backdrop;
    eng::RefPtr<eng::RoundedRect> m_card;
    eng::RefPtr<eng::RoundedRect> m_band;
    // Squares off the band's lower corners, where it meets the rows.
    eng::RefPtr<eng::Sprite> m_bandFoot;
    std::array<eng::RefPtr<eng::RoundedRect>, 4> m_boxes;
    std::array<eng::RefPtr<VolumeSlider>, 2> m_sliders;
    eng::RefPtr<eng::Label> m_mouseValue;
    eng::RefPtr<eng::Sprite> m_fullScreenMark;
    eng::RefPtr<eng::ui::Button> m_mouseButton;
    eng::RefPtr<eng::ui::Button> m_fullScreenButton;
};
