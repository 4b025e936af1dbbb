#pragma once

#include "engine/core/Geometry.h"

/// The snake mode's formulas, kept apart from the nodes so that the numbers
/// that shape play (growth, zoom, turning, spacing, food) can be checked on
/// their own. Distances are world units, times are frames.
namespace SnakeMath {

/// Distance a head moves per frame at speed factor 1.
inline constexpr float kBaseSpeed = 3.0f;

inline constexpr float kWorldWidth = 4500.0f;
inline constexpr float kWorldHeight = 6000.0f;
/// Random placement keeps to the middle of the world.
inline constexpr float kInnerMinX = 900.0f;
inline constexpr float kInnerMinY = 1200.0f;
inline constexpr float kInnerMaxX = 3600.0f;
inline constexpr float kInnerMaxY = 4800.0f;

inline constexpr double kInitialMass = 10.0;
/// A segment is worth this much when eaten.
inline constexpr double kSegmentMass = 10.0;

/// radius = mass / 200 + 15: the smallest snake is 15 units wide at mass 0.
[[nodiscard]] double radiusForMass(double mass);

/// The most segments a snake has, head included, whatever its mass and spacing.
inline constexpr int kMaxSegments = 2000;

/// Total segments, head included, for `mass` with the skin spacing `distance`,
/// at most kMaxSegments. A spacing that is not positive counts as 1 (see PlayerNode).
[[nodiscard]] int ballsForMass(double mass, float distance);

/// The camera's target zoom for a watched snake of `radius`; while spectating
/// it is the floor whatever the size.
[[nodiscard]] double targetZoom(double radius, bool spectating);
/// One frame of the camera easing: 5 % of the gap, nothing within 0.0001.
[[nodiscard]] float easeZoom(float current, double target);

/// Degrees a head may turn per frame: 100 / radius.
[[nodiscard]] float turnStepDegrees(double radius);
/// Gap between a body segment and its leader: 0.8 x radius x distance.
[[nodiscard]] float bodySpacing(double radius, float distance);
/// One frame of a segment's size easing towards `target`.
[[nodiscard]] float easeSegmentScale(float current, float target);

/// Mass burnt per frame of hyperspeed.
[[nodiscard]] double hyperspeedBurn(double radius);

/// Pellets a dead snake leaves at each segment. `crowded`: the world is at its
/// pellet or food cap, which halves the count.
[[nodiscard]] int pelletsPerSegmentOfDeadSnake(double radius, float distance, bool crowded);

/// Per pellet type (1 random food, 3 hyperspeed drop, anything else: dropped
/// by a dead snake).
/// The pellet kinds: random food, left by a dead snake, dropped during hyperspeed.
inline constexpr int kPinFood = 1;
inline constexpr int kPinDeadSnake = 2;
inline constexpr int kPinHyperspeed = 3;
[[nodiscard]] int pinMassForType(int type);
[[nodiscard]] bool pinTypeHasCore(int type);

/// The signed angle from `from` to `to`, radians in (-pi, pi].
[[nodiscard]] float signedAngle(eng::Point2 from, eng::Point2 to);
/// `v` turned by `radians` counter-clockwise.
[[nodiscard]] eng::Point2 rotated(eng::Point2 v, float radians);
/// Degrees of atan2(y, x).
[[nodiscard]] float angleDegrees(eng::Point2 v);

}  // namespace SnakeMath
