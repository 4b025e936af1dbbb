#pragma once

#include "cells/PlayerNodeCells.h"
#include "engine/core/Saturating.h"

/// The user's player in the cells mode: the active cells skin and colour, the
/// name "You" until a game starts, a count of the diamonds collected in the
/// current game, and a start position kept clear of the computer players.
class LocalPlayerNodeCells : public PlayerNodeCells {
public:
    static LocalPlayerNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    void show();
    void hide();
    /// One fresh cell of mass 10 in the current skin; every other cell goes.
    void reset();
    void setRandomPosition(int attempt) override;

    [[nodiscard]] int getDiamondsThisGame() const { return m_diamondsThisGame; }
    void setDiamondsThisGame(int count) { m_diamondsThisGame = count; }
    void increaseDiamondsThisGame() { m_diamondsThisGame = eng::saturatingAdd(m_diamondsThisGame, 1); }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);
    bool init(eng::Node* parent, GameLayerCells* layer) { return initWithNodeGameLayer(parent, layer); }

    LocalPlayerNodeCells() = default;
    ~LocalPlayerNodeCells() override = default;

private:
    void loadSkinAndColors();

    int m_diamondsThisGame = 0;
};
