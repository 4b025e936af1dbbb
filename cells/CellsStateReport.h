#pragma once

#include "engine/core/Value.h"

class GameLayerCells;

/// The cells mode's part of the runner's state dump: the shell (state,
/// screens, score, leaderboard, saved diamonds, camera), the user's player and
/// every computer player cell by cell, pellets, bumpers, diamonds and the
/// split button.
class CellsStateReport {
public:
    [[nodiscard]] static eng::Value describe(const GameLayerCells& layer);
};
