#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/core/Value.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class Label;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class GameLayerBase;
class JoypadNode;

/// The heads-up display both modes lay out alike: score, rank with its
/// arrow, diamonds, a ten-row leaderboard that folds, the action button with
/// its hint, the settings button, the (hidden) countdown strip, the joystick,
/// and a landscape layout that follows the host's orientation reports while
/// auto rotation is on. Also the switch between playing and spectating and
/// re-tinting on a world-skin change.
///
/// A mode's display calls `layOut` from its `init` and supplies what differs:
/// the action button's touch handler, the hint's text, which players fill the
/// leaderboard and in what order, and the action button's look.
///
/// It covers the visible area above the banner strip (the whole visible area
/// on a host without one); its local origin is the bottom-left corner of that
/// area.
class HudNodeBase : public eng::Node {
public:
    /// 2015-06-05 18:00:00 UTC: the countdown's fixed target.
    static constexpr int kNextUpdateMoment = 1433527200;
    /// The strip left free for the host's banner along the bottom, per unit
    /// of the screen's shorter side.
    static constexpr float kBannerStripRatio = 50.0f / 320.0f;
    static constexpr int kLeaderboardRows = 10;
    static constexpr float kRotateSeconds = 0.25f;
    /// The action tag of an element's move to its place.
    static constexpr int kPlacementTag = 7302;
    /// The user's row on the leaderboard.
    static constexpr eng::RGB8 kUserRowColor{7, 52, 255};

    /// The strip along the bottom of a visible area of `visible` design units
    /// that the display leaves to the host's banner: none on a host that
    /// reserves no banner strip.
    [[nodiscard]] static float bannerStripHeight(eng::Size2 visible);

    /// Adds to the score and shows it (unless spectating).
    void addScore(long long points);
    void updateScoreLabel();
    /// Called by the world every 300 frames while a game is played.
    void updateGlobalRankLabel();
    /// Called once per frame by the game layer.
    void updateTimerLabel();
    /// "Diamonds: N"; does nothing before the label exists.
    void setDiamondCount(int count);
    /// Counts up one from what the label shows (not from the save data).
    void increaseDiamondCount();
    void increaseDiamondCount(eng::Ref* sender);
    void handleWorldSkinChange(eng::Ref* sender);

    /// Puts the action button in the corner of the side `left` names (when it
    /// changes sides) and the settings button out of its way.
    virtual void moveActionButton(bool left);
    /// The hint pulses until it is hidden.
    virtual void showActionTutorial();
    virtual void hideActionTutorial();
    virtual void updateActionButtonVisibility() = 0;
    virtual void updateActionButtonColor() = 0;
    virtual void resetScore() = 0;
    virtual void updateLeaderboard() = 0;
    virtual void startSpectateMode();
    void stopSpectateMode();

    /// Bottom left; bottom right instead while the action button sits on the
    /// left in a game with the button on. Landscape places shift by the
    /// display's overhang.
    [[nodiscard]] eng::Point2 getSettingsButtonPosition() const;
    void updateSettingsButtonPosition();

    void buttonLeaderboardHandler(eng::Ref* sender, eng::ui::TouchEventType type);
    /// What the mode does while its action button is held.
    virtual void buttonActionHandler(eng::Ref* sender, eng::ui::TouchEventType type) = 0;
    void buttonAudioHandler(eng::Ref* sender, eng::ui::TouchEventType type);

    /// Observer of "orientationChanged"; `parameters` is the host's map.
    void orientationChanged(const eng::ValueMap& parameters);
    /// Turns the display (and the settings panel) and moves every element to
    /// its place for the orientation.
    virtual void updateUIRotation(bool rotated);
    /// Lays the display out again for the engine's visible area as it is now
    /// (the window changed size during a game): its own size above the banner
    /// strip, then every element at once through `placeElements`.
    void fitToVisibleArea();

    [[nodiscard]] long long getScore() const { return m_score; }
    [[nodiscard]] bool isSpectating() const { return m_spectating; }
    [[nodiscard]] bool isRotated() const { return m_rotated; }
    [[nodiscard]] int getRotationAngle() const { return m_rotationAngle; }
    [[nodiscard]] int getLastGlobalRank() const { return m_lastGlobalRank; }
    [[nodiscard]] bool isActionButtonOnLeft() const { return m_actionButtonLeft; }
    [[nodiscard]] GameLayerBase* getGameLayer() const { return m_gameLayer; }
    [[nodiscard]] JoypadNode* getJoypad() const { return m_joypad.get(); }
    [[nodiscard]] eng::Label* getTimerLabel() const { return m_timerLabel.get(); }
    [[nodiscard]] eng::Label* getScoreLabel() const { return m_scoreLabel.get(); }
    [[nodiscard]] eng::Label* getGlobalRankLabel() const { return m_globalRankLabel.get(); }
    [[nodiscard]] eng::Sprite* getRankArrow() const { return m_rankArrow.get(); }
    [[nodiscard]] eng::Label* getDiamondsLabel() const { return m_diamondsLabel.get(); }
    [[nodiscard]] eng::Label* getActionTutorialLabel() const { return m_actionTutorialLabel.get(); }
    [[nodiscard]] eng::ui::Button* getActionButton() const { return m_actionButton.get(); }
    [[nodiscard]] eng::ui::Button* getSettingsButton() const { return m_settingsButton.get(); }
    [[nodiscard]] eng::Node* getLeaderboardContainer() const { return m_leaderboardContainer.get(); }
    [[nodiscard]] eng::Node* getLeaderboardExpanded() const { return m_leaderboardExpanded.get(); }
    [[nodiscard]] eng::Sprite* getLeaderboardBackground() const { return m_leaderboardBackground.get(); }
    [[nodiscard]] eng::RGB8 getGuiColor() const { return m_guiColor; }
    [[nodiscard]] const eng::RefVector<eng::Label>& getRowLabels() const { return m_rowLabels; }
    [[nodiscard]] float getDisplayHeight() const { return m_displayHeight; }
    [[nodiscard]] float getVisibleWidth() const { return m_visibleWidth; }

    HudNodeBase();
    ~HudNodeBase() override;

protected:
    /// Creates and places every element, wires the buttons and the observers
    /// ("orientationChanged", "didChangeWorldSkin", "increaseDiamonds"), puts
    /// the joystick on `layer` and adds the display to `parent` hidden.
    bool layOut(eng::Node* parent, GameLayerBase* layer, const std::string& tutorialText);

    /// Puts every element where it belongs for the display's size
    /// (`getVisibleWidth`, `getDisplayHeight`) and orientation (`isRotated`),
    /// moving there over `seconds`, or at once for 0. Both a turn and a new
    /// visible area come through here: a display that adds elements of its
    /// own overrides it, calls this one first and places its own the same way
    /// (`placeElement`).
    virtual void placeElements(float seconds);
    /// Moves `node` (null: nothing) to `target` over `seconds` (0: at once),
    /// in place of an earlier placement still under way.
    static void placeElement(eng::Node* node, eng::Point2 target, float seconds);

    /// Where the score label goes for the orientation.
    [[nodiscard]] virtual eng::Point2 scoreLabelRotationTarget(bool rotated) const;

    /// Row `index` names a player, in the user's colour for the user's own;
    /// a name too long for the panel is drawn smaller.
    void setLeaderboardRow(int index, const std::string& name, bool isUser);
    void clearLeaderboardRow(int index);

    [[nodiscard]] bool isPlaying() const;
    /// Whether the action button belongs on screen: in a game, with the
    /// "action_button_enabled" preference on.
    [[nodiscard]] bool shouldShowActionButton() const;
    [[nodiscard]] eng::Point2 actionButtonPosition(bool left, bool rotated) const;

    /// The text the score label shows now.
    [[nodiscard]] std::string scoreText() const;

    GameLayerBase* m_gameLayer = nullptr;  // not retained: the layer owns this display
    eng::RefPtr<eng::Label> m_timerLabel;
    eng::RefPtr<eng::Label> m_scoreLabel;
    int m_rotationAngle = 0;
    eng::RefPtr<eng::Label> m_globalRankLabel;
    eng::RefPtr<eng::Sprite> m_rankArrow;
    eng::RefPtr<eng::Node> m_leaderboardContainer;
    eng::RefPtr<eng::Node> m_leaderboardExpanded;
    eng::RefPtr<eng::Sprite> m_leaderboardOpenArrow;
    eng::RefPtr<eng::Sprite> m_leaderboardBackground;
    eng::RefPtr<eng::Sprite> m_leaderboardCollapsed;
    eng::RefPtr<eng::Label> m_leaderboardTitle;
    eng::RefPtr<eng::Label> m_diamondsLabel;
    eng::RefPtr<JoypadNode> m_joypad;
    bool m_rotated = false;
    eng::RefPtr<eng::ui::Button> m_actionButton;
    bool m_actionButtonLeft = false;
    eng::RefPtr<eng::ui::Button> m_settingsButton;
    eng::RefPtr<eng::Label> m_actionTutorialLabel;
    int m_nextUpdateMoment = kNextUpdateMoment;
    float m_visibleWidth = 0.0f;
    float m_displayHeight = 0.0f;
    bool m_spectating = false;
    int m_lastGlobalRank = 0;
    long long m_score = 0;
    eng::RGB8 m_guiColor{0, 0, 0};
    float m_guiOpacity = 255.0f;
    eng::RefVector<eng::Label> m_rowLabels;
    eng::RefPtr<eng::Sprite> m_timerStrip;
    eng::RefPtr<eng::Node> m_leaderboardButton;

private:
};
