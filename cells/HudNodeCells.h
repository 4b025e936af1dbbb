#pragma once

#include <string>

#include "engine/core/RefVector.h"
#include "engine/ui/UiTypes.h"
#include "framework/HudNodeBase.h"

class GameLayerCells;
class PlayerNodeCells;

/// The cells mode's heads-up display: the snake display's layout with a split
/// button and its hint, a leaderboard of total masses, and name labels of
/// every cell that stay upright when the display turns.
class HudNodeCells : public HudNodeBase {
public:
    /// Lays the display out, adds it to `parent` hidden, or gives null.
    static HudNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    /// Starts the hint's pulse, unless it already pulses.
    void updateActionButtonVisibility() override;
    void updateActionButtonColor() override;
    void resetScore() override;
    void updateLeaderboard() override;
    void updateUIRotation(bool rotated) override;

    /// The leaderboard's order: greater total mass first.
    [[nodiscard]] static bool compareScores(const void* a, const void* b);
    /// Releasing the button splits every cell that is heavy enough.
    void buttonSplitHandler(eng::Ref* sender, eng::ui::TouchEventType type);
    void buttonActionHandler(eng::Ref* sender, eng::ui::TouchEventType type) override {
        buttonSplitHandler(sender, type);
    }

    [[nodiscard]] const eng::RefVector<PlayerNodeCells>& getSortedPlayers() const { return m_sortedPlayers; }

    bool init(eng::Node* parent, GameLayerCells* layer);

    HudNodeCells() = default;
    ~HudNodeCells() override = default;

protected:
    [[nodiscard]] eng::Point2 scoreLabelRotationTarget(bool rotated) const override;
    /// In this mode a player is eaten.
    [[nodiscard]] std::string endVerb() const override { return "ate"; }

private:
    [[nodiscard]] GameLayerCells* cellsLayer() const;
    /// Where the minimap marks a player: the centre of its cells' mass.
    [[nodiscard]] static eng::Point2 centreOfMass(const PlayerNodeCells& player);

    eng::RefVector<PlayerNodeCells> m_sortedPlayers;
};
