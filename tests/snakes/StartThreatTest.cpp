/*
 * Checks the estimate of how many frames the nearest snake needs to reach a point where a head
 * might start. The first test feeds the plain formula with numbers; the second lets the world
 * overload find the nearest part among real snakes and compares it with the same sum done by hand.
 */
#include <gtest/gtest.h>

#include "SnakesTestSupport.h"
#include "snakes/StartThreat.h"

namespace {

using snakes_test::layOut;
using snakes_test::SnakesEnvironment;
using snakes_test::World;

TEST(StartThreatTest, FramesToReachCountTheGapBetweenRimsAtTheThreatsSpeed) {
    struct Case {
        double distance;
        double threatRadius;
        double speed;
        double frames;
    };
    // A head of radius 15 against parts of radius 20.
    for (const Case& c : {Case{575.0, 20.0, 3.0, 180.0}, Case{575.0, 20.0, 6.0, 90.0},
                          Case{35.0, 20.0, 3.0, 0.0}, Case{5.0, 20.0, 3.0, -10.0}}) {
        // (575 - 20 - 15) / 3 = 180 frames, and half that at speed 6. Touching rims give 0;
        // overlapping ones go negative, (5 - 20 - 15) / 3 = -10, and are not cut off at 0.
        EXPECT_DOUBLE_EQ(StartThreat::framesToReach(c.distance, c.threatRadius, 15.0, c.speed), c.frames)
            << c.distance << " at " << c.speed;
    }
}

class StartThreatWorldTest : public ::testing::Test {
protected:
    SnakesEnvironment env;
    World w;
};

TEST_F(StartThreatWorldTest, TheNearestPartOfAnySnakeDecides) {
    EXPECT_EQ(StartThreat::framesToReach(*w.world, {2000.0f, 3000.0f}, 15.0), StartThreat::kUnreachable);

    EnemyPlayerNode* far = w.addEnemy(10.0);
    layOut(far, {2000.0f, 4000.0f}, {0.0f, 1.0f});
    EnemyPlayerNode* near = w.addEnemy(10.0);
    // Head away from the point, the tail towards it: the tail counts.
    layOut(near, {2600.0f, 3000.0f}, {1.0f, 0.0f});
    const eng::Point2 point{2000.0f, 3000.0f};
    double nearest = 1e9;
    for (const BodyBallNode* segment : near->getBody())
        nearest = std::min(nearest, static_cast<double>(point.distance(segment->getPosition())));
    // The head is 600 away, so a smaller distance shows that a body segment is what decides.
    ASSERT_LT(nearest, 600.0);
    // Gap between the rims, divided by the 3 units a frame of a snake that is not boosting.
    const double expected = (nearest - near->getRadius() - 15.0) / 3.0;
    EXPECT_NEAR(StartThreat::framesToReach(*w.world, point, 15.0), expected, 1e-3);

    // A boosting snake comes twice as fast.
    near->hyperspeed();
    EXPECT_NEAR(StartThreat::framesToReach(*w.world, point, 15.0), expected / 2.0, 1e-3);
}

}  // namespace
