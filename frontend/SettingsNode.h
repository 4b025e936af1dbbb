#pragma once

#include <array>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class Label;
class Sprite;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace eng

class DesktopSettingsRows;
class GameLayerBase;

/// The settings card: four switches kept as booleans in the preference store
/// (audio, auto rotation, action button, joypad). A touch outside the card
/// closes it. The panel keeps no copy of the values: every toggle reads the
/// store, writes the new value and flushes it.
///
/// In a desktop host's window (the host offers its settings) the card is
/// taller and adds the sound and music volumes, the mouse mode and full
/// screen, and drops auto rotation, which a window has no use for (its
/// preference stays as it is). Opened during a game there, the panel asks
/// the host to hold the game until it closes, and the score and leaderboard
/// stay in sight around it.
///
/// Each row's widgets are named for the state dump, scripts and tests after
/// the row ("audio", "orientation", "action", "joypad"): "audioCheckMark",
/// "audioRowButton", "audioCaption"; the desktop's rows are "desktopRows".
class SettingsNode : public eng::Node {
public:
    static constexpr const char* kAudioKey = "audio_enabled";
    static constexpr const char* kOrientationKey = "auto_orientation_enabled";
    static constexpr const char* kActionButtonKey = "action_button_enabled";
    static constexpr const char* kJoypadKey = "joypad_enabled";
    static constexpr float kFadeSeconds = 0.4f;

    /// The rows, top to bottom.
    enum Row { kAudioRow = 0, kOrientationRow = 1, kActionRow = 2, kJoypadRow = 3, kRowCount = 4 };

    /// `parent` is not used. Null on failure.
    static SettingsNode* createWithNodeGameLayer(eng::Node* parent, GameLayerBase* owner);

    void showUp(bool animated);
    void hide(bool animated);
    /// Covers the engine's visible area as it is now (the window changed
    /// size during a game), the backdrop that closes it and the card in its
    /// middle included.
    void fitToVisibleArea();
    [[nodiscard]] bool isShown() const { return m_shown; }

    /// Each check mark shows its stored value.
    void updateSwitches();
    void updateSettingsColor();
    void handleWorldSkinChange(eng::Ref* sender);

    void toggleAudio();
    void toggleOrientation();
    void toggleAction();
    void toggleJoypad();

    void audioButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void autoOrientationButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void actionButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void joypadButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void bigButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);

    [[nodiscard]] eng::ui::Layout* getCanvas() const { return m_canvas.get(); }
    /// The panel holds the game through the host.
    [[nodiscard]] bool isHoldingGame() const { return m_holdingGame; }

    bool init(GameLayerBase* owner);

    SettingsNode();
    ~SettingsNode() override;

private:
    /// The backdrop button's scale that makes it cover a screen `visibleHeight` tall.
    [[nodiscard]] static float backdropScale(float visibleHeight);
    [[nodiscard]] bool isSnakeMode() const;
    void layOutForDesktop(eng::Size2 visible);
    void releaseGame();

    GameLayerBase* m_owner = nullptr;  // not retained: the owner holds this panel
    eng::RefPtr<eng::ui::Layout> m_canvas;
    eng::RefPtr<eng::Label> m_titleLabel;
    eng::RefPtr<eng::ui::Button> m_backdropButton;
    std::array<eng::RefPtr<eng::ui::Button>, kRowCount> m_rowButtons;
    std::array<eng::RefPtr<eng::Sprite>, kRowCount> m_checkMarks;
    std::array<eng::RefPtr<eng::Label>, kRowCount> m_captions;
    eng::RefPtr<DesktopSettingsRows> m_desktopRows;
    bool m_shown = true;
    bool m_holdingGame = false;
};
