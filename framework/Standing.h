#pragma once

#include <string>

#include "engine/core/Geometry.h"

/// One player's place in a world as the display shows it: the leaderboard's
/// rows, the minimap's marks and whom spectating follows. The modes fill a
/// list of these, heaviest first, on every leaderboard update.
struct Standing {
    /// Who it is, compared for identity only (never followed): it tells the
    /// same player apart from one list to the next.
    const void* player = nullptr;
    std::string name;
    /// What the leaderboard shows and orders by: the player's mass, whole.
    long long score = 0;
    /// The user's own player.
    bool self = false;
    /// World units.
    eng::Point2 position;
    eng::RGB8 color;
    /// Whether `position` is known: a room tells the places of the players
    /// near the user only, and the minimap marks no others.
    bool located = true;
};

/// A row the leaderboard shows now; `rank` counts from 1.
struct LeaderboardRow {
    int rank = 0;
    std::string name;
    long long score = 0;
    bool self = false;
};
