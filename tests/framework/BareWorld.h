#pragma once

// A world base with nothing in it: no players, no passes. Tests of the shell
// derive from it where a world is needed, and record what they want to see.

#include "framework/GameNodeBase.h"

class BareWorld : public GameNodeBase {
public:
    void updateScale() override {}
    void updatePosition() override {}
    void checkCollisions() override {}
    void updatePinsVisibility() override {}
    void spawnEnemy(int /*extraMass*/) override {}
    void removePins() override {}
    void removeEnemies() override {}

protected:
    void stepUserPlayer(float /*dt*/) override {}
    void resetUserPlayer() override {}
    void stepComputerPlayers(float /*dt*/) override {}
    [[nodiscard]] int countEnemies() const override { return 0; }
    [[nodiscard]] const eng::Node* userPlayer() const override { return nullptr; }
    void addUserDiamondThisGame() override {}
    void addPlayerNames(std::unordered_set<std::string>& /*names*/) const override {}
};
