#pragma once

#include "engine/core/Geometry.h"

/// The formulas of the cell model, kept apart from the nodes so that they can
/// be checked against worked examples.
class CellsMath {
public:
    static constexpr float kWorldWidth = 3000.0f;
    static constexpr float kWorldHeight = 4500.0f;
    /// A cell needs this much mass to split in two.
    static constexpr double kMinSplitMass = 36.0;
    /// The float nearest 0.00008, applied in double precision.
    static constexpr double kMassLossPerFrame = 7.999999797903001e-05;
    static constexpr int kDefaultMergePeriod = 1800;
    /// Bodies of a splitting cell's halves push apart only between these
    /// countdowns; near the end they let go so that the halves can overlap.
    static constexpr int kBodyEnableCountdown = 200;
    static constexpr int kBodyEnableMargin = 20;
    static constexpr int kBodyDisableCountdown = 50;
    /// An eater must be more than this many times the mass of another
    /// player's cell.
    static constexpr double kEatRatio = 1.2;

    /// 5 sqrt(mass): the root in float, the product in double.
    [[nodiscard]] static double radiusForMass(double mass);
    /// 2.5 x^0.75: the scale of a cell's name label.
    [[nodiscard]] static float labelScale(float x);
    /// The base speed along `direction` of a cell of `mass`, world units per
    /// frame: 7.5 / mass^0.2 along the direction.
    [[nodiscard]] static eng::Point2 speedForMassDirection(double mass, eng::Point2 direction);
    /// The base speed's length for `mass`: what `speedForMassDirection`
    /// multiplies the direction by.
    [[nodiscard]] static float speedFactorForMass(double mass);
    /// The merge period both halves of a split take, from the player's total
    /// mass before the split.
    [[nodiscard]] static int splitMergePeriod(double totalMass);
    /// The camera's zoom target for the observed player's spread.
    [[nodiscard]] static double zoomTarget(double spread);
    /// One step of the camera's zoom towards its target.
    [[nodiscard]] static float zoomStep(float current, double target);
    /// Whether `eater` is heavy enough to eat a cell of `eaten` of another
    /// player.
    [[nodiscard]] static bool canEatOther(double eater, double eaten) { return eater > eaten * kEatRatio; }
    /// The signed angle in radians that turns `from` onto `to`.
    [[nodiscard]] static float signedAngle(eng::Point2 from, eng::Point2 to);
};
