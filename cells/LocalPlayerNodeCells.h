#pragma once

#include "cells/PlayerNodeCells.h"
#include "engine/core/Saturating.h"

/// The user's player in the cells mode: the active cells skin and colour, the
/// name "You" until a game starts, a count of the diamonds collected in the
/// current game, a start position kept out of the computer cells' reach, and
/// a start protection: for the first seconds of a game no other player eats
/// the user's cells and the computer players keep away from them as from a
/// threat; its cells pulse meanwhile.
class LocalPlayerNodeCells : public PlayerNodeCells {
public:
    /// Ten seconds: the crowded middle meets a user who has not yet found
    /// its way with a heavier cell within that time even from the best start.
    static constexpr int kStartProtectionFrames = 600;
    /// At its end the protection waits, at most this long, until no cell
    /// that could eat the user's touches one of its cells.
    static constexpr int kMaxStartHold = 120;

    static LocalPlayerNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    void show();
    void hide();
    /// One fresh cell of mass 10 in the current skin; every other cell goes.
    void reset();
    void setRandomPosition(int attempt) override;
    /// The start protection's countdown, the player's own step, the pulse.
    void update(float dt) override;
    /// At the start of a game.
    void beginStartProtection();
    [[nodiscard]] bool isStartProtected() const { return m_startProtection > 0; }
    /// Frames of start protection left.
    [[nodiscard]] int getStartProtection() const { return m_startProtection; }
    void setStartProtection(int frames) { m_startProtection = frames; }

    [[nodiscard]] int getDiamondsThisGame() const { return m_diamondsThisGame; }
    void setDiamondsThisGame(int count) { m_diamondsThisGame = count; }
    void increaseDiamondsThisGame() { m_diamondsThisGame = eng::saturatingAdd(m_diamondsThisGame, 1); }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);
    bool init(eng::Node* parent, GameLayerCells* layer) { return initWithNodeGameLayer(parent, layer); }

    LocalPlayerNodeCells() = default;
    ~LocalPlayerNodeCells() override = default;

private:
    void loadSkinAndColors();
    [[nodiscard]] bool isTouchedByEater() const;
    void showStartProtection();

    int m_diamondsThisGame = 0;
    int m_startProtection = 0;
    int m_startHold = 0;
    int m_pulseFrame = 0;
};
