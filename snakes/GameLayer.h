#pragma once

// TEMPORARY declarations (engineer "snakesworld"): only the members the snake
// world calls. The real snake game layer replaces this file and keeps them.

#include "framework/GameLayerBase.h"

class GameNode;

class GameLayer : public GameLayerBase {
public:
    [[nodiscard]] GameNode* getGameNode() const { return m_gameNode; }
    /// The world registers itself while it is being built, so that its
    /// snakes and pellets can reach it through the layer from the start.
    void setGameNode(GameNode* world) { m_gameNode = world; }
    void gameIsOver() { setState(1); }

protected:
    GameNode* m_gameNode = nullptr;
};
