#pragma once

#include "engine/core/Value.h"

namespace eng {
class Node;
}  // namespace eng

class GameLayerBase;

/// What the runner's state dump shows of a mode's shell, the same in both
/// modes: the game state, which screens are up, the score, the leaderboard
/// rows and the saved diamond balance.
class ShellStateReport {
public:
    [[nodiscard]] static eng::ValueMap describe(const GameLayerBase& layer, const eng::Node* gameOverPanel);
};
