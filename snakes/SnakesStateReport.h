#pragma once

#include <functional>

#include "engine/core/Value.h"

class GameLayer;

/// The snake mode's part of the runner's state dump: the game state, the
/// screens that are up, the user's snake, every computer snake, pellets,
/// diamonds, camera, leaderboard rows and the saved diamond balance.
class SnakesStateReport {
public:
    [[nodiscard]] static eng::Value describe(const GameLayer& layer);
    /// While set, the dump's `game.online`: the game is or was joined to a
    /// server. Empty: none.
    static void setOnlineReporter(std::function<eng::Value()> reporter);
};
