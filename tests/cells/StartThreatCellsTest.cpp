#include <gtest/gtest.h>

#include <cmath>

#include "CellsWorldSupport.h"
#include "cells/CellsMath.h"
#include "cells/StartThreatCells.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::kFrame;
using cells_test::World;

TEST(StartThreatCellsTest, OnlyCellsThatCouldEatAFreshCellCountAndASplitThrowsTheReachFarther) {
    struct Case {
        double distance;
        double mass;
        double frames;
    };
    // Against a fresh cell of mass 10.
    for (const Case& c : {
             Case{500.0, 30.0, 124.414},     // too light to split: it comes at 3.80 a frame
             Case{500.0, 100.0, 69.595},     // its thrown half gets there long before the whole cell
             Case{500.0, 5000.0, -223.680},  // the point lies inside the thrown half's reach
             Case{10.0, 30.0, -4.577},       // the point lies inside the cell
         }) {
        EXPECT_NEAR(StartThreatCells::framesToReach(c.distance, c.mass, 10.0), c.frames, 1e-3) << c.mass;
    }
    // Not heavy enough to eat it, however near.
    EXPECT_EQ(StartThreatCells::framesToReach(0.0, 12.0, 10.0), StartThreatCells::kUnreachable);
}

class StartThreatCellsWorldTest : public ::testing::Test {
protected:
    StartThreatCellsWorldTest() { w.clearDiamonds(); }

    CellsEnvironment env;
    World w;
};

TEST_F(StartThreatCellsWorldTest, AThrownHalfLandsNoFartherThanTheReachAllowsForIt) {
    EnemyPlayerNodeCells* enemy = w.addEnemy(100.0, {1000.0f, 2000.0f});
    BallNodeCells* cell = enemy->getCells().front();
    cell->setDirection({1.0f, 0.0f}, true);
    enemy->setTargetPoint({1.0f, 0.0f});
    const eng::Point2 from = cell->getPosition();
    enemy->split();
    ASSERT_EQ(enemy->getCells().size(), 2u);
    const BallNodeCells* half = enemy->getCells().back();
    constexpr int kFrames = 90;
    for (int i = 0; i < kFrames; ++i) enemy->update(kFrame);
    // The point the model says the half reaches in kFrames frames.
    const double travelled = static_cast<double>(half->getPosition().distance(from));
    double reach = 0.0;
    for (double d = 0.0; d < 2000.0; d += 1.0) {
        if (StartThreatCells::framesToReach(d, 100.0, 10.0) > kFrames) break;
        reach = d;
    }
    EXPECT_LE(travelled + half->getRadius(), reach + 1.0);
    // And the model is not far off: most of that reach is really thrown.
    EXPECT_GT(travelled + half->getRadius(), 0.8 * reach);
}

TEST_F(StartThreatCellsWorldTest, TheNearestThreatOfAllComputerCellsDecides) {
    const eng::Point2 point{1500.0f, 2000.0f};
    EXPECT_EQ(StartThreatCells::framesToReach(*w.world, point, 10.0), StartThreatCells::kUnreachable);
    w.addEnemy(11.0, point);                              // too light
    w.addEnemy(30.0, point + eng::Point2{0.0f, 800.0f});  // farther
    w.addEnemy(30.0, point + eng::Point2{500.0f, 0.0f});  // the one
    EXPECT_NEAR(StartThreatCells::framesToReach(*w.world, point, 10.0), 124.414, 1e-3);
}

}  // namespace
