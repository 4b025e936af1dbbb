/*
 * Holds the snake mode's formulas as functions without state, so that equal arguments give equal
 * results. Mass gives the radius and the segment count; the radius then sets zoom, turning,
 * spacing, boost cost and the pellets left at death. The easing functions advance one frame per
 * call, and the caller keeps the value between calls.
 */
#include "snakes/SnakeMath.h"

#include <algorithm>
#include <cmath>

namespace SnakeMath {

namespace {
// The zoom reaches this floor at radius 170, that is at mass 31000.
constexpr double kMinZoom = 0.16;
constexpr float kDegreesPerRadian = 57.29578f;
// Keeps a giant's death from flooding the field.
constexpr int kMaxPelletsPerSegment = 8;
}  // namespace

double radiusForMass(double mass) { return mass / 200.0 + 15.0; }

int ballsForMass(double mass, float distance) {
    // Written as a negation so that NaN is caught as well as zero and negative spacings.
    if (!(distance > 0.0f)) distance = 1.0f;
    double x = (mass - 10.0) / 10.0;
    // Up to mass 20 the count stays at 8 for spacing 1. Mass 110 gives x = 10 and n of about 16.9,
    // cut to 16.
    if (x < 1.0) x = 1.0;
    const double n = (std::pow(x, 0.6) * 3.0 + 5.0) / static_cast<double>(distance);
    // Far above any snake the world's food can feed (about 500 segments at
    // the food cap), but it keeps a runaway mass or spacing from asking for
    // more segments than a frame can move.
    return static_cast<int>(std::min(n, static_cast<double>(kMaxSegments)));
}

double targetZoom(double radius, bool spectating) {
    if (spectating) return kMinZoom;
    return std::max(0.5 * (1.0 - 0.004 * radius), kMinZoom);
}

float easeZoom(float current, double target) {
    const auto s = static_cast<double>(current);
    if (std::fabs(s - target) > 0.0001) return static_cast<float>(s + (target - s) * 0.05);
    return current;
}

// Radius 15 gives about 6.67 degrees, radius 30 half of that. The radius must not be zero.
float turnStepDegrees(double radius) { return static_cast<float>(10.0 / (radius * 1.5 / 15.0)); }

float bodySpacing(double radius, float distance) {
    return kBaseSpeed * static_cast<float>(radius / 15.0 * 4.0 * static_cast<double>(distance));
}

float easeSegmentScale(float current, float target) {
    // Three cases: a gap above 0.001 shrinks by 5 %, so 1.0 towards 2.0 gives 1.05; a smaller one
    // jumps to the target; one within 0.0001 is left alone.
    const float gap = target - current;
    if (std::fabs(gap) <= 0.0001f) return current;
    if (std::fabs(gap) > 0.001f) return current + gap * 0.05f;
    return target;
}

double hyperspeedBurn(double radius) { return radius * static_cast<double>(0.2f) / 15.0; }

int pelletsPerSegmentOfDeadSnake(double radius, float distance, bool crowded) {
    const float r = static_cast<float>(static_cast<int>(radius));
    // Radius 22.9 counts as 22, giving 2.93 and so 2 pellets at spacing 1, or 1 when crowded. The
    // cap comes after the halving.
    int n = static_cast<int>((r / 15.0f + r / 15.0f) * distance);
    if (crowded) n /= 2;
    return std::min(n, kMaxPelletsPerSegment);
}

int pinMassForType(int type) {
    switch (type) {
        case kPinFood:
            return 7;
        case kPinHyperspeed:
            return 3;
        default:
            return 12;
    }
}

bool pinTypeHasCore(int type) { return type != kPinFood && type != kPinHyperspeed; }

float signedAngle(eng::Point2 from, eng::Point2 to) {
    // Cross product over dot product: the lengths cancel, so neither vector needs to be
    // normalised. From (1, 0) to (0, 1) is +pi/2.
    return std::atan2(from.x * to.y - from.y * to.x, from.dot(to));
}

eng::Point2 rotated(eng::Point2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float angleDegrees(eng::Point2 v) { return std::atan2(v.y, v.x) * kDegreesPerRadian; }

}  // namespace SnakeMath
