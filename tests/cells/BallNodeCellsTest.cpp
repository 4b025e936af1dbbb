/*
 * Steps single cells and whole worlds frame by frame and checks how a cell splits, moves, turns,
 * shrinks, is drawn, collides with its siblings and is removed. Most tests take a cell from cellOf
 * and call its update methods directly, so one rule can be seen by itself; the tests of sibling
 * bodies run the world's own frame instead. A split sets the merge countdown, the countdown
 * decides when the physics bodies are on and when the halves may merge, and the bodies then keep
 * the halves apart. Reference counts and reused labels are checked with the autorelease pool
 * drained by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "CellsSceneSupport.h"
#include "CellsWorldSupport.h"
#include "cells/CellsMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::kFrame;
using cells_test::World;

class BallNodeCellsTest : public ::testing::Test {
protected:
    /// The one cell of a new computer player, heading and steering along
    /// `direction`. Tests step the cell itself, never the player, so no
    /// decision changes its course.
    BallNodeCells* cellOf(double mass, eng::Point2 position, eng::Point2 direction = {1.0f, 0.0f}) const {
        // The cell belongs to the enemy's list and the enemy to the world; callers get a plain
        // pointer that holds neither alive.
        EnemyPlayerNodeCells* enemy = w.addEnemy(mass, position);
        // The target is given relative to the player, so this puts it straight ahead and the
        // course stays as set.
        enemy->setTargetPoint(direction * 100.0f);
        BallNodeCells* cell = enemy->getCells().front();
        cell->setDirection(direction, true);
        return cell;
    }

    // The environment is declared first, so it exists before the world is built and outlives it.
    CellsEnvironment env;
    World w;
};

TEST_F(BallNodeCellsTest, SplitHalvesACellOfAtLeastThirtySix) {
    const struct {
        double mass;
        bool splits;
        int mergePeriod;
    } cases[] = {{36.0, true, 1850}, {35.99, false, 0}, {100.0, true, 1818}, {1000.0, true, 1801}};
    for (const auto& c : cases) {
        const eng::Point2 direction{0.6f, 0.8f};
        BallNodeCells* cell = cellOf(c.mass, {1500.0f, 2000.0f}, direction);
        PlayerNodeCells* player = cell->getPlayer();
        cell->split();
        if (!c.splits) {
            EXPECT_EQ(player->getCells().size(), 1u) << c.mass;
            EXPECT_DOUBLE_EQ(cell->getMass(), c.mass);
            EXPECT_EQ(cell->getMergeCountdown(), 0);
            // A cell that is too light has no second half, so the checks below, which read index
            // 1, must not run.
            continue;
        }
        ASSERT_EQ(player->getCells().size(), 2u) << c.mass;
        BallNodeCells* half = player->getCells().at(1);
        EXPECT_DOUBLE_EQ(cell->getMass(), c.mass / 2.0) << c.mass;
        EXPECT_DOUBLE_EQ(half->getMass(), c.mass / 2.0) << c.mass;
        EXPECT_DOUBLE_EQ(half->getRadius(), cell->getRadius());
        EXPECT_EQ(half->getPlayer(), player);
        EXPECT_EQ(half->getParent(), cell->getParent());
        // One unit ahead, thrown forward by the root of the halved radius.
        EXPECT_NEAR(half->getPositionX(), 1500.6f, 1e-3f);
        EXPECT_NEAR(half->getPositionY(), 2000.8f, 1e-3f);
        // The radius is read after the split. For a mass of 100 the halves weigh 50 and have a
        // radius of 35.36, so the throw is 2 * 5.95 = 11.9, of which 7.1 goes along x and 9.5
        // along y.
        const float throwSpeed = 2.0f * static_cast<float>(std::sqrt(cell->getRadius()));
        EXPECT_NEAR(half->getEjectionVelocity().x, 0.6f * throwSpeed, 1e-4f);
        EXPECT_NEAR(half->getEjectionVelocity().y, 0.8f * throwSpeed, 1e-4f);
        EXPECT_EQ(cell->getEjectionVelocity(), eng::Point2{});
        // Both count down from the same period; only the half that stayed keeps it.
        EXPECT_EQ(cell->getMergeCountdown(), c.mergePeriod) << c.mass;
        EXPECT_EQ(cell->getMergePeriod(), c.mergePeriod);
        EXPECT_EQ(half->getMergeCountdown(), c.mergePeriod);
        EXPECT_EQ(half->getMergePeriod(), 1800);
        // Drawn at their new size at once.
        EXPECT_FLOAT_EQ(half->getBaseSprite()->getScale(), half->getVisualScaleTarget());
        EXPECT_FLOAT_EQ(cell->getBaseSprite()->getScale(), cell->getVisualScaleTarget());
    }
}

TEST_F(BallNodeCellsTest, PlayerSplitSplitsEveryHeavyCellItHadOnce) {
    PlayerNodeCells* player = cellOf(160.0, {1500.0f, 2000.0f})->getPlayer();
    // From 160 the first call gives two cells of 80 and the second four of 40. If a call also
    // split the halves it had just made, there would already be more than four.
    player->split();
    player->split();
    ASSERT_EQ(player->getCells().size(), 4u);
    for (const BallNodeCells* cell : player->getCells()) EXPECT_DOUBLE_EQ(cell->getMass(), 40.0);

    // At 40 the cells are still heavy enough, and they become eight of 20. The last call then
    // finds none that reaches 36 and changes nothing, and the total mass is the same throughout.
    player->split();
    ASSERT_EQ(player->getCells().size(), 8u);
    for (const BallNodeCells* cell : player->getCells()) EXPECT_DOUBLE_EQ(cell->getMass(), 20.0);
    EXPECT_DOUBLE_EQ(player->getTotalMass(), 160.0);

    player->split();
    EXPECT_EQ(player->getCells().size(), 8u);
}

// Steps only the merge countdown of the two halves, with no movement, and notes the first frame at
// which their bodies come on, both go off and merging is allowed. Both start at 1818, but the
// periods they are measured against differ: 1818 for the cell that stayed and 1800 for the new
// half.
TEST_F(BallNodeCellsTest, MergeCountdownTimesTheBodiesAndTheMerge) {
    BallNodeCells* stayed = cellOf(100.0, {1500.0f, 2000.0f});
    stayed->split();
    BallNodeCells* half = stayed->getPlayer()->getCells().at(1);
    ASSERT_EQ(stayed->getMergeCountdown(), 1818);
    EXPECT_FALSE(stayed->isPhysicsBodyEnabled());
    EXPECT_FALSE(half->isPhysicsBodyEnabled());

    int stayedOn = 0;
    int halfOn = 0;
    int bothOff = 0;
    int mergeable = 0;
    // The loop runs past frame 1819 so that the step on which merging becomes possible falls
    // inside it.
    for (int frame = 1; frame <= 1830; ++frame) {
        stayed->updateMerge();
        half->updateMerge();
        // A zero means not seen yet, so a variable keeps the first frame and later changes do not
        // overwrite it.
        if (stayedOn == 0 && stayed->isPhysicsBodyEnabled()) stayedOn = frame;
        if (halfOn == 0 && half->isPhysicsBodyEnabled()) halfOn = frame;
        // Both bodies are off at the start as well, so this waits until the half's body has been
        // on.
        if (halfOn != 0 && bothOff == 0 && !stayed->isPhysicsBodyEnabled() && !half->isPhysicsBodyEnabled()) {
            bothOff = frame;
        }
        if (mergeable == 0 && stayed->canMerge()) mergeable = frame;
        EXPECT_EQ(half->canMerge(), stayed->canMerge()) << frame;
    }
    // Enabled once the countdown is below the period less 20: 1797 and 1779.
    EXPECT_EQ(stayedOn, 21);
    EXPECT_EQ(halfOn, 39);
    // Off below 50: the halves may overlap before they may merge.
    EXPECT_EQ(bothOff, 1818 - 49);
    // The countdown reaches 0 on step 1818, and merging is allowed one step later, not at zero
    // itself.
    EXPECT_EQ(mergeable, 1819);
}

TEST_F(BallNodeCellsTest, BodiesOnlyTurnOnWellInsideTheMergePeriod) {
    // Both bounds are exclusive: for a period of 1800 the body comes on with a countdown from 201
    // to 1779. A negative countdown, past the time to merge, leaves it off too.
    const struct {
        int countdown;
        int period;
        bool enabled;
    } cases[] = {
        {201, 1800, true}, {200, 1800, false}, {1779, 1800, true}, {1780, 1800, false}, {-5, 1800, false}};
    for (const auto& c : cases) {
        BallNodeCells* cell = cellOf(50.0, {1500.0f, 2000.0f});
        cell->setMergePeriod(c.period);
        cell->setMergeCountdown(c.countdown);
        cell->enablePhysicsBodyIfPossible();
        EXPECT_EQ(cell->isPhysicsBodyEnabled(), c.enabled) << c.countdown;
    }
}

TEST_F(BallNodeCellsTest, SplitHalvesPushApartAndSettleSideBySide) {
    // The halves are thrown apart along the way, then pulled together across
    // it once the player turns; from then on their bodies hold them apart.
    LocalPlayerNodeCells* player = w.user();
    BallNodeCells* stayed = player->getCells().front();
    // Splitting 800 gives halves of 400 with a radius of 100, so their centres should settle about
    // 200 apart. The size is applied at once, so the split starts from a finished cell.
    stayed->setMass(800.0);
    stayed->adjustSize(true);
    World::place(stayed, {1000.0f, 1000.0f});
    player->setTargetPoint({100.0f, 0.0f});
    stayed->setDirection({1.0f, 0.0f}, true);
    player->split();
    ASSERT_EQ(player->getCells().size(), 2u);
    BallNodeCells* half = player->getCells().at(1);

    float fastest = 0.0f;
    float lastApart = 0.0f;
    eng::Point2 lastStayed = stayed->getPosition();
    eng::Point2 lastHalf = half->getPosition();
    for (int frame = 1; frame <= 700; ++frame) {
        // The turn by a right angle puts the line between the halves across the new heading, where
        // cohesion acts. While they still travel along that line it does not draw them together.
        if (frame == 40) player->setTargetPoint({0.0f, 100.0f});
        w.frame();
        const float apart = stayed->getPosition().distance(half->getPosition());
        // The first 150 frames are left for the throw, the turn and the pull to play out before
        // the gap is measured.
        if (frame > 150) {
            // Their bodies touch, give or take the contact slop and the pull
            // towards each other, and stay so.
            const float shapes = stayed->getShapeRadius() + half->getShapeRadius();
            // The allowed overlap of 3 is wider than the allowed gap of 0.5, because the pull
            // keeps pressing the bodies together. The third check limits the change of distance
            // per frame, so that the pair may not tremble.
            EXPECT_GT(apart - shapes, -3.0f) << frame;
            EXPECT_LT(apart - shapes, 0.5f) << frame;
            EXPECT_LT(std::fabs(apart - lastApart), 0.1f) << frame;
        }
        lastApart = apart;
        // Takes the longest way either cell covered in one frame, which also catches a jump caused
        // by the physics bodies and not by the cell's own speed.
        fastest = std::max(
            {fastest, stayed->getPosition().distance(lastStayed), half->getPosition().distance(lastHalf)});
        lastStayed = stayed->getPosition();
        lastHalf = half->getPosition();
    }
    EXPECT_TRUE(stayed->isPhysicsBodyEnabled());
    EXPECT_TRUE(half->isPhysicsBodyEnabled());
    // Side by side across the heading.
    const eng::Point2 between = half->getPosition() - stayed->getPosition();
    EXPECT_LT(std::fabs(between.y), std::fabs(between.x) * 0.05f);
    // Nothing ever moved faster than the throw and the base speed together.
    EXPECT_LT(fastest, 2.0f * static_cast<float>(std::sqrt(stayed->getRadius() * 2.0)) + 3.0f);
}

TEST_F(BallNodeCellsTest, WallsStopTheCentreAndTheBumpButNotTheThrow) {
    // The cells stand one unit from a wall and head into it, so a step of base speed, bump and
    // throw would carry them across.
    const struct {
        eng::Point2 position;
        eng::Point2 direction;
    } cases[] = {{{1.0f, 2000.0f}, {-1.0f, 0.0f}},
                 {{2999.0f, 2000.0f}, {1.0f, 0.0f}},
                 {{1500.0f, 1.0f}, {0.0f, -1.0f}},
                 {{1500.0f, 4499.0f}, {0.0f, 1.0f}}};
    for (const auto& c : cases) {
        BallNodeCells* cell = cellOf(10.0, c.position, c.direction);
        cell->setBumpVelocity(c.direction * 2.0f);
        cell->setEjectionVelocity(c.direction * 1.0f);
        cell->updatePosition();
        // The position does not change at all: the cell is not moved up to the wall, the step
        // across it is simply not taken. The bump is cleared at once, while the throw just goes
        // through its usual decay from 1 to 0.95.
        EXPECT_EQ(cell->getPosition(), c.position) << c.position.x << "," << c.position.y;
        EXPECT_EQ(cell->getBumpVelocity(), eng::Point2{});
        EXPECT_EQ(cell->getEjectionVelocity(), c.direction * 0.95f);
    }
}

TEST_F(BallNodeCellsTest, ACentrePushedOutOfTheWorldComesBackToItsEdge) {
    // Its sibling's body can push a cell past a wall that its own speed may
    // not cross; the next step puts the centre back on the edge.
    const struct {
        eng::Point2 position;
        eng::Point2 direction;
        eng::Point2 after;
    } cases[] = {{{-40.0f, 2000.0f}, {0.0f, 1.0f}, {0.0f, 2004.7322f}},
                 {{3025.0f, 2000.0f}, {1.0f, 0.0f}, {3000.0f, 2000.0f}},
                 {{1500.0f, -3.0f}, {-1.0f, 0.0f}, {1495.2678f, 0.0f}},
                 {{1500.0f, 4568.3f}, {0.0f, 1.0f}, {1500.0f, 4500.0f}}};
    for (const auto& c : cases) {
        BallNodeCells* cell = cellOf(10.0, c.position, c.direction);
        cell->updatePosition();
        EXPECT_NEAR(cell->getPositionX(), c.after.x, 1e-3f) << c.position.x << "," << c.position.y;
        EXPECT_NEAR(cell->getPositionY(), c.after.y, 1e-3f) << c.position.x << "," << c.position.y;
    }
}

TEST_F(BallNodeCellsTest, HalvesPushingEachOtherAtAWallKeepTheirCentresInsideAfterEveryFrame) {
    // Split against each wall in turn, heading into it: the halves' bodies push
    // along the line between them, one of them outwards.
    const struct {
        eng::Point2 position;
        eng::Point2 direction;
    } cases[] = {{{2.0f, 2000.0f}, {-1.0f, 0.0f}},
                 {{2998.0f, 2000.0f}, {1.0f, 0.0f}},
                 {{1500.0f, 2.0f}, {0.0f, -1.0f}},
                 {{1500.0f, 4498.0f}, {0.0f, 1.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position.x) + "," + std::to_string(c.position.y));
        LocalPlayerNodeCells* player = w.user();
        // The same local player serves all four walls. After the reset its cell has to be fetched
        // again, since one from the previous case may be gone.
        player->reset();
        BallNodeCells* first = player->getCells().front();
        first->setMass(800.0);
        first->adjustSize(true);
        World::place(first, c.position);
        player->setTargetPoint(c.direction * 100.0f);
        first->setDirection(c.direction, true);
        player->split();
        ASSERT_EQ(player->getCells().size(), 2u);
        // Without this the loop could pass with the bodies off throughout, when nothing pushes a
        // centre outwards.
        bool bodiesMet = false;
        for (int frame = 1; frame <= 240; ++frame) {
            w.frame();
            for (const BallNodeCells* cell : player->getCells()) {
                bodiesMet = bodiesMet || cell->isPhysicsBodyEnabled();
                const eng::Point2 p = cell->getPosition();
                EXPECT_GE(p.x, 0.0f) << "frame " << frame;
                EXPECT_LE(p.x, CellsMath::kWorldWidth) << "frame " << frame;
                EXPECT_GE(p.y, 0.0f) << "frame " << frame;
                EXPECT_LE(p.y, CellsMath::kWorldHeight) << "frame " << frame;
            }
        }
        EXPECT_TRUE(bodiesMet);
    }
}

// Shows the order inside a step: the throw decays before it moves the cell, from 0.5 to 0.475,
// while the bump moves it by its full 1 and decays afterwards to 0.93.
TEST_F(BallNodeCellsTest, AFreeCellMovesByItsSpeedOncePerStep) {
    BallNodeCells* cell = cellOf(10.0, {1500.0f, 2000.0f});
    cell->setBumpVelocity({0.0f, 1.0f});
    cell->setEjectionVelocity({0.0f, 0.5f});
    cell->updatePosition();
    // Base 4.73 along x, the bump and the (already decayed) throw along y.
    EXPECT_NEAR(cell->getPositionX(), 1500.0f + 4.7322f, 1e-3f);
    EXPECT_NEAR(cell->getPositionY(), 2000.0f + 1.0f + 0.475f, 1e-3f);
    // The bump decays after it moved the cell.
    EXPECT_FLOAT_EQ(cell->getBumpVelocity().y, 0.93f);
}

// What is left of a small velocity is set to zero. The bump still moves the cell by 0.1 first, but
// the throw is stopped before it counts: the position ends at 2000.1 and not at 2000.1095.
TEST_F(BallNodeCellsTest, SmallLeftoverVelocitiesStop) {
    BallNodeCells* cell = cellOf(10.0, {1500.0f, 2000.0f});
    cell->setBumpVelocity({0.0f, 0.1f});
    cell->setEjectionVelocity({0.0f, 0.01f});
    cell->updatePosition();
    EXPECT_EQ(cell->getBumpVelocity(), eng::Point2{});
    EXPECT_EQ(cell->getEjectionVelocity(), eng::Point2{});
    EXPECT_FLOAT_EQ(cell->getPositionY(), 2000.0f + 0.1f);
}

TEST_F(BallNodeCellsTest, CohesionPullsAcrossTheHeadingOnly) {
    // The pull is 0.008 of the distance to the player, times the sine of the angle between offset
    // and heading. For {60, 80} the distance is 100 and the sine 0.8, so the strength is 0.8 * 0.8
    // = 0.64; along the way back, {-0.6, -0.8}, that gives {-0.384, -0.512}.
    const struct {
        eng::Point2 offset;
        eng::Point2 pull;
    } cases[] = {{{0.0f, 100.0f}, {0.0f, -0.8f}},
                 {{0.0f, -50.0f}, {0.0f, 0.4f}},
                 {{100.0f, 0.0f}, {0.0f, 0.0f}},
                 {{-100.0f, 0.0f}, {0.0f, 0.0f}},
                 {{60.0f, 80.0f}, {-0.384f, -0.512f}}};
    for (const auto& c : cases) {
        BallNodeCells* cell = cellOf(10.0, {1500.0f, 2000.0f});
        // The player's own position is what cohesion pulls towards, so moving it back by the
        // offset places the cell at that offset from it.
        cell->getPlayer()->setPosition(eng::Point2{1500.0f, 2000.0f} - c.offset);
        // A new cell has neither bump nor throw, so what remains after the base speed is the pull
        // alone.
        const eng::Point2 speed = cell->getSpeed() - cell->getBaseSpeed();
        EXPECT_NEAR(speed.x, c.pull.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(speed.y, c.pull.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(BallNodeCellsTest, TurnsTowardsTheTargetAndSnapsWhenClose) {
    BallNodeCells* cell = cellOf(10.0, {1500.0f, 2000.0f});
    cell->getPlayer()->setTargetPoint({0.0f, 300.0f});
    cell->updatePosition();
    // One step keeps 85 percent of the old direction and takes 15 percent of the wanted one, then
    // brings the result back to unit length.
    const eng::Point2 eased = eng::Point2{0.85f, 0.15f}.normalized();
    EXPECT_NEAR(cell->getDirection().x, eased.x, 1e-6f);
    EXPECT_NEAR(cell->getDirection().y, eased.y, 1e-6f);
    EXPECT_EQ(cell->getWantedDirection(), (eng::Point2{0.0f, 1.0f}));

    BallNodeCells* other = cellOf(10.0, {1500.0f, 2500.0f});
    // This target is about 2.3 degrees off the heading, close enough for the cell to take the
    // wanted direction exactly instead of easing.
    other->getPlayer()->setTargetPoint({100.0f, 4.0f});
    other->updatePosition();
    EXPECT_EQ(other->getDirection(), (eng::Point2{100.0f, 4.0f}).normalized());
}

TEST_F(BallNodeCellsTest, LosesItsShareOfMassEveryStep) {
    const struct {
        double mass;
        double after;
    } cases[] = {{1000.0, 999.92}, {10.0, 9.9992}};
    for (const auto& c : cases) {
        BallNodeCells* cell = cellOf(c.mass, {1500.0f, 2000.0f});
        cell->update(kFrame);
        EXPECT_NEAR(cell->getMass(), c.after, 1e-7) << c.mass;
        EXPECT_EQ(cell->getLocalZOrder(), static_cast<int>(c.after));
    }
}

TEST_F(BallNodeCellsTest, MassSetsRadiusAndDrawnSizeEasesAfterIt) {
    BallNodeCells* cell = cellOf(100.0, {1500.0f, 2000.0f});
    EXPECT_DOUBLE_EQ(cell->getRadius(), 50.0);
    // Drawn across the diameter: 200-pixel images at content scale 2.5.
    EXPECT_FLOAT_EQ(cell->getVisualScaleTarget(), 1.25f);
    EXPECT_FLOAT_EQ(cell->getBaseSprite()->getScale(), 1.25f);
    EXPECT_FLOAT_EQ(cell->getNameLabel()->getScale(), BallNodeCells::getLabelScale(1.25f * 1.25f));

    // Radius, drawing order and target scale follow the new mass of 400 at once. With false as the
    // second argument the sprite keeps its old scale until the next update.
    cell->addMass(300.0, false);
    EXPECT_DOUBLE_EQ(cell->getRadius(), 100.0);
    EXPECT_EQ(cell->getLocalZOrder(), 400);
    EXPECT_FLOAT_EQ(cell->getVisualScaleTarget(), 2.5f);
    EXPECT_FLOAT_EQ(cell->getBaseSprite()->getScale(), 1.25f);

    cell->update(kFrame);
    // The target is read after the update because the step also takes a little mass, which lowers
    // it slightly. A step closes a twentieth of the remaining gap, so the sprite goes from 1.25 to
    // about 1.31.
    const float target = cell->getVisualScaleTarget();
    const float eased = 1.25f + (target - 1.25f) * 0.05f;
    EXPECT_FLOAT_EQ(cell->getBaseSprite()->getScale(), eased);
    EXPECT_FLOAT_EQ(cell->getNameLabel()->getScale(), BallNodeCells::getLabelScale(eased * 0.5f));
    // After 400 steps 0.95 to the power of 400 is left of the first gap, practically nothing; the
    // tolerance covers the small lag behind a target that keeps shrinking.
    for (int i = 0; i < 400; ++i) cell->update(kFrame);
    EXPECT_NEAR(cell->getBaseSprite()->getScale(), cell->getVisualScaleTarget(), 1e-3f);
}

TEST_F(BallNodeCellsTest, ShapeFollowsTheRadiusOnlyWhenItMovedByMoreThanThree) {
    BallNodeCells* cell = cellOf(100.0, {1500.0f, 2000.0f});
    cell->updatePosition();
    ASSERT_FLOAT_EQ(cell->getShapeRadius(), 50.0f);
    const eng::PhysicsBody* body = cell->getPhysicsBody();
    EXPECT_EQ(body->getShapeCount(), 1u);
    EXPECT_EQ(body->getCategoryBitmask(), 0);
    EXPECT_EQ(body->getContactTestBitmask(), 0);
    EXPECT_EQ(body->getCollisionBitmask(), 0);
    EXPECT_EQ(body->getGroup(), cell->getPlayer()->getGroupId());
    // A lone cell has nobody to push.
    EXPECT_FALSE(body->isEnabled());

    // The difference is measured from the shape's radius, not from the last radius of the cell. At
    // 123 the shape is remade with 55.45, and at 130 it keeps that value because 57.01 is less
    // than 3 away.
    cell->setMass(123.0);  // radius 55.45: 5.45 away
    cell->updatePosition();
    EXPECT_FLOAT_EQ(cell->getShapeRadius(), static_cast<float>(cell->getRadius()));
    cell->setMass(130.0);  // radius 57.01: 1.56 away
    cell->updatePosition();
    EXPECT_FLOAT_EQ(cell->getShapeRadius(), static_cast<float>(CellsMath::radiusForMass(123.0)));
}

TEST_F(BallNodeCellsTest, ANewCellTakesTheLabelOfACellGoneOnceNothingElseHoldsIt) {
    EnemyPlayerNodeCells* first = w.addEnemy(10.0);
    // This reference keeps the cell alive after its player has been removed, which separates
    // leaving the world from being destroyed.
    eng::RefPtr<BallNodeCells> gone(first->getCells().front());
    eng::Label* label = gone->getNameLabel();
    // Rotation and scale are set to odd values so that the checks at the end show whether reuse
    // puts them back.
    label->setRotation(30.0f);
    label->setScale(3.0f);
    first->remove();
    // Draining releases the references the pool still holds, so the test's own pointer is what
    // keeps the cell.
    eng::AutoreleasePool::instance().drain();
    // The cell that left still has it: a new cell gets a label of its own.
    const BallNodeCells* second = w.addEnemy(10.0)->getCells().front();
    EXPECT_NE(second->getNameLabel(), label);

    gone = nullptr;
    eng::AutoreleasePool::instance().drain();
    EnemyPlayerNodeCells* third = w.addEnemy(10.0);
    const BallNodeCells* cell = third->getCells().front();
    // The address is compared to show that it is the same label. Its text, parent, order, anchor,
    // rotation and scale must all belong to the new cell and carry nothing over.
    ASSERT_EQ(cell->getNameLabel(), label);
    EXPECT_EQ(label->getParent(), cell);
    EXPECT_EQ(label->getString(), third->getName());
    EXPECT_EQ(label->getLocalZOrder(), 10);
    EXPECT_EQ(label->getAnchorPoint(), (eng::Point2{0.5f, 0.5f}));
    EXPECT_EQ(label->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(label->getScale(), BallNodeCells::getLabelScale(cell->getVisualScaleTarget() * 1.25f));
}

// The storage of a leaving cell's near lists goes to the next cell, which
// must start with nothing listed, and the leaving cell lets go of all it
// listed at once.
TEST_F(BallNodeCellsTest, ANewCellTakesTheNearListStorageOfACellGoneButNothingItListed) {
    EnemyPlayerNodeCells* first = w.addEnemy(10.0);
    EnemyPlayerNodeCells* other = w.addEnemy(10.0);
    PinNodeCells* pin = w.addPin();
    eng::RefPtr<BallNodeCells> gone(first->getCells().front());
    gone->addNearPin(pin);
    eng::RefVector<PlayerNodeCells> players;
    players.pushBack(other);
    gone->setNearPlayers(players);
    // The count is taken while the cell's list holds the pin. It has to fall by one as soon as the
    // player is removed, though the cell itself lives on through gone.
    const unsigned pinHolders = pin->referenceCount();
    first->remove();
    EXPECT_TRUE(gone->getNearPins().empty());
    EXPECT_TRUE(gone->getNearPlayers().empty());
    EXPECT_EQ(pin->referenceCount(), pinHolders - 1);

    const BallNodeCells* next = w.addEnemy(10.0)->getCells().front();
    // A cell that has listed nothing yet already has storage, which is how reuse shows from
    // outside.
    EXPECT_TRUE(next->hasNearStorage());
    EXPECT_TRUE(next->getNearPins().empty());
    EXPECT_TRUE(next->getNearPlayers().empty());
    EXPECT_TRUE(next->getNearDiamonds().empty());
}

TEST_F(BallNodeCellsTest, ANewCellShowsItsPlayerAndWaitsWithItsBodyOff) {
    EnemyPlayerNodeCells* enemy = w.addEnemy(10.0);
    const BallNodeCells* cell = enemy->getCells().front();
    EXPECT_EQ(cell->getNameLabel()->getString(), enemy->getName());
    EXPECT_FALSE(enemy->getName().empty());
    EXPECT_EQ(cell->getTag(), BallNodeCells::kCellTag);
    // The cell is a sibling of its player in the scene, not its child, so it does not move along
    // when the player node moves.
    EXPECT_EQ(cell->getParent(), w.world->getPlayersNode());
    EXPECT_EQ(enemy->getParent(), w.world->getPlayersNode());
    ASSERT_NE(cell->getPhysicsBody(), nullptr);
    EXPECT_FALSE(cell->getPhysicsBody()->isEnabled());
    EXPECT_FALSE(cell->getPhysicsBody()->isGravityEnabled());
    EXPECT_TRUE(cell->getPhysicsBody()->isDynamic());
    EXPECT_EQ(cell->getPhysicsBody()->getGroup(), enemy->getGroupId());
    EXPECT_TRUE(cell->getNearPins().empty());
    EXPECT_TRUE(cell->getNearPlayers().empty());
}

TEST_F(BallNodeCellsTest, SkinGivesTheBaseAndAnOptionalCoreTheirColours) {
    BallNodeCells* cell = cellOf(10.0, {1500.0f, 2000.0f});
    PlayerNodeCells* player = cell->getPlayer();
    Json::Value skin;
    skin["base"]["image"] = "skin002_cell_base.png";
    skin["core"]["image"] = "skin002_cell_core.png";
    player->setSkin(skin);
    player->setFillColor({200, 100, 50});
    cell->applySkin();
    ASSERT_NE(cell->getCoreSprite(), nullptr);
    EXPECT_EQ(cell->getCoreSprite()->getParent(), cell);
    EXPECT_EQ(cell->getCoreSprite()->getLocalZOrder(), 1);
    EXPECT_EQ(cell->getCoreSprite()->getColor(), (eng::RGB8{200, 100, 50}));
    // The rim is a tenth darker.
    const eng::RGB8 rim = cell->getBaseSprite()->getColor();
    // The tenth is taken from the full range of 255, so a component loses about 25.5 whatever its
    // value: 200 becomes 174, 100 becomes 74 and 50 becomes 24, give or take rounding.
    EXPECT_NEAR(rim.r, 174, 1);
    EXPECT_NEAR(rim.g, 74, 1);
    EXPECT_NEAR(rim.b, 24, 1);

    // Applying a skin without a core has to take away the sprite that the previous skin left,
    // while the base stays in place.
    skin.removeMember("core");
    player->setSkin(skin);
    cell->applySkin();
    EXPECT_EQ(cell->getCoreSprite(), nullptr);
    EXPECT_EQ(cell->getBaseSprite()->getParent(), cell);
}

TEST_F(BallNodeCellsTest, CoreWobblesInsideTheCellAndSquashesBackAndForth) {
    BallNodeCells* cell = cellOf(100.0, {1500.0f, 2000.0f});
    Json::Value skin;
    skin["base"]["image"] = "skin002_cell_base.png";
    skin["core"]["image"] = "skin002_cell_core.png";
    cell->getPlayer()->setSkin(skin);
    cell->applySkin();
    const eng::Sprite* core = cell->getCoreSprite();
    ASSERT_NE(core, nullptr);
    // The starting values lie outside the possible range, so the first step replaces both.
    float lowest = 2.0f;
    float highest = 0.0f;
    float farthest = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        cell->update(kFrame);
        const float base = cell->getBaseSprite()->getScale();
        // The reach is a fifth of the core's width at the scale the base is drawn with now, so it
        // is worked out anew as the cell shrinks.
        const float limit = core->getContentSize().width * 0.2f * base;
        farthest = std::max(farthest, core->getPosition().length() / limit);
        const float k = cell->getSquashFactor();
        lowest = std::min(lowest, k);
        highest = std::max(highest, k);
        // The width is multiplied by k and the height divided by it, hence the ratio k * k.
        EXPECT_NEAR(core->getScaleX() / core->getScaleY(), k * k, 1e-3f) << i;
    }
    // Never much beyond its reach: it may overshoot by a step before it turns.
    EXPECT_LT(farthest, 1.1f);
    // The factor swings between about 0.9 and its inverse 1.111. The narrow windows show that it
    // reaches both ends and turns there within a step.
    EXPECT_LT(lowest, 0.901f);
    EXPECT_GT(lowest, 0.897f);
    EXPECT_GT(highest, 1.111f);
    EXPECT_LT(highest, 1.1128f);
}

TEST_F(BallNodeCellsTest, RemovingACellLeavesItsPlayerAndStopsTheLastBody) {
    BallNodeCells* stayed = cellOf(100.0, {1500.0f, 2000.0f});
    PlayerNodeCells* player = stayed->getPlayer();
    stayed->split();
    eng::RefPtr<BallNodeCells> half = player->getCells().at(1);
    // A countdown of 1000 lies well inside the range in which a body may come on, so the later
    // switch-off can be told from one that never happened.
    stayed->setMergeCountdown(1000);
    stayed->enablePhysicsBodyIfPossible();
    ASSERT_TRUE(stayed->isPhysicsBodyEnabled());
    w.world->spawnBumpers(1, false);
    player->updateNearObjects();
    ASSERT_FALSE(half->getNearBumpers().empty());
    // Clears references still waiting in the pool, so that the count at the end shows what remove
    // itself let go of.
    eng::AutoreleasePool::instance().drain();

    half->remove();
    EXPECT_EQ(player->getCells().size(), 1u);
    EXPECT_FALSE(player->getCells().contains(half.get()));
    EXPECT_EQ(half->getParent(), nullptr);
    EXPECT_EQ(half->getBaseSprite()->getParent(), nullptr);
    EXPECT_TRUE(half->getNearBumpers().empty());
    // With one cell left there is no sibling to hold off, so remove also switches off the body of
    // the cell that stays.
    EXPECT_FALSE(stayed->isPhysicsBodyEnabled());
    // Only this test holds it now.
    EXPECT_EQ(half->referenceCount(), 1u);
}

TEST_F(BallNodeCellsTest, BorderZonesAreTheOuterTenthOfEachSide) {
    // The world is 3000 by 4500, so the zones are 300 wide at the sides and 450 high at top and
    // bottom. The bounds are exclusive: 299 is inside and 300 is not. The last case lies in a
    // corner and belongs to two zones at once.
    const struct {
        eng::Point2 at;
        bool left;
        bool right;
        bool bottom;
        bool top;
    } cases[] = {
        {{299.0f, 2000.0f}, true, false, false, false},  {{300.0f, 2000.0f}, false, false, false, false},
        {{2701.0f, 2000.0f}, false, true, false, false}, {{2700.0f, 2000.0f}, false, false, false, false},
        {{1500.0f, 449.0f}, false, false, true, false},  {{1500.0f, 450.0f}, false, false, false, false},
        {{1500.0f, 4051.0f}, false, false, false, true}, {{100.0f, 4400.0f}, true, false, false, true}};
    for (const auto& c : cases) {
        const BallNodeCells* cell = cellOf(10.0, c.at);
        EXPECT_EQ(cell->isNearLeftBorder(), c.left) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cell->isNearRightBorder(), c.right) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cell->isNearBottomBorder(), c.bottom) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cell->isNearTopBorder(), c.top) << c.at.x << "," << c.at.y;
    }
}

}  // namespace

namespace {

TEST(BallNodeCellsSceneTest, ANewCellsNameTakesTheDisplaysAngleAtOnce) {
    cells_test::CellsScene scene({{"auto_orientation_enabled", eng::Value(true)}});
    scene.layer->play();
    scene.hud()->orientationChanged({{"orientation", eng::Value(3)}});
    // These steps let the display finish turning, which the ASSERT on the angle confirms before
    // the labels are looked at.
    scene.step(30);
    ASSERT_EQ(scene.hud()->getRotationAngle(), 90);
    BallNodeCells* cell = scene.user()->getCells().front();
    EXPECT_FLOAT_EQ(cell->getNameLabel()->getRotation(), 90.0f);
    cell->setMass(100.0);
    cell->setDirection({1.0f, 0.0f}, true);
    scene.user()->split();
    ASSERT_EQ(scene.user()->getCells().size(), 2u);
    // No step runs between the split and this check, so the new label must get the angle when the
    // cell is made and not on a later frame.
    EXPECT_FLOAT_EQ(scene.user()->getCells().back()->getNameLabel()->getRotation(), 90.0f);
}

}  // namespace
