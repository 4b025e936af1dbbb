#pragma once

#include "engine/core/Value.h"

class GameLayer;

/// What moves the snake world instead of its own rules while the game is
/// joined to a room: the layer hands it its frame step and the user's Play.
class SnakesWorldDriver {
public:
    virtual ~SnakesWorldDriver() = default;
    /// The layer's frame step; the world's own step does not run.
    virtual void stepWorld(GameLayer& layer, float dt) = 0;
    /// The home screen's Play or the game-over panel's "Play again".
    virtual void startGame(GameLayer& layer) = 0;
    /// What the state dump shows of the link (`game.online`).
    [[nodiscard]] virtual eng::Value describe() const = 0;
};
