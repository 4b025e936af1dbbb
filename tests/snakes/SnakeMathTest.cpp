/*
 * Pins down the snake formulas with tables and single values, without a scene or world. Expected
 * numbers are written out rather than computed, so a change to a constant, a limit or the rounding
 * shows up here. The other snake tests build on several of these results, such as radius 15.05 and
 * eight segments at mass 10.
 */
#include <gtest/gtest.h>

#include "snakes/SnakeMath.h"

namespace {

// The balls include the head. Doubling the distance halves them: mass 1000 gives 52 at 1.0 and 26
// at 2.0.
struct BallsCase {
    double mass;
    float distance;
    int balls;
};

TEST(SnakeMathTest, SegmentsForMass) {
    const BallsCase cases[] = {
        {0.0, 1.0f, 8},
        {10.0, 1.0f, 8},
        {20.0, 1.0f, 8},
        {30.0, 1.0f, 9},
        {110.0, 1.0f, 16},
        {1000.0, 1.0f, 52},
        {5000.0, 1.0f, 129},
        {10000.0, 1.0f, 194},
        {10.0, 2.0f, 4},
        {1000.0, 2.0f, 26},
        // A spacing that is missing or zero counts as 1 instead of asking for
        // infinitely many segments.
        {10.0, 0.0f, 8},
        // Neither a runaway mass nor a vanishing spacing passes the cap.
        {1.0e12, 1.0f, SnakeMath::kMaxSegments},
        {10.0, 1.0e-9f, SnakeMath::kMaxSegments},
        {1.0e6, 0.5f, SnakeMath::kMaxSegments},
        // The largest snake the food cap lets grow stays far below it.
        {40000.0, 0.9f, 488},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SnakeMath::ballsForMass(c.mass, c.distance), c.balls)
            << "mass " << c.mass << " d " << c.distance;
    }
}

TEST(SnakeMathTest, RadiusGrowsFromFifteen) {
    // The three points lie on 15 + mass / 200, so mass 10000 adds 50.
    EXPECT_DOUBLE_EQ(SnakeMath::radiusForMass(0.0), 15.0);
    EXPECT_DOUBLE_EQ(SnakeMath::radiusForMass(10.0), 15.05);
    EXPECT_DOUBLE_EQ(SnakeMath::radiusForMass(10000.0), 65.0);
}

TEST(SnakeMathTest, ZoomForRadius) {
    struct Case {
        double radius;
        bool spectating;
        double zoom;
    };
    // Playing follows 0.5 - 0.002 * radius, which reaches the floor of 0.16 at radius 170; at 400
    // it would be negative. Spectating takes the floor at both radii.
    const Case cases[] = {
        {15.0, false, 0.47},  {65.0, false, 0.37}, {170.0, false, 0.16},
        {400.0, false, 0.16}, {15.0, true, 0.16},  {65.0, true, 0.16},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SnakeMath::targetZoom(c.radius, c.spectating), c.zoom, 1e-9)
            << c.radius << " " << c.spectating;
    }
}

TEST(SnakeMathTest, ZoomEasesFivePercentOfTheGap) {
    // The gap is 0.17, so the step is 0.0085. The next case moves down: 0.47 - 0.05 * 0.31 =
    // 0.4545.
    EXPECT_FLOAT_EQ(SnakeMath::easeZoom(0.3f, 0.47), 0.3085f);
    EXPECT_FLOAT_EQ(SnakeMath::easeZoom(0.47f, 0.16), 0.4545f);
    // Within 0.0001 of the target the zoom stays put.
    EXPECT_EQ(SnakeMath::easeZoom(0.47f, 0.47005), 0.47f);
}

TEST(SnakeMathTest, TurnLimitFallsWithRadius) {
    // Both values are 100 / radius, so a thick snake turns more slowly.
    EXPECT_NEAR(SnakeMath::turnStepDegrees(15.0), 6.6667f, 1e-3f);
    EXPECT_NEAR(SnakeMath::turnStepDegrees(65.0), 1.5385f, 1e-3f);
}

TEST(SnakeMathTest, BodySpacing) {
    // Spacing is 0.8 * radius * distance: 15 * 1.5 * 0.8 = 18.
    EXPECT_FLOAT_EQ(SnakeMath::bodySpacing(15.0, 1.0f), 12.0f);
    EXPECT_FLOAT_EQ(SnakeMath::bodySpacing(65.0, 1.0f), 52.0f);
    EXPECT_FLOAT_EQ(SnakeMath::bodySpacing(15.0, 1.5f), 18.0f);
}

TEST(SnakeMathTest, SegmentScaleEasesThenSnaps) {
    EXPECT_FLOAT_EQ(SnakeMath::easeSegmentScale(0.0f, 1.0f), 0.05f);
    // Inside 0.001 the target is taken; inside 0.0001 nothing changes.
    EXPECT_EQ(SnakeMath::easeSegmentScale(0.9995f, 1.0f), 1.0f);
    // The tighter limit wins: a gap of 0.00005 is also inside 0.001, yet the scale does not snap.
    EXPECT_EQ(SnakeMath::easeSegmentScale(0.99995f, 1.0f), 0.99995f);
}

TEST(SnakeMathTest, HyperspeedBurnsRadiusOverSeventyFive) {
    // 15 / 75 is 0.2, and the extra digits are those of the float 0.2 widened to double, so the
    // result passes through float precision.
    EXPECT_DOUBLE_EQ(SnakeMath::hyperspeedBurn(15.0), 0.20000000298023224);
    EXPECT_NEAR(SnakeMath::hyperspeedBurn(65.0), 0.8667, 1e-4);
}

TEST(SnakeMathTest, PelletsLeftPerSegment) {
    struct Case {
        double radius;
        float distance;
        bool crowded;
        int pellets;
    };
    // The uncapped rows fit radius * distance / 7.5 rounded down: 20 gives 2 and 30 * 1.5 gives 6.
    // Crowding halves the count, 8 to 4 and 2 to 1.
    const Case cases[] = {
        {15.05, 1.0f, false, 2},
        {20.0, 1.0f, false, 2},
        {65.0, 1.0f, false, 8},
        {65.0, 1.0f, true, 4},
        {15.05, 1.0f, true, 1},
        {30.0, 1.5f, false, 6},
        // A giant leaves no more than 8 per segment.
        {250.0, 1.0f, false, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SnakeMath::pelletsPerSegmentOfDeadSnake(c.radius, c.distance, c.crowded), c.pellets)
            << c.radius << " " << c.crowded;
    }
}

TEST(SnakeMathTest, PelletTypes) {
    struct Case {
        int type;
        int mass;
        bool core;
    };
    // Types outside 1 to 3, here 0 and 9, get the mass and core of type 2.
    const Case cases[] = {{1, 7, false}, {2, 12, true}, {3, 3, false}, {0, 12, true}, {9, 12, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(SnakeMath::pinMassForType(c.type), c.mass) << c.type;
        EXPECT_EQ(SnakeMath::pinTypeHasCore(c.type), c.core) << c.type;
    }
}

}  // namespace
