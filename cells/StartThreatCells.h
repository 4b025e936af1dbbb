#pragma once

#include "engine/core/Geometry.h"

class GameNodeCells;

/// How soon the computer cells of a world could eat a fresh cell of the
/// user's standing at a point: the yardstick of a fair start. A threat comes
/// at its full speed straight for the point, or splits once and throws its
/// front half there; only cells heavy enough to eat the fresh cell count.
class StartThreatCells {
public:
    /// A start point must stay out of every threat's reach this long: time
    /// for the user to see the board and steer away.
    static constexpr double kClearFrames = 180.0;
    /// What a start point that nothing can ever reach scores.
    static constexpr double kUnreachable = 1.0e9;

    /// Frames before a cell of `threatMass` whose centre is `distance` away
    /// could cover the centre of a cell of `preyMass`; kUnreachable when it
    /// is too light to eat it. Negative when it already could, the more so
    /// the deeper the point lies in its reach, so that even among points
    /// none of which is clear the least threatened scores best.
    [[nodiscard]] static double framesToReach(double distance, double threatMass, double preyMass);
    /// The least framesToReach over every computer cell of `world`.
    [[nodiscard]] static double framesToReach(const GameNodeCells& world, eng::Point2 point, double preyMass);
};
