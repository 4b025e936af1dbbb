#pragma once

#include "engine/core/Value.h"

class GameLayer;

/// The snake mode's part of the runner's state dump: the game state, the
/// screens that are up, the user's snake, every computer snake, pellets,
/// diamonds, camera, leaderboard rows and the saved diamond balance.
class SnakesStateReport {
public:
    [[nodiscard]] static eng::Value describe(const GameLayer& layer);
};
