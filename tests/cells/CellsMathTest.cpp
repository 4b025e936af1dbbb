/*
 * Pins the formulas of the cells mode to worked values, calling each function directly with no
 * scene or world behind it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cells/CellsMath.h"

namespace {

TEST(CellsMathTest, RadiusIsFiveRootsOfTheMass) {
    const struct {
        double mass;
        double radius;
    } cases[] = {{10.0, 15.811388}, {18.0, 21.213203}, {36.0, 30.0}, {100.0, 50.0}, {1000.0, 158.113883}};
    for (const auto& c : cases) EXPECT_NEAR(CellsMath::radiusForMass(c.mass), c.radius, 1e-5) << c.mass;
}

// The values fit 7.5 * mass^-0.2: at mass 100 that is 7.5 * 0.3981 = 2.9858. The direction has
// length 1, so the length of the result is the speed itself.
TEST(CellsMathTest, SpeedFallsWithMass) {
    const struct {
        double mass;
        float speed;
    } cases[] = {{10.0, 4.7322f}, {100.0, 2.9858f}, {1000.0, 1.8839f}};
    for (const auto& c : cases) {
        const eng::Point2 v = CellsMath::speedForMassDirection(c.mass, {0.6f, 0.8f});
        EXPECT_NEAR(v.length(), c.speed, 1e-3) << c.mass;
        // Along the direction given.
        EXPECT_NEAR(v.x * 0.8f - v.y * 0.6f, 0.0f, 1e-5f);
    }
}

// The values fit 1800 + 1800 / mass: 1818 at 100 and 1850 at 36. At 3600 the sum is 1800.5 and the
// half is dropped.
TEST(CellsMathTest, SplitPeriodGrowsAsThePlayerShrinks) {
    EXPECT_EQ(CellsMath::splitMergePeriod(100.0), 1818);
    EXPECT_EQ(CellsMath::splitMergePeriod(36.0), 1850);
    EXPECT_EQ(CellsMath::splitMergePeriod(3600.0), 1800);
}

// The target falls by 0.002 per unit of spread, to 0.5 - 0.2 = 0.3 at 100, and stays at 0.16 from
// 170 on.
TEST(CellsMathTest, ZoomTargetFromTheSpread) {
    const struct {
        double spread;
        double target;
    } cases[] = {{0.0, 0.5}, {15.811388, 0.468377}, {100.0, 0.3}, {170.0, 0.16}, {200.0, 0.16}};
    for (const auto& c : cases) EXPECT_NEAR(CellsMath::zoomTarget(c.spread), c.target, 1e-6) << c.spread;
}

// A step covers a twentieth of the distance: 0.3 + 0.05 * 0.2 = 0.31. At 0.00005 from the target
// the zoom comes back unchanged.
TEST(CellsMathTest, ZoomEasesAndHoldsNearItsTarget) {
    EXPECT_FLOAT_EQ(CellsMath::zoomStep(0.3f, 0.5), 0.31f);
    EXPECT_FLOAT_EQ(CellsMath::zoomStep(0.5f, 0.16), 0.483f);
    EXPECT_EQ(CellsMath::zoomStep(0.30005f, 0.3), 0.30005f);
}

// The eater must exceed 1.2 times the eaten mass, and equality is not enough: 120 against 100
// fails, 121 passes.
TEST(CellsMathTest, EatingNeedsMoreThanATwentiethMore) {
    const struct {
        double eater;
        double eaten;
        bool eats;
    } cases[] = {{12.0, 10.0, false},
                 {12.1, 10.0, true},
                 {10.9, 10.5, false},
                 {120.0, 100.0, false},
                 {121.0, 100.0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(CellsMath::canEatOther(c.eater, c.eaten), c.eats) << c.eater << " " << c.eaten;
}

TEST(CellsMathTest, LabelScaleIsThreeQuarterPower) {
    EXPECT_FLOAT_EQ(CellsMath::labelScale(1.0f), 2.5f);
    EXPECT_NEAR(CellsMath::labelScale(16.0f), 20.0f, 1e-4f);
}

TEST(CellsMathTest, SignedAngleTurnsOneDirectionOntoTheOther) {
    EXPECT_NEAR(CellsMath::signedAngle({1.0f, 0.0f}, {0.0f, 1.0f}), 1.5707963f, 1e-6f);
    EXPECT_NEAR(CellsMath::signedAngle({1.0f, 0.0f}, {0.0f, -2.0f}), -1.5707963f, 1e-6f);
    // A zero vector has no direction, and the angle is then exactly 0.
    EXPECT_EQ(CellsMath::signedAngle({}, {3.0f, 4.0f}), 0.0f);
}

}  // namespace
