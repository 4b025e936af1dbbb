#pragma once

#include "cells/PlayerGroupPool.h"
#include "engine/core/RefPtr.h"
#include "framework/GameLayerBase.h"

namespace eng {
class Scene;
}  // namespace eng

class GameNodeCells;

/// The root of the cells scene: a physics scene without gravity with the
/// world, the display, the settings and game-over panels, a live arena
/// running behind the home screen, a game of the user's cells and the
/// physics groups of the players. The shared layer steps the world, ends the
/// game and runs the touch gesture; this one gives them its cells (a split
/// on a double tap while the split button is off).
class GameLayerCells : public GameLayerBase {
public:
    static constexpr int kStartingEnemies = 30;
    static constexpr int kStartingPins = 1000;
    static constexpr int kStartingBumpers = 6;

    /// A physics scene without gravity holding one initialised cells layer
    /// (none if it failed).
    static eng::Scene* createScene();
    static GameLayerCells* create();

    void startGame() override;
    void setStaticMode(bool isStatic) override;
    /// The camera keeps the player in the middle of the new area, and what
    /// it shows is sorted out again at once.
    void visibleAreaChanged() override;
    /// Builds the world's population: the only place that does.
    void createGame();

    [[nodiscard]] bool isSnakeMode() const override { return false; }
    [[nodiscard]] int getDiamondsThisGame() const override;

    [[nodiscard]] eng::Value describeState() const override;

    [[nodiscard]] GameNodeCells* getGameNode() const { return m_gameNode; }
    /// The world registers itself while it is being built, so that its cells
    /// and pellets can reach it through the layer from the start.
    void setGameNode(GameNodeCells* world) { m_gameNode = world; }

    /// The physics group of a new player, and a removed player's back.
    [[nodiscard]] int takePlayerGroup() { return m_playerGroups.take(takeNextObjectId()); }
    void releasePlayerGroup(int group) { m_playerGroups.release(group); }

    bool init();

    GameLayerCells();
    ~GameLayerCells() override;

protected:
    [[nodiscard]] const char* analyticsCategory() const override { return "GAME CELLS"; }
    void stepWorld(float dt) override;
    void hideUserPlayer() override;
    [[nodiscard]] bool hasUserPlayer() const override;
    void setUserTargetPoint(eng::Point2 target) override;
    /// A double tap splits the user's cells.
    void fireUserAction() override;
    [[nodiscard]] const char* actionTutorialKey() const override { return "splitTutorialShown"; }
    void retireActionTutorial() override;

private:
    GameNodeCells* m_gameNode = nullptr;  // not retained: a child of this layer
    PlayerGroupPool m_playerGroups;
};
