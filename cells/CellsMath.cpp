/*
 * Turns mass, spread and direction into sizes, speeds, periods and zoom, from the arguments alone.
 */
#include "cells/CellsMath.h"

#include <cmath>

namespace {
constexpr double kMinZoom = 0.16;
constexpr double kZoomEpsilon = 0.0001;
constexpr double kZoomRate = 0.05;
}  // namespace

double CellsMath::radiusForMass(double mass) {
    return 5.0 * static_cast<double>(std::sqrt(static_cast<float>(mass)));
}

float CellsMath::labelScale(float x) { return 2.5f * std::sqrt(std::pow(x, 1.5f)); }

eng::Point2 CellsMath::speedForMassDirection(double mass, eng::Point2 direction) {
    return direction * speedFactorForMass(mass);
}

float CellsMath::speedFactorForMass(double mass) {
    return static_cast<float>(15.0 / std::pow(mass, 0.2) * 0.5);
}

// A mass of 36 gives 1850; above 1800 the extra part is less than one frame and is cut off.
int CellsMath::splitMergePeriod(double totalMass) { return static_cast<int>(1800.0 / totalMass + 1800.0); }

double CellsMath::zoomTarget(double spread) {
    // A spread of 100 gives 0.3; beyond 170 the floor of 0.16 holds.
    const double target = (1.0 - spread * 0.004) * 0.5;
    return target < kMinZoom ? kMinZoom : target;
}

float CellsMath::zoomStep(float current, double target) {
    const double now = static_cast<double>(current);
    if (std::fabs(now - target) <= kZoomEpsilon) return current;
    return static_cast<float>(now + (target - now) * kZoomRate);
}

float CellsMath::signedAngle(eng::Point2 from, eng::Point2 to) {
    // Cross and dot product share the same length factor, so neither vector needs normalizing.
    return std::atan2(from.x * to.y - from.y * to.x, from.dot(to));
}
