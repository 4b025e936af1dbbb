#pragma once

#include "engine/core/RefVector.h"
#include "engine/core/Value.h"
#include "engine/ui/UiTypes.h"
#include "framework/HudNodeBase.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class GameLayer;
class PlayerNode;

/// The snake mode's heads-up display: score, rank, diamonds, a live ten-row
/// leaderboard of the heaviest snakes, the boost button with its hint, the
/// settings button, and a landscape layout that follows the host's
/// orientation reports while auto rotation is on.
///
/// It covers the visible area above the banner strip; its local origin is
/// the bottom-left corner of that area.
class HudNode : public HudNodeBase {
public:
    static constexpr int kLeaderboardRows = 10;
    static constexpr float kRotateSeconds = 0.25f;
    /// The user's row on the leaderboard.
    static constexpr eng::RGB8 kUserRowColor{7, 52, 255};
    /// Mass above which boosting is possible (the button lights up).
    static constexpr double kBoostMass = 15.0;

    /// Lays the display out, adds it to `parent` hidden, or gives null.
    static HudNode* createWithNodeGameLayer(eng::Node* parent, GameLayer* layer);

    void moveActionButton(bool left) override;
    void showActionTutorial() override;
    void hideActionTutorial() override;
    void updateActionButtonVisibility() override;
    void updateActionButtonColor() override;
    void resetScore() override;
    void updateLeaderboard() override;
    void startSpectateMode() override;

    [[nodiscard]] eng::Point2 getSettingsButtonPosition() const;
    void updateSettingsButtonPosition();
    /// The leaderboard's order: heavier first.
    [[nodiscard]] static bool compareScores(const void* a, const void* b);

    void buttonLeaderboardHandler(eng::Ref* sender, eng::ui::TouchEventType type);
    void buttonHyperspeedHandler(eng::Ref* sender, eng::ui::TouchEventType type);
    void buttonAudioHandler(eng::Ref* sender, eng::ui::TouchEventType type);

    /// Observer of "orientationChanged"; `parameters` is the host's map.
    void orientationChanged(const eng::ValueMap& parameters);
    void updateUIRotation(bool rotated);

    [[nodiscard]] const eng::RefVector<PlayerNode>& getSortedPlayers() const { return m_sortedPlayers; }
    [[nodiscard]] const eng::RefVector<eng::Label>& getRowLabels() const { return m_rowLabels; }
    [[nodiscard]] float getDisplayHeight() const { return m_displayHeight; }
    [[nodiscard]] float getVisibleWidth() const { return m_visibleWidth; }

    bool init(eng::Node* parent, GameLayer* layer);

    HudNode();
    ~HudNode() override;

private:
    [[nodiscard]] GameLayer* snakeLayer() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] eng::Point2 actionButtonPosition(bool left, bool rotated) const;

    eng::RefVector<PlayerNode> m_sortedPlayers;
    eng::RefVector<eng::Label> m_rowLabels;
    eng::RefPtr<eng::Sprite> m_timerStrip;
    eng::RefPtr<eng::Node> m_leaderboardButton;
};
