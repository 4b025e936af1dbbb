#pragma once

#include "engine/core/RefVector.h"
#include "engine/ui/UiTypes.h"
#include "framework/HudNodeBase.h"

class GameLayer;
class PlayerNode;

/// The snake mode's heads-up display: the shared layout with a live
/// leaderboard of the heaviest snakes and a boost button that lights up once
/// the user's snake can afford to boost.
class HudNode : public HudNodeBase {
public:
    /// Mass above which boosting is possible (the button lights up).
    static constexpr double kBoostMass = 15.0;

    /// Lays the display out, adds it to `parent` hidden, or gives null.
    static HudNode* createWithNodeGameLayer(eng::Node* parent, GameLayer* layer);

    void updateActionButtonVisibility() override;
    void updateActionButtonColor() override;
    void resetScore() override;
    void updateLeaderboard() override;
    void startSpectateMode() override;

    /// The leaderboard's order: heavier first.
    [[nodiscard]] static bool compareScores(const void* a, const void* b);

    /// Boosts while the button is held.
    void buttonActionHandler(eng::Ref* sender, eng::ui::TouchEventType type) override;

    [[nodiscard]] const eng::RefVector<PlayerNode>& getSortedPlayers() const { return m_sortedPlayers; }

    bool init(eng::Node* parent, GameLayer* layer);

    HudNode();
    ~HudNode() override;

private:
    [[nodiscard]] GameLayer* snakeLayer() const;

    eng::RefVector<PlayerNode> m_sortedPlayers;
};
