#pragma once

#include "engine/core/Geometry.h"

class GameNode;
class PlayerNode;

/// How soon the computer snakes of a world could kill a fresh snake of the
/// user's whose head stands at a point: the yardstick of a fair start. A
/// fresh head dies on a body, and any part of a snake can be there as soon
/// as its head could lead it there, so every head and segment counts, at
/// the speed its snake has now (twice the base speed while it boosts).
class StartThreat {
public:
    /// A start point must stay out of every snake's reach this long: time
    /// for the user to see the board and steer away.
    static constexpr double kClearFrames = 180.0;
    /// What a start point in an empty world scores.
    static constexpr double kUnreachable = 1.0e9;

    /// Frames before a part of radius `threatRadius`, `distance` away and
    /// moving at `speed` units a frame, could touch a head of `headRadius`;
    /// negative when it already does, the more so the deeper the overlap, so
    /// that even among points none of which is clear the least threatened
    /// scores best.
    [[nodiscard]] static double framesToReach(double distance, double threatRadius, double headRadius,
                                              double speed);
    /// The least framesToReach over every head and segment of every computer
    /// snake of `world`.
    [[nodiscard]] static double framesToReach(const GameNode& world, eng::Point2 point, double headRadius);
    /// Leaves `snake` (whose head stands at a fresh draw and which is not yet
    /// among `world`'s snakes) at the point of that draw and up to `moreDraws`
    /// more that the world's snakes need the longest to reach, drawing no more
    /// once one is clear for kClearFrames.
    static void keepSafestDraw(PlayerNode& snake, const GameNode& world, int moreDraws);
};
