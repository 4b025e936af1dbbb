#pragma once

class GameLayer;

/// What moves the snake world instead of its own rules while the game is
/// joined to a room: the layer hands it its frame step and the user's Play.
class SnakesWorldDriver {
public:
    virtual ~SnakesWorldDriver() = default;
    /// Whether the world is the driver's now; once it is not (the link is
    /// gone) the world runs its own rules again.
    [[nodiscard]] virtual bool isJoined() const = 0;
    /// Every frame step of the layer; the world's own step runs after it
    /// unless the driver holds the world.
    virtual void stepWorld(GameLayer& layer, float dt) = 0;
    /// The home screen's Play or the game-over panel's "Play again", while joined.
    virtual void startGame(GameLayer& layer) = 0;
};
