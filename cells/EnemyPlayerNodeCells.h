#pragma once

#include "cells/PlayerNodeCells.h"

/// A computer player of the cells mode. Every 30 to 60 frames it weighs, for
/// each of its cells, flight from clearly heavier cells nearby, attraction to
/// clearly lighter ones, a split against a suitable prey, the nearest diamond
/// and the world's borders, and sets its target point from the sum.
class EnemyPlayerNodeCells : public PlayerNodeCells {
public:
    static EnemyPlayerNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    void update(float dt) override;
    void setRandomPosition(int attempt) override;
    void makeDecision();

    [[nodiscard]] bool isSplitPending() const { return m_splitPending; }
    [[nodiscard]] int getDecisionCountdown() const { return m_decisionCountdown; }
    [[nodiscard]] int getSplitCooldown() const { return m_splitCooldown; }
    void setSplitCooldown(int frames) { m_splitCooldown = frames; }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);
    bool init(eng::Node* parent, GameLayerCells* layer) { return initWithNodeGameLayer(parent, layer); }

    EnemyPlayerNodeCells() = default;
    ~EnemyPlayerNodeCells() override = default;

private:
    bool m_splitPending = false;
    int m_decisionCountdown = 0;
    int m_splitCooldown = 0;
};
