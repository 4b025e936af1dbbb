/*
 * Checks how the user's player starts a cells game: where it is placed, and how its start
 * protection holds off heavier cells, ends, and shows on screen. The placement tests seed the
 * shared random generator, so the point to be drawn is known in advance and a threat can be put
 * near it or far from it. The protection tests place cells by hand and set the remaining frames
 * directly, then run a collision pass, a decision or single updates, so that no long game has to
 * be played.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CellsWorldSupport.h"
#include "cells/StartThreatCells.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::kFrame;
using cells_test::peekReals;
using cells_test::World;

constexpr eng::Point2 kStart{1500.0f, 2000.0f};

// Gives each test a fresh world without diamonds, so that the cells a test places are what decides
// its outcome.
class LocalPlayerNodeCellsTest : public ::testing::Test {
protected:
    LocalPlayerNodeCellsTest() { w.clearDiamonds(); }

    /// A game of the user's just begun at kStart, with the computer cell
    /// `eater` (heavy enough to eat it) lying right over it.
    BallNodeCells* startUnder(double eaterMass) {
        // Protection begins once the user's cell is in place, and both near lists are refreshed
        // after the eater is added, so that they reflect the overlap. The result is the eater's
        // first cell, which callers use to move it again or to reach its player.
        LocalPlayerNodeCells* user = w.user();
        w.startPlaying();
        World::place(user->getCells().front(), kStart);
        user->beginStartProtection();
        EnemyPlayerNodeCells* eater = w.addEnemy(eaterMass, kStart);
        eater->updateNearObjects();
        user->updateNearObjects();
        return eater->getCells().front();
    }

    // Members are built in order of declaration and destroyed in reverse, so the environment
    // exists before the world and outlives it.
    CellsEnvironment env;
    World w;
};

TEST_F(LocalPlayerNodeCellsTest, ADrawOutOfEveryThreatsReachIsKeptAsDrawn) {
    // Looks ahead at the numbers seed 21 yields: two make the point, and the third shows later how
    // many were used. A pair of 0.5 and 0.5 would give (1500, 2250).
    const std::vector<double> first = peekReals(21, 3);
    const eng::Point2 drawn{static_cast<float>(first[0] * 1800.0 + 600.0),
                            static_cast<float>(first[1] * 2700.0 + 900.0)};
    // Far off in a corner of the world, and light: nothing can reach the draw.
    w.addEnemy(30.0, {50.0f, 50.0f});
    // Confirms the setup: if the enemy could reach the point in time, a second draw would be right
    // and the test would be checking the wrong case.
    ASSERT_GT(StartThreatCells::framesToReach(*w.world, drawn, 10.0), StartThreatCells::kClearFrames);
    eng::SharedRandom::seed(21);
    w.user()->setRandomPosition(0);
    EXPECT_EQ(w.user()->getPosition(), drawn);
    // The next number is the third of the sequence, so exactly two were consumed and no second
    // point was drawn.
    EXPECT_EQ(eng::randomReal(0.0, 1.0), first[2]);
}

TEST_F(LocalPlayerNodeCellsTest, APointInAThreatsReachIsDrawnAgainUntilNothingReachesItForThreeSeconds) {
    const std::vector<double> first = peekReals(11, 2);
    const eng::Point2 drawn{static_cast<float>(first[0] * 1800.0 + 600.0),
                            static_cast<float>(first[1] * 2700.0 + 900.0)};
    // Three times the user's mass, a few radii from where it would start.
    w.addEnemy(30.0, drawn + eng::Point2{120.0f, 0.0f});
    // Seeding again restarts the sequence, so the first candidate is the very point the enemy was
    // placed beside.
    eng::SharedRandom::seed(11);
    w.user()->setRandomPosition(0);
    EXPECT_NE(w.user()->getPosition(), drawn);
    EXPECT_GE(StartThreatCells::framesToReach(*w.world, w.user()->getPosition(), 10.0),
              StartThreatCells::kClearFrames);
}

TEST_F(LocalPlayerNodeCellsTest, UnderItsStartProtectionTheUserIsNotEatenAndAfterwardsItIs) {
    BallNodeCells* eater = startUnder(5000.0);
    EXPECT_EQ(w.user()->getStartProtection(), LocalPlayerNodeCells::kStartProtectionFrames);
    w.world->checkCollisions();
    EXPECT_EQ(w.gameOvers, 0);
    EXPECT_FALSE(w.user()->getCells().front()->isEaten());

    w.user()->setStartProtection(0);
    // Puts the eater squarely over the user again, so that the ended protection is what makes this
    // pass differ from the first.
    World::place(eater, w.user()->getCells().front()->getPosition());
    w.world->checkCollisions();
    EXPECT_EQ(w.gameOvers, 1);
}

TEST_F(LocalPlayerNodeCellsTest, TheProtectionEndsOnlyOnceNoHeavierCellTouchesTheUserOrTheHoldRunsOut) {
    struct Case {
        double eaterMass;
        int lastsFrames;
    };
    // A lighter cell on top does not hold the protection; a heavier one does,
    // for at most kMaxStartHold frames.
    for (const Case& c : {Case{11.0, 1}, Case{5000.0, 1 + LocalPlayerNodeCells::kMaxStartHold}}) {
        // The loop shares one world, so each case starts a new game here and removes its eater at
        // the end; a leftover heavy cell would affect the next case.
        BallNodeCells* eater = startUnder(c.eaterMass);
        LocalPlayerNodeCells* user = w.user();
        user->setStartProtection(1);
        int frames = 0;
        // The bound of 1000 frames makes a protection that does not end fail the count below
        // instead of hanging the test.
        while (user->isStartProtected() && frames < 1000) {
            user->update(kFrame);
            // An update may move the user, so the eater is put back on top each frame to keep the
            // two touching.
            World::place(eater, user->getCells().front()->getPosition());
            ++frames;
        }
        EXPECT_EQ(frames, c.lastsFrames) << c.eaterMass;
        eater->getPlayer()->remove();
    }
}

TEST_F(LocalPlayerNodeCellsTest, ComputerCellsKeepAwayFromAProtectedUserAndHuntItAfterwards) {
    LocalPlayerNodeCells* user = w.user();
    w.startPlaying();
    World::place(user->getCells().front(), kStart);
    user->beginStartProtection();
    // A hunter 200 units below the user, the user in its near list.
    EnemyPlayerNodeCells* hunter = w.addEnemy(200.0, kStart - eng::Point2{0.0f, 200.0f});
    // The near list is filled by hand, so the decision does not depend on a search for neighbours.
    hunter->getCells().front()->setNearPlayers(
        cells_test::listOf<PlayerNodeCells>(std::vector<PlayerNodeCells*>{user}));
    hunter->makeDecision();
    // The target is relative to the hunter, which stands at y = 1800 with the user at 2000: a
    // negative y leads away from the user, a positive one towards it.
    EXPECT_LT(hunter->getTargetPoint().y, 0.0f);

    user->setStartProtection(0);
    hunter->makeDecision();
    EXPECT_GT(hunter->getTargetPoint().y, 0.0f);
}

TEST_F(LocalPlayerNodeCellsTest, AProtectedUsersCellsPulseAndComeBackSolid) {
    w.startPlaying();
    LocalPlayerNodeCells* user = w.user();
    user->beginStartProtection();
    // Starts at full opacity and keeps the lowest value seen in 60 frames, since the pulse may be
    // bright again at the last one.
    std::uint8_t faintest = 255;
    for (int i = 0; i < 60; ++i) {
        user->update(kFrame);
        faintest = std::min(faintest, user->getCells().front()->getDisplayedOpacity());
    }
    EXPECT_LT(faintest, 160);
    user->setStartProtection(0);
    // Opacity is read after one more update, the step in which the cell gets to react to the ended
    // protection.
    user->update(kFrame);
    EXPECT_EQ(user->getCells().front()->getDisplayedOpacity(), 255);
    // The cell's sprites follow it.
    EXPECT_EQ(user->getCells().front()->getBaseSprite()->getDisplayedOpacity(), 255);
}

}  // namespace
