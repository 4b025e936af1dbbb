#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class Label;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class GameLayerBase;
class JoypadNode;

/// What the heads-up displays of both modes share: the score, the estimated
/// global rank with its arrow, the diamond counter, the (hidden) countdown,
/// the switch between playing and spectating, and re-tinting on a world-skin
/// change. The concrete display creates every element and lays it out.
class HudNodeBase : public eng::Node {
public:
    /// 2015-06-05 18:00:00 UTC: the countdown's fixed target.
    static constexpr int kNextUpdateMoment = 1433527200;
    static constexpr float kBannerStripRatio = 50.0f / 320.0f;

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

    virtual void moveActionButton(bool left) = 0;
    virtual void showActionTutorial() = 0;
    virtual void hideActionTutorial() = 0;
    virtual void updateActionButtonVisibility() = 0;
    virtual void updateActionButtonColor() = 0;
    virtual void resetScore() = 0;
    virtual void updateLeaderboard() = 0;
    virtual void startSpectateMode();
    void stopSpectateMode();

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

    HudNodeBase();
    ~HudNodeBase() override;

protected:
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
};
