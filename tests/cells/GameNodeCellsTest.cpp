/*
 * Drives the arena node of the cells game through spawning, zooming, collision passes, neighbour
 * searches, culling and teardown. Rule by rule tests use a small World whose layer only counts
 * game overs, while scoring, the leaderboard and the split hint need the complete scene. A
 * collision pass works from the neighbour lists as they stand, so tests place cells first, then
 * fill the lists through updateNearObjects or by hand, and only then collide. The neighbour lookup
 * is held against a plain scan of the whole world. Where a removed object is read afterwards, a
 * counted reference or a neighbour list that still names it keeps it alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "CellsSceneSupport.h"
#include "CellsWorldSupport.h"
#include "cells/CellsMath.h"
#include "engine/core/UserDefault.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "host/NotificationNames.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::kFrame;
using cells_test::listOf;
using cells_test::World;

// Gives each test a fresh arena with the user at home. Lists and masses are set straight on the
// cells, so a test decides exactly what the next pass will see.
class GameNodeCellsTest : public ::testing::Test {
protected:
    /// Every player's neighbourhood afresh.
    void refreshAll() const {
        for (EnemyPlayerNodeCells* enemy : w.world->getEnemies()) enemy->updateNearObjects();
        w.user()->updateNearObjects();
    }

    /// The user's one cell, made `mass` and put at `at`.
    BallNodeCells* userCellAt(eng::Point2 at, double mass = 10.0) const {
        BallNodeCells* cell = w.user()->getCells().front();
        // The mass is set directly, so the cell has its full radius at once, unlike a cell that
        // was just reset.
        cell->setMass(mass);
        World::place(cell, at);
        return cell;
    }

    /// The effects played since the last call.
    static std::vector<eng::RecordedPlay> played() {
        // Taking the plays also empties the record. Tests call this once before the act they
        // examine, to throw away what the set-up played.
        return eng::AudioEngine::getInstance()->takeRecordedPlays();
    }

    static int countPlayed(const std::vector<eng::RecordedPlay>& plays, const std::string& name) {
        return static_cast<int>(std::count_if(plays.begin(), plays.end(),
                                              [&](const eng::RecordedPlay& p) { return p.name == name; }));
    }

    // The environment is declared before the world, so it is built first and destroyed last; the
    // world may use it in its own destructor.
    CellsEnvironment env;
    World w;
};

TEST_F(GameNodeCellsTest, IsBuiltInDrawOrderHeldStillAndZoomedOut) {
    const eng::RefVector<eng::Node>& children = w.world->getChildren();
    ASSERT_GE(children.size(), 5u);
    // Only the last five children are compared, counted from the end, so anything the node added
    // before them does not disturb the test.
    const std::size_t n = children.size();
    EXPECT_EQ(children.at(n - 5), w.world->getPinRimBatch());
    EXPECT_EQ(children.at(n - 4), w.world->getPinBodyBatch());
    EXPECT_EQ(children.at(n - 3), w.world->getDiamondSystem());
    EXPECT_EQ(children.at(n - 2), w.world->getBumpersNode());
    EXPECT_EQ(children.at(n - 1), w.world->getPlayersNode());
    // With equal z-orders the order of the children decides what is drawn on top: pellets lie
    // lowest, then diamonds, then bumpers, and players cover them.
    for (std::size_t i = n - 5; i < n; ++i) EXPECT_EQ(children.at(i)->getLocalZOrder(), 0);
    EXPECT_EQ(w.world->getPinRimBatch()->getTag(), 13056365);
    EXPECT_EQ(w.world->getPinBodyBatch()->getTag(), 13056365);
    EXPECT_EQ(w.world->getParent(), w.layer.get());
    EXPECT_FLOAT_EQ(w.world->getScale(), 0.3f);
    EXPECT_TRUE(w.world->isStaticMode());
    // The diagonal of an arena of 3000 by 4500: the root of 9,000,000 + 20,250,000 is about
    // 5408.33.
    EXPECT_NEAR(w.world->getWorldDiagonal(), 5408.33f, 0.01f);
    EXPECT_EQ(w.world->getDiamondSystem()->getNumberOfDiamondsIntoSystem(), 4);
    EXPECT_EQ(w.user()->getParent(), w.world->getPlayersNode());
    EXPECT_FALSE(w.user()->isVisible());
    EXPECT_EQ(w.world->getFrameCounter(), 0);
}

// ---- population ---------------------------------------------------------------------

TEST_F(GameNodeCellsTest, StartingPlayersAreAFewHeavyOnesAndTheRestLight) {
    w.world->spawnStartingEnemies(30);
    const auto& enemies = w.world->getEnemies();
    ASSERT_EQ(enemies.size(), 30u);
    std::size_t heavy = 0;
    while (heavy < enemies.size() && enemies.at(heavy)->getTotalMass() >= 1010.0) ++heavy;
    // Heavy players weigh 1010 to 2010 and light ones 10 to 610. The ranges do not meet, so
    // counting from the front until the first lighter one finds the border between the groups.
    EXPECT_GE(heavy, 3u);
    EXPECT_LE(heavy, 5u);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const EnemyPlayerNodeCells* enemy = enemies.at(i);
        ASSERT_EQ(enemy->getCells().size(), 1u);
        const double mass = enemy->getTotalMass();
        // Starting masses are whole numbers.
        EXPECT_EQ(mass, std::floor(mass));
        if (i < heavy) {
            EXPECT_LE(mass, 2010.0) << i;
        } else {
            EXPECT_GE(mass, 10.0) << i;
            EXPECT_LE(mass, 610.0) << i;
        }
        const eng::Point2 at = enemy->getCells().front()->getPosition();
        EXPECT_EQ(enemy->getPosition(), at);
        // Players start a fifth of the arena away from its edges: 600 of 3000 across and 900 of
        // 4500 upwards.
        EXPECT_TRUE(at.x >= 600.0f && at.x < 2400.0f && at.y >= 900.0f && at.y < 3600.0f) << i;
    }
}

TEST_F(GameNodeCellsTest, TheNamesInUseFollowPlayersJoiningLeavingAndRenamed) {
    const auto expectGathered = [this](const char* when) {
        // The set the world keeps up to date is compared with one gathered afresh from the
        // players, after each kind of change that could put them out of step.
        const std::unordered_set<std::string> gathered = GameNodeBase::namesInUse(w.world, w.layer.get());
        EXPECT_EQ(w.world->currentNamesInUse(w.layer.get()), gathered) << when;
    };
    expectGathered("empty");
    for (int i = 0; i < 6; ++i) w.addEnemy();
    expectGathered("joined");
    // Two players of one name: the name stays while either carries it.
    EnemyPlayerNodeCells* first = w.world->getEnemies().at(0);
    EnemyPlayerNodeCells* second = w.world->getEnemies().at(1);
    // A kept set that simply dropped a name when one bearer left would now lose a name that is
    // still in use; the check after the meal catches this.
    second->setName(first->getName());
    expectGathered("renamed to a name in use");
    const EnemyPlayerNodeCells* eater = w.addEnemy(200.0, {500.0f, 500.0f});
    World::place(first->getCells().front(), {505.0f, 500.0f});
    // The list is filled by hand, so the eater knows of this one player and the pass cannot remove
    // another.
    eater->getCells().front()->setNearPlayers(listOf<PlayerNodeCells>(std::vector<PlayerNodeCells*>{first}));
    w.world->checkCollisions();
    ASSERT_FALSE(w.world->getEnemies().contains(first));
    expectGathered("one of a shared name left");
    w.user()->setName("Someone");
    expectGathered("the user renamed");
    w.world->removeEnemies();
    expectGathered("all left");
    w.addEnemy();
    expectGathered("joined again");
}

TEST_F(GameNodeCellsTest, NewPelletsAreToldToEveryCellWhenAsked) {
    EnemyPlayerNodeCells* enemy = w.addEnemy(100.0);
    enemy->getCells().front()->setDirection({1.0f, 0.0f}, true);
    // The split gives the player two cells, which shows that new pellets are told to each cell and
    // not just to the first.
    enemy->split();
    const int serial = w.world->getPinSerial();
    w.world->spawnPins(3, false);
    // The serial goes up by one for each pellet made, whether or not the cells are told.
    EXPECT_EQ(w.world->getPinSerial(), serial + 3);
    EXPECT_TRUE(enemy->getCells().front()->getNearPins().empty());
    w.world->spawnPins(2, true);
    ASSERT_EQ(w.world->getPins().size(), 5u);
    for (const PlayerNodeCells* player :
         {static_cast<PlayerNodeCells*>(enemy), static_cast<PlayerNodeCells*>(w.user())}) {
        for (const BallNodeCells* cell : player->getCells()) {
            // The three pellets spawned quietly stay unknown. The lists hold only the last two,
            // numbers 3 and 4 of the world, in the order they were made.
            ASSERT_EQ(cell->getNearPins().size(), 2u);
            EXPECT_EQ(cell->getNearPins().at(0), w.world->getPins().at(3));
            EXPECT_EQ(cell->getNearPins().at(1), w.world->getPins().at(4));
        }
    }
    for (const PinNodeCells* pin : w.world->getPins()) {
        EXPECT_TRUE(pin->getPosition().x >= 0.0f && pin->getPosition().x < 3000.0f);
        EXPECT_TRUE(pin->getPosition().y >= 0.0f && pin->getPosition().y < 4500.0f);
    }
}

TEST_F(GameNodeCellsTest, NewBumpersReplaceEveryCellsBumperListWhenAsked) {
    EnemyPlayerNodeCells* enemy = w.addEnemy(10.0);
    w.world->spawnBumpers(2, false);
    EXPECT_TRUE(enemy->getCells().front()->getNearBumpers().empty());
    w.world->spawnBumpers(1, true);
    ASSERT_EQ(w.world->getBumpers().size(), 3u);
    for (const BallNodeCells* cell : {enemy->getCells().front(), w.user()->getCells().front()}) {
        // Unlike pellets, which are added to a list one by one, bumpers come as the whole set:
        // after a quiet spawn of two and an announced one, the cells know all three.
        ASSERT_EQ(cell->getNearBumpers().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(cell->getNearBumpers().at(i), w.world->getBumpers().at(i));
    }
    for (const BumperNodeCells* bumper : w.world->getBumpers()) {
        EXPECT_EQ(bumper->getParent(), w.world->getBumpersNode());
        EXPECT_TRUE(bumper->getPositionX() >= 0.0f && bumper->getPositionX() < 3000.0f);
    }
}

TEST_F(GameNodeCellsTest, ResetClearsPelletsAndComputerPlayersButKeepsBumpersAndDiamonds) {
    w.world->spawnPins(20, false);
    w.world->spawnBumpers(6, false);
    w.world->spawnStartingEnemies(10);
    LocalPlayerNodeCells* user = w.user();
    userCellAt({1500.0f, 2000.0f}, 100.0)->setDirection({1.0f, 0.0f}, true);
    user->split();
    const std::vector<PinNodeCells*> pins = w.world->getPins().snapshot();
    // Raw pointers alone would dangle once the reset lets the pellets go. These references keep
    // them readable for the check on their sprites at the end.
    std::vector<eng::RefPtr<PinNodeCells>> heldPins(pins.begin(), pins.end());
    // One step sets the countdown for the next computer player to 90, so that the 0 after the
    // reset means something.
    w.world->update(kFrame);
    ASSERT_EQ(w.world->getEnemySpawnCountdown(), 90);
    const int diamonds = w.world->getDiamondSystem()->getNumberOfDiamondsIntoSystem();

    w.world->reset();
    EXPECT_EQ(w.world->getEnemySpawnCountdown(), 0);
    EXPECT_TRUE(w.world->getPins().empty());
    EXPECT_TRUE(w.world->getEnemies().empty());
    EXPECT_EQ(w.world->getBumpers().size(), 6u);
    EXPECT_EQ(w.world->getDiamondSystem()->getNumberOfDiamondsIntoSystem(), diamonds);
    EXPECT_EQ(user->getCells().size(), 1u);
    EXPECT_DOUBLE_EQ(user->getTotalMass(), 10.0);
    // The sprites have to leave their batches as well, or cleared pellets would still be drawn.
    for (const PinNodeCells* pin : pins) EXPECT_EQ(pin->getBody()->getParent(), nullptr);
}

// ---- camera ---------------------------------------------------------------------------

TEST_F(GameNodeCellsTest, ZoomEasesTowardsTheSpreadOfTheObservedPlayer) {
    const struct {
        double mass;  // one cell: the spread is its radius
        double target;
    } cases[] = {{0.0, 0.5}, {100.0, 0.4}, {1600.0, 0.16}};
    // The world is built holding still, as the first test shows, so this has to be switched off
    // before the zoom is tried.
    w.world->setStaticMode(false);
    w.world->updatePlayerToObserve(w.user());
    for (const auto& c : cases) {
        // Each case starts again from a cell of 10, so the radius of the case before has no
        // influence.
        BallNodeCells* cell = userCellAt({1500.0f, 2000.0f}, 10.0);
        if (c.mass == 0.0) {
            cell->reset();  // radius 0
        } else {
            cell->setMass(c.mass);
        }
        w.world->setScale(0.3f);
        w.world->updateScale();
        EXPECT_NEAR(w.world->getTargetScale(), c.target, 1e-6) << c.mass;
        // One call covers a twentieth of the way to the target: from 0.3 towards 0.4 it gives
        // 0.305, and towards 0.16 it gives 0.293.
        EXPECT_FLOAT_EQ(w.world->getScale(), static_cast<float>(0.3 + (c.target - 0.3) * 0.05)) << c.mass;
    }
    // Close enough already.
    const auto nearTarget = static_cast<float>(w.world->getTargetScale() + 0.00009);
    // At a distance of 0.00009 the scale must stay exactly as it is. Another step of a twentieth
    // would change it by a tiny but visible amount, and the exact comparison would fail.
    w.world->setScale(nearTarget);
    w.world->updateScale();
    EXPECT_EQ(w.world->getScale(), nearTarget);
}

TEST_F(GameNodeCellsTest, ObservesTheHeaviestAndTheUserOnlyWhilePlaying) {
    w.addEnemy(50.0);
    const EnemyPlayerNodeCells* heavy = w.addEnemy(80.0);
    w.addEnemy(70.0);
    // The user outweighs the computer players, 500 against 80, and still must not be chosen while
    // the game is at home.
    userCellAt({1500.0f, 2000.0f}, 500.0);
    w.world->updatePlayerToObserve();
    EXPECT_EQ(w.world->getObservedPlayer(), heavy);
    w.startPlaying();
    w.world->updatePlayerToObserve();
    EXPECT_EQ(w.world->getObservedPlayer(), w.user());
}

// ---- the frame step --------------------------------------------------------------------

TEST_F(GameNodeCellsTest, CollisionsRunOnEveryThirdFrameFromTheFirst) {
    // The limit equals the number of players present, so no newcomer can appear and eat the
    // pellets.
    w.world->setMaxEnemies(1);
    EnemyPlayerNodeCells* enemy = w.addEnemy(400.0);
    // This frame runs with the counter at 0 and leaves it at 1, so in the loop below the number of
    // a frame equals the counter it starts with.
    w.frame();
    ASSERT_EQ(w.world->getFrameCounter(), 1);
    std::vector<int> eatenAt;
    for (int frame = 1; frame <= 9; ++frame) {
        // A new pellet each time keeps the frames apart: if it is still in the world afterwards,
        // no pass ran in that frame.
        PinNodeCells* pin = w.addPin();
        // Right under the cell, wherever it went.
        World::place(enemy->getCells().front(), pin->getPosition());
        enemy->getCells().front()->addNearPin(pin);
        w.frame();
        if (!pin->isInWorld()) eatenAt.push_back(frame);
    }
    // A pass runs when the counter divides by three, so after the one at 0 the pellets go in
    // frames 3, 6 and 9.
    EXPECT_EQ(eatenAt, (std::vector<int>{3, 6, 9}));
}

// ---- collisions --------------------------------------------------------------------------

TEST_F(GameNodeCellsTest, ACellEatsAnotherPlayersCellOfLessThanAFifthLessOnceItsCentreIsInside) {
    const struct {
        double big;
        double small;
        float inside;  // how far inside the bigger radius the smaller centre lies
        bool eaten;
    } cases[] = {
        {12.0, 10.0, 1.0f, false},    // 12 is not more than 12
        {12.1, 10.0, 1.0f, true},     //
        {12.1, 10.0, -0.5f, false},   // centre just outside
        {10.9, 10.5, 1.0f, false},    // each the eater from its side, neither heavy enough
        {400.0, 300.0, 30.0f, true},  //
    };
    for (const auto& c : cases) {
        w.world->reset();
        EnemyPlayerNodeCells* big = w.addEnemy(c.big, {1000.0f, 1000.0f});
        // The smaller centre is put at a chosen depth inside the bigger circle. A mass of 400 has
        // radius 100, so 30 inside means 70 apart; a negative depth lies outside.
        const float apart = static_cast<float>(big->getCells().front()->getRadius()) - c.inside;
        EnemyPlayerNodeCells* small = w.addEnemy(c.small, {1000.0f + apart, 1000.0f});
        refreshAll();
        w.world->checkCollisions();
        // Eating needs more than 1.2 times the other mass. Against 10 the limit is 12, so 12 fails
        // and 12.1 succeeds; 10.9 against 10.5 would need more than 12.6, and 400 beats 300
        // because the limit there is 360.
        EXPECT_EQ(w.world->getEnemies().contains(small), !c.eaten)
            << c.big << " " << c.small << " " << c.inside;
        EXPECT_TRUE(w.world->getEnemies().contains(big));
        // The eater takes over the full mass, for example 12.1 + 10 = 22.1.
        EXPECT_DOUBLE_EQ(big->getTotalMass(), c.eaten ? c.big + c.small : c.big);
        if (c.eaten) {
            // The eaten player can still be read here, because the eater's list of near players
            // holds on to it.
            EXPECT_EQ(small->getParent(), nullptr);
        }
    }
}

TEST_F(GameNodeCellsTest, ACellEatenInAPassNeitherEatsNorIsEatenAgain) {
    // A (100) covers B's centre (50), B covers C's (20); A does not reach C.
    const struct {
        const char* order;
        bool bAlive;
        bool cAlive;
        double aMass;
    } cases[] = {{"ABC", false, true, 150.0}, {"CBA", false, false, 170.0}};
    for (const auto& c : cases) {
        w.world->reset();
        std::map<char, EnemyPlayerNodeCells*> players;
        // The centres are 40 and 30 apart. A has radius 50 and B about 35, so each covers the next
        // one, but C lies 70 from A. Even at 150 A reaches only about 61.
        const std::map<char, std::pair<double, float>> layout = {
            {'A', {100.0, 1000.0f}}, {'B', {50.0, 1040.0f}}, {'C', {20.0, 1070.0f}}};
        // Players act in the order they were added, so the letters of the string set the order of
        // the pass.
        for (const char* name = c.order; *name; ++name) {
            const auto& [mass, x] = layout.at(*name);
            players[*name] = w.addEnemy(mass, {x, 1000.0f});
        }
        refreshAll();
        w.world->checkCollisions();
        EXPECT_TRUE(w.world->getEnemies().contains(players['A'])) << c.order;
        EXPECT_EQ(w.world->getEnemies().contains(players['B']), c.bAlive) << c.order;
        // In the order ABC, B is eaten before its turn and C lives on. In the order CBA, B first
        // grows to 70 by eating C, and A then takes all of it: 100 + 70 = 170.
        EXPECT_EQ(w.world->getEnemies().contains(players['C']), c.cAlive) << c.order;
        EXPECT_DOUBLE_EQ(players['A']->getTotalMass(), c.aMass) << c.order;
    }
}

TEST_F(GameNodeCellsTest, OwnCellsMergeOnlyWhenTheHeavierMayMerge) {
    const struct {
        int heavierCountdown;
        int lighterCountdown;
        bool merged;
    } cases[] = {{-1, 500, true}, {5, -1, false}, {0, -10, false}, {-3, -3, true}};
    for (const auto& c : cases) {
        w.world->reset();
        EnemyPlayerNodeCells* enemy = w.addEnemy(100.0, {1000.0f, 1000.0f});
        BallNodeCells* heavier = enemy->getCells().front();
        heavier->setDirection({1.0f, 0.0f}, true);
        enemy->split();
        BallNodeCells* lighter = enemy->getCells().at(1);
        heavier->setMass(60.0);
        lighter->setMass(40.0);
        // At 30 apart the lighter centre lies inside the heavier cell, whose radius is about 39,
        // so only the countdowns can stop the merge.
        World::place(lighter, {1030.0f, 1000.0f});
        // The heavier cell's countdown alone decides, and it must be below zero: -1 merges even
        // while the other still has 500 to go, but 0 does not merge although the other is at -10.
        heavier->setMergeCountdown(c.heavierCountdown);
        lighter->setMergeCountdown(c.lighterCountdown);
        refreshAll();
        w.world->checkCollisions();
        ASSERT_TRUE(w.world->getEnemies().contains(enemy));
        if (c.merged) {
            ASSERT_EQ(enemy->getCells().size(), 1u) << c.heavierCountdown;
            // The heavier cell survives as the same object and takes up the lighter one: 60 + 40 =
            // 100.
            EXPECT_EQ(enemy->getCells().front(), heavier);
            EXPECT_DOUBLE_EQ(heavier->getMass(), 100.0);
        } else {
            EXPECT_EQ(enemy->getCells().size(), 2u) << c.heavierCountdown;
        }
    }
}

TEST_F(GameNodeCellsTest, TheUsersLastCellEndsTheGameOnlyWhilePlaying) {
    for (const bool playing : {false, true}) {
        w.world->reset();
        if (playing) w.startPlaying();
        EnemyPlayerNodeCells* enemy = w.addEnemy(100.0, {1000.0f, 1000.0f});
        BallNodeCells* cell = userCellAt({1010.0f, 1000.0f});
        // Even with the user named in the computer player's list.
        refreshAll();
        // At home the search leaves the user out. The name is therefore put in by hand below, to
        // show that the pass itself also refuses to touch a user who is not playing.
        ASSERT_EQ(enemy->getCells().front()->getNearPlayers().size(), playing ? 1u : 0u);
        if (!playing)
            enemy->getCells().front()->setNearPlayers(
                listOf<PlayerNodeCells>(std::vector<PlayerNodeCells*>{w.user()}));
        (void)played();
        w.world->checkCollisions();
        EXPECT_EQ(w.gameOvers, playing ? 1 : 0);
        EXPECT_DOUBLE_EQ(enemy->getTotalMass(), playing ? 110.0 : 100.0);
        // The cell stays, fresh, for the next game.
        ASSERT_EQ(w.user()->getCells().size(), 1u);
        // The object is kept and reset instead of being removed, so the user still has one cell
        // after losing the last one.
        EXPECT_EQ(w.user()->getCells().front(), cell);
        EXPECT_EQ(cell->getParent(), w.world->getPlayersNode());
        EXPECT_DOUBLE_EQ(cell->getMass(), 10.0);
        // A reset leaves a cell at mass 10 but radius 0 until its mass next changes. At home
        // nothing was eaten, so the radius is still the one for 10.
        EXPECT_EQ(cell->getRadius(), playing ? 0.0 : CellsMath::radiusForMass(10.0));
        const auto plays = played();
        EXPECT_EQ(countPlayed(plays, "enemy.wav"), playing ? 1 : 0);
        if (playing) {
            EXPECT_FLOAT_EQ(plays.front().volume, 1.0f);
        }
    }
}

TEST_F(GameNodeCellsTest, TheUserLosingOneOfSeveralCellsPlaysOn) {
    w.startPlaying();
    LocalPlayerNodeCells* user = w.user();
    userCellAt({1000.0f, 1000.0f}, 40.0)->setDirection({1.0f, 0.0f}, true);
    user->split();
    // The pass takes this cell away from the user, so a reference of the test's own is needed to
    // look at it afterwards.
    eng::RefPtr<BallNodeCells> lost(user->getCells().at(1));
    World::place(lost, {2000.0f, 2000.0f});
    const EnemyPlayerNodeCells* enemy = w.addEnemy(100.0, {2010.0f, 2000.0f});
    refreshAll();
    w.world->checkCollisions();
    EXPECT_EQ(w.gameOvers, 0);
    EXPECT_EQ(user->getCells().size(), 1u);
    EXPECT_FALSE(user->getCells().contains(lost.get()));
    EXPECT_EQ(lost->getParent(), nullptr);
    // The cell of 40 was halved by the split, so the eater gains 20.
    EXPECT_DOUBLE_EQ(enemy->getTotalMass(), 120.0);
}

TEST_F(GameNodeCellsTest, AComputerPlayerLosingItsLastCellLeavesTheWorld) {
    EnemyPlayerNodeCells* eater = w.addEnemy(100.0, {1000.0f, 1000.0f});
    EnemyPlayerNodeCells* eaten = w.addEnemy(20.0, {1010.0f, 1000.0f});
    // The player and its cell are held here, since the checks after the pass read both of them
    // when the world has let them go.
    eng::RefPtr<EnemyPlayerNodeCells> held(eaten);
    eng::RefPtr<BallNodeCells> cell(eaten->getCells().front());
    // The camera is put on the player about to be eaten, to show that the world also drops that
    // pointer instead of keeping it to a player who has left.
    w.world->updatePlayerToObserve(eaten);
    refreshAll();
    w.world->checkCollisions();
    EXPECT_FALSE(w.world->getEnemies().contains(eaten));
    EXPECT_EQ(w.world->getObservedPlayer(), nullptr);
    EXPECT_TRUE(eaten->getCells().empty());
    EXPECT_EQ(eaten->getParent(), nullptr);
    // The eaten cell's lists are emptied when it goes. Cells hold the players they name, so full
    // lists on both sides could keep two players alive through each other.
    EXPECT_TRUE(cell->getNearPlayers().empty());
    // The eater's list is not cleaned by the pass and names the eaten player until the next
    // search.
    EXPECT_TRUE(eater->getCells().front()->getNearPlayers().contains(eaten));
    // Releases that are still waiting in the pool would count as references, so they are carried
    // out before counting.
    eng::AutoreleasePool::instance().drain();
    // Only the eater's stale list and this test still hold it; it holds nobody.
    EXPECT_EQ(eaten->referenceCount(), 2u);
}

TEST_F(GameNodeCellsTest, APelletGoesToTheFirstCellInPassOrderAndIsReplacedAtOnce) {
    w.startPlaying();
    PinNodeCells* pin = w.addPin();
    const eng::Point2 at = pin->getPosition();
    // All three cover the pellet; none covers another's centre.
    EnemyPlayerNodeCells* first = w.addEnemy(20.0, at + eng::Point2{20.0f, 0.0f});
    EnemyPlayerNodeCells* second = w.addEnemy(20.0, at + eng::Point2{-20.0f, 0.0f});
    // A cell of 20 has a radius of about 22.4, which covers the pellet at 20 but not the other
    // computer cell at 40. The user's radius of about 15.8 covers the pellet at 14, and the
    // computer cells are about 24.4 away.
    userCellAt(at + eng::Point2{0.0f, -14.0f});
    // Pellets are eaten where the cells were at the start of the pass; nothing moves in it.
    refreshAll();
    (void)played();
    w.world->checkCollisions();
    // The pellet is worth 1 and goes to the player added first; the two others stay as they were.
    EXPECT_DOUBLE_EQ(first->getTotalMass(), 21.0);
    EXPECT_DOUBLE_EQ(second->getTotalMass(), 20.0);
    EXPECT_DOUBLE_EQ(w.user()->getTotalMass(), 10.0);
    EXPECT_FALSE(pin->isInWorld());
    EXPECT_EQ(pin->getBody()->getParent(), nullptr);
    ASSERT_EQ(w.world->getPins().size(), 1u);
    PinNodeCells* replacement = w.world->getPins().front();
    EXPECT_NE(replacement, pin);
    for (const BallNodeCells* cell : {first->getCells().front(), w.user()->getCells().front()}) {
        // The replacement is added at the end of the neighbour lists, including those of cells
        // that got nothing.
        EXPECT_EQ(cell->getNearPins().back(), replacement);
    }
    // The user's sound for a pellet stays silent, because a computer player ate it.
    EXPECT_EQ(countPlayed(played(), "point.wav"), 0);
}

TEST_F(GameNodeCellsTest, AnEatenPelletThatNobodyNamesAnyMoreComesBackAsANewOneWould) {
    w.clearDiamonds();
    PinNodeCells* pin = w.addPin();
    // Hidden sprites on the old pellet make sure that the reuse below has to show them again.
    pin->setSpritesVisible(false);
    const EnemyPlayerNodeCells* eater = w.addEnemy(20.0, pin->getPosition());
    BallNodeCells* cell = eater->getCells().front();
    cell->addNearPin(pin);
    w.world->checkCollisions();
    ASSERT_FALSE(pin->isInWorld());
    // Still named by the eater's list: the replacement is a new pellet.
    EXPECT_FALSE(w.world->getPins().contains(pin));

    // Once only the world's spares hold it (the frame's pool drained too),
    // it is the next replacement.
    cell->clearNearObjects();
    // References waiting in the pool would make the pellet look as if it were still in use, and
    // the world would then make a new one.
    eng::AutoreleasePool::instance().drain();
    PinNodeCells* next = w.world->getPins().back();
    World::place(cell, next->getPosition());
    cell->addNearPin(next);
    eng::SharedRandom::seed(21);
    // These are the draws that place a pellet, in the order the world makes them: position, size,
    // rotation, colour. The same seed set again below makes the pass draw the same values.
    const double x = eng::randomReal(0.0, 1.0);
    const double y = eng::randomReal(0.0, 1.0);
    const double size = eng::randomReal(0.0, 1.0);
    const int turn = eng::randomInt(0, 360);
    const eng::RGB8 colour = GameNodeCells::getRandomColor();
    // The draws above advanced the generator, so it has to go back to the start of the sequence
    // before the pass uses it.
    eng::SharedRandom::seed(21);
    w.world->checkCollisions();

    ASSERT_EQ(w.world->getPins().back(), pin);
    EXPECT_TRUE(pin->isInWorld());
    EXPECT_FALSE(pin->isEaten());
    EXPECT_EQ(pin->getPosition(),
              (eng::Point2{static_cast<float>(x * 3000.0), static_cast<float>(y * 4500.0)}));
    // The scale runs from 1.0 up to 1.3; a draw of 0.5, for example, gives 1.15.
    EXPECT_EQ(pin->getPinScale(), static_cast<float>(1.0 + 0.30000000000000004 * size));
    EXPECT_EQ(pin->getRim()->getRotation(), static_cast<float>(turn));
    EXPECT_EQ(pin->getBody()->getRotation(), 0.0f);
    EXPECT_EQ(pin->getBody()->getColor(), colour);
    // A reused pellet gets the newest serial although the object is old, so it counts as the
    // latest one.
    EXPECT_EQ(pin->getSerial(), w.world->getPinSerial());
    for (const eng::Sprite* sprite : {pin->getBody(), pin->getRim()}) {
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_EQ(sprite->getPosition(), pin->getPosition());
        EXPECT_EQ(sprite->getScale(), pin->getPinScale());
        // The serial doubles as the z-order, so newer pellets are drawn over older ones.
        EXPECT_EQ(sprite->getLocalZOrder(), pin->getSerial());
    }
    EXPECT_EQ(pin->getBody()->getParent(), w.world->getPinBodyBatch());
    EXPECT_EQ(pin->getRim()->getParent(), w.world->getPinRimBatch());
    EXPECT_EQ(cell->getNearPins().back(), pin);
    // Where it now lies, the neighbourhood search finds it.
    World::place(cell, pin->getPosition());
    // The search must find the pellet at its new place; a lookup that still filed it under the old
    // one would miss it.
    cell->getPlayer()->updateNearObjects();
    EXPECT_TRUE(cell->getNearPins().contains(pin));
}

TEST_F(GameNodeCellsTest, TheUserEatingAPelletHearsItWhenSoundIsOn) {
    for (const bool audio : {true, false}) {
        eng::UserDefault::getInstance()->setBoolForKey("audio_enabled", audio);
        w.startPlaying();
        PinNodeCells* pin = w.addPin();
        BallNodeCells* cell = userCellAt(pin->getPosition() + eng::Point2{3.0f, 0.0f});
        // Emptying the lists leaves this pellet as the only thing the cell can eat, so the mass
        // and the count of sounds come from it alone.
        cell->clearNearObjects();
        cell->addNearPin(pin);
        // Listed twice, as after the start of a game: eaten once.
        cell->addNearPin(pin);
        (void)played();
        w.world->checkCollisions();
        // The pellet is in the list twice but adds its 1 only once, 10 to 11: after the first time
        // it counts as eaten.
        EXPECT_DOUBLE_EQ(cell->getMass(), 11.0);
        const auto plays = played();
        ASSERT_EQ(countPlayed(plays, "point.wav"), audio ? 1 : 0);
        if (audio) {
            EXPECT_FLOAT_EQ(plays.front().volume, 0.3f);
        }
    }
}

TEST_F(GameNodeCellsTest, ACellEatenInThePassStillEatsItsPellets) {
    PinNodeCells* pin = w.addPin();
    const eng::Point2 at = pin->getPosition();
    const EnemyPlayerNodeCells* eater = w.addEnemy(100.0, at + eng::Point2{-20.0f, 0.0f});
    EnemyPlayerNodeCells* eaten = w.addEnemy(20.0, at);
    eaten->getCells().front()->addNearPin(pin);
    // Only the eater names the other player and only the victim names the pellet, so it is clear
    // who can take what.
    eater->getCells().front()->setNearPlayers(listOf<PlayerNodeCells>(std::vector<PlayerNodeCells*>{eaten}));
    w.world->checkCollisions();
    EXPECT_FALSE(w.world->getEnemies().contains(eaten));
    // The eater has 100 + 20 and nothing for the pellet. The victim ate that in its own turn,
    // after it had already been swallowed.
    EXPECT_DOUBLE_EQ(eater->getTotalMass(), 120.0);
    EXPECT_FALSE(pin->isInWorld());
}

TEST_F(GameNodeCellsTest, WithNobodyTakingPartThePassChangesNothing) {
    PinNodeCells* pin = w.addPin();
    BallNodeCells* cell = userCellAt(pin->getPosition());
    // The cell lies on the pellet and names it, and a diamond is added at the same spot, so the
    // only reason for nothing to happen is that the user is not playing.
    cell->addNearPin(pin);
    w.clearDiamonds();
    w.world->getDiamondSystem()->addDiamond(pin->getPosition(), 2.0f);
    w.world->checkCollisions();
    EXPECT_TRUE(pin->isInWorld());
    EXPECT_DOUBLE_EQ(cell->getMass(), 10.0);
    EXPECT_FALSE(w.world->getDiamondSystem()->getDiamonds().front()->isBeingCollected());
}

// ---- bumpers ------------------------------------------------------------------------------

TEST_F(GameNodeCellsTest, ABumperKicksACellAwayAndIsReplacedAfterTenFramesOfContact) {
    w.world->spawnBumpers(6, false);
    BumperNodeCells* bumper = w.world->getBumpers().at(2);
    eng::RefPtr<BumperNodeCells> held(bumper);
    EnemyPlayerNodeCells* enemy = w.addEnemy(100.0);
    BallNodeCells* cell = enemy->getCells().front();
    // The list is set by hand and holds all six bumpers, though only the chosen one is meant to be
    // touched at first.
    cell->setNearBumpers(w.world->getBumpers());
    // Touching: within the radius plus 25 x the content scale (62.5).
    const eng::Point2 offset{60.0f, 80.0f};  // 100 < 112.5
    for (int hit = 1; hit <= 10; ++hit) {
        // The cell goes back to the same spot before each hit, and its direction is set again,
        // because a hit turns both the direction and the wanted direction.
        World::place(cell, bumper->getPosition() + offset);
        cell->setDirection({1.0f, 0.0f}, true);
        const float kick = cell->getBaseSpeed().length() * 10.0f;
        w.world->checkBumperCollisions();
        // The kick points from the bumper to the cell and is added to the direction. The offset
        // (60, 80) has the unit vector (0.6, 0.8), so a kick of 20 would give (1 + 12, 16) = (13,
        // 16).
        const eng::Point2 expected = eng::Point2{1.0f, 0.0f} + offset.normalized() * kick;
        EXPECT_NEAR(cell->getBumpVelocity().x, expected.x, 1e-4f) << hit;
        EXPECT_NEAR(cell->getBumpVelocity().y, expected.y, 1e-4f) << hit;
        EXPECT_EQ(cell->getDirection(), expected.normalized()) << hit;
        EXPECT_EQ(cell->getWantedDirection(), expected.normalized()) << hit;
        EXPECT_EQ(bumper->getHitCount(), hit);
        // The tenth hit takes the bumper out of the world; up to the ninth it stays.
        EXPECT_EQ(w.world->getBumpers().contains(bumper), hit < 10) << hit;
    }
    EXPECT_EQ(bumper->getParent(), nullptr);
    ASSERT_EQ(w.world->getBumpers().size(), 6u);
    EXPECT_EQ(cell->getNearBumpers().size(), 6u);
    // The cell's list is renewed in the same pass, so the cell does not go on bouncing off a
    // bumper that has left.
    EXPECT_FALSE(cell->getNearBumpers().contains(bumper));
    // The new one is the last, and untouched.
    EXPECT_EQ(w.world->getBumpers().back()->getHitCount(), 0);

    // Not touching: left alone.
    BumperNodeCells* other = w.world->getBumpers().front();
    // At 113 the cell is just beyond the contact distance of 112.5, so neither its velocity nor
    // the hit count may change.
    World::place(cell, other->getPosition() + eng::Point2{113.0f, 0.0f});
    cell->setBumpVelocity({});
    w.world->checkBumperCollisions();
    EXPECT_EQ(cell->getBumpVelocity(), eng::Point2{});
    EXPECT_EQ(other->getHitCount(), 0);
}

TEST_F(GameNodeCellsTest, BounceSoundFadesWithDistanceFromTheScreenCentre) {
    w.world->spawnBumpers(1, false);
    BumperNodeCells* bumper = w.world->getBumpers().front();
    EnemyPlayerNodeCells* enemy = w.addEnemy(100.0);
    BallNodeCells* cell = enemy->getCells().front();
    cell->setNearBumpers(w.world->getBumpers());
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    // The sound carries for a fifth of the diagonal, about 1081.7, so a bounce at 1100 is silent.
    const float hearing = w.world->getWorldDiagonal() * 0.2f;
    ASSERT_NEAR(w.world->getWorldDiagonal(), 5408.33f, 0.01f);
    const struct {
        float fromCentre;
        bool heard;
    } cases[] = {{0.0f, true}, {540.0f, true}, {1100.0f, false}};
    // Three rounds make three hits at most, fewer than the ten that would replace the bumper held
    // here.
    for (const auto& c : cases) {
        const eng::Point2 spot = bumper->getPosition() + eng::Point2{0.0f, 100.0f};
        // Put the screen centre `fromCentre` left of the cell.
        const eng::Point2 centre = spot - eng::Point2{c.fromCentre, 0.0f};
        const float scale = w.world->getScale();
        // A world point is drawn at the node's position plus the point times the scale. Solving
        // this for the middle of the screen puts the chosen centre there.
        w.world->setPosition(eng::Point2{visible.width / 2.0f, visible.height / 2.0f} - centre * scale);
        World::place(cell, spot);
        (void)played();
        w.world->checkBumperCollisions();
        const auto plays = played();
        ASSERT_EQ(countPlayed(plays, "bounce.wav"), c.heard ? 1 : 0) << c.fromCentre;
        if (c.heard) {
            // The volume falls in a straight line from 0.4 at the centre to 0 at the hearing
            // distance: at 540 it is (1 - 540 / 1081.7) x 0.4, about 0.2.
            EXPECT_NEAR(plays.front().volume, (1.0f - c.fromCentre / hearing) * 0.4f, 1e-3f);
        }
    }
}

// ---- neighbourhoods -------------------------------------------------------------------------

TEST_F(GameNodeCellsTest, NeighbourListsNameNearPlayersOncePerNearCellInPassOrder) {
    w.world->spawnBumpers(3, false);
    w.clearDiamonds();
    DiamondSystem* diamonds = w.world->getDiamondSystem();
    const eng::Point2 c{1500.0f, 2000.0f};
    diamonds->addDiamond(c + eng::Point2{499.0f, 0.0f}, 2.0f);
    // Diamonds count as near below a distance of 500, so the one at 499 is listed and this one at
    // 501 is not.
    diamonds->addDiamond(c + eng::Point2{0.0f, 501.0f}, 2.0f);
    EnemyPlayerNodeCells* self = w.addEnemy(100.0, c);  // radius 50
    // Two cells of 100 (radius 50): one in reach (850), one not.
    EnemyPlayerNodeCells* twoCells = w.addEnemy(200.0, c + eng::Point2{-849.0f, 0.0f});
    twoCells->getCells().front()->setDirection({1.0f, 0.0f}, true);
    twoCells->split();
    // Players are near when the gap between the edges is below 750, which for two radii of 50
    // means centres below 850 apart. The first cell at 849 counts and this one at 851 does not.
    World::place(twoCells->getCells().at(1), c + eng::Point2{0.0f, -851.0f});
    EnemyPlayerNodeCells* far = w.addEnemy(100.0, c + eng::Point2{0.0f, 900.0f});
    // Three cells all in reach.
    EnemyPlayerNodeCells* threeCells = w.addEnemy(300.0, c + eng::Point2{300.0f, 0.0f});
    threeCells->getCells().front()->setDirection({0.0f, 1.0f}, true);
    threeCells->split();
    // Only the first cell splits this time, so 300 becomes 75, 150 and 75: three cells, all in
    // reach.
    threeCells->getCells().front()->split();
    ASSERT_EQ(threeCells->getCells().size(), 3u);
    userCellAt(c + eng::Point2{100.0f, 100.0f});

    for (const bool playing : {false, true}) {
        w.layer->setState(playing ? GameLayerBase::kStatePlaying : GameLayerBase::kStateHome);
        self->updateNearObjects();
        const BallNodeCells* cell = self->getCells().front();
        // A player appears once for each of its near cells, hence once and three times here. The
        // user comes last, and only while playing.
        std::vector<PlayerNodeCells*> expected = {twoCells, threeCells, threeCells, threeCells};
        if (playing) expected.push_back(w.user());
        EXPECT_EQ(cell->getNearPlayers().snapshot(), expected) << playing;
        EXPECT_FALSE(cell->getNearPlayers().contains(far));
        // Bumpers are listed whatever their distance.
        EXPECT_EQ(cell->getNearBumpers().snapshot(), w.world->getBumpers().snapshot());
        ASSERT_EQ(cell->getNearDiamonds().size(), 1u);
        EXPECT_EQ(cell->getNearDiamonds().front()->getPosition(), (c + eng::Point2{499.0f, 0.0f}));
    }
}

TEST_F(GameNodeCellsTest, NearPelletsAreThoseWithinFiveHundredFramesOfTravel) {
    w.world->spawnPins(1000, false);
    BallNodeCells* still = userCellAt({1500.0f, 2000.0f}, 100.0);
    still->setDirection({}, true);
    w.user()->updateNearObjects();
    for (const PinNodeCells* pin : still->getNearPins()) {
        // A cell without direction has no speed, so its reach shrinks to its own radius of 50; the
        // small extra allows for rounding.
        EXPECT_LT(pin->getPosition().distance(still->getPosition()), 50.0f + 0.01f);
    }

    // With a direction, the reach grows by 500 units at the pace of a cell of 10. At half that
    // pace it would be 0.5 x 500 + 50 = 300.
    still->setDirection({1.0f, 0.0f}, true);
    w.user()->updateNearObjects();
    // Its radius plus how far it gets in 500 frames at the pace of a 10-mass cell.
    const float reach = still->getSpeed().length() * 500.0f / GameNodeCells::referenceSpeed() + 50.0f;
    std::vector<PinNodeCells*> expected;
    for (PinNodeCells* pin : w.world->getPins()) {
        if (pin->getPosition().distanceSquared(still->getPosition()) < reach * reach) expected.push_back(pin);
    }
    ASSERT_GT(expected.size(), 20u);
    // The order is compared as well: the list keeps the pellets in the order the world holds them.
    EXPECT_EQ(still->getNearPins().snapshot(), expected);
}

/// The neighbour lists a scan of the whole world gives, to hold the world's
/// lookup against.
struct ScannedNeighbours {
    std::vector<PlayerNodeCells*> players;
    std::vector<PinNodeCells*> pins;
    std::vector<DiamondNode*> diamonds;
};

// Works out the neighbours of one cell the slow way, by distance to everything in the world. It
// shares no lookup with the code under test, but it must use the same limits and the same order,
// as the results are compared element by element.
ScannedNeighbours scan(const World& w, const PlayerNodeCells* player, BallNodeCells* cell) {
    // Computer players come first in their list order, and the user follows only while playing,
    // just as in a pass.
    std::vector<PlayerNodeCells*> order(w.world->getEnemies().begin(), w.world->getEnemies().end());
    if (w.layer->getState() == GameLayerBase::kStatePlaying) order.push_back(w.user());
    ScannedNeighbours near;
    const eng::Point2 c = cell->getPosition();
    const auto radius = static_cast<float>(cell->getRadius());
    for (PlayerNodeCells* other : order) {
        if (other == player) continue;
        for (const BallNodeCells* o : other->getCells()) {
            // The loop does not stop at the first near cell: a player goes in again for each
            // further one, as in the lists of the world.
            if (o->getPosition().distance(c) < static_cast<float>(o->getRadius()) + radius + 750.0f) {
                near.players.push_back(other);
            }
        }
    }
    const float reach = cell->getSpeed().length() * 500.0f / GameNodeCells::referenceSpeed() + radius;
    for (PinNodeCells* pin : w.world->getPins()) {
        // The limit itself is outside, and squared lengths are compared as in the pellet test
        // above, so that pellets close to the edge are judged the same way.
        if (pin->getPosition().distanceSquared(c) < reach * reach) near.pins.push_back(pin);
    }
    for (DiamondNode* diamond : w.world->getDiamondSystem()->getDiamonds()) {
        if (diamond->getPosition().distance(c) < 500.0f) near.diamonds.push_back(diamond);
    }
    return near;
}

TEST_F(GameNodeCellsTest, LookupGivesTheListsOfAFullScanInACrowdedWorld) {
    w.world->spawnPins(1000, false);
    w.world->spawnBumpers(6, false);
    w.world->spawnStartingEnemies(50);
    w.startPlaying();
    userCellAt({1500.0f, 2250.0f}, 300.0)->setDirection({0.0f, 1.0f}, true);
    w.user()->setTargetPoint({0.0f, 100.0f});
    // Many cells, most of them with bodies pushing their siblings about.
    for (EnemyPlayerNodeCells* enemy : w.world->getEnemies()) {
        enemy->getCells().front()->addMass(300.0, true);
        enemy->getCells().front()->setDirection({1.0f, 0.0f}, true);
        enemy->split();
        // Two splits turn each computer player into four cells; even the lightest, 10 + 300, ends
        // with cells of 77.5.
        enemy->split();
    }
    w.user()->split();
    int compared = 0;
    int mismatches = 0;
    for (int round = 0; round < 12; ++round) {
        // Right after the physics step, as when a game starts, and again
        // after a world step.
        w.frame(round < 6 ? 40 : 1);
        // Odd rounds add a world step without a physics step, so the lookup is tried both on
        // positions that physics has just moved and on freshly stepped ones.
        if (round % 2 == 1) w.world->update(kFrame);
        // The players are collected again in each round, since some may have been eaten or have
        // joined during the frames.
        std::vector<PlayerNodeCells*> players(w.world->getEnemies().begin(), w.world->getEnemies().end());
        players.push_back(w.user());
        for (PlayerNodeCells* player : players) {
            player->updateNearObjects();
            for (BallNodeCells* cell : player->getCells()) {
                const ScannedNeighbours expected = scan(w, player, cell);
                ++compared;
                const bool same = cell->getNearPlayers().snapshot() == expected.players &&
                                  cell->getNearPins().snapshot() == expected.pins &&
                                  cell->getNearDiamonds().snapshot() == expected.diamonds;
                // Mismatches are counted next to the expectations, so that a broken lookup stops
                // after a few cells instead of reporting hundreds of lists.
                mismatches += same ? 0 : 1;
                EXPECT_EQ(cell->getNearPlayers().snapshot(), expected.players) << round;
                EXPECT_EQ(cell->getNearPins().snapshot(), expected.pins) << round;
                EXPECT_EQ(cell->getNearDiamonds().snapshot(), expected.diamonds) << round;
                if (mismatches > 5) GTEST_FAIL() << "too many mismatches";
            }
        }
    }
    // A crowd that was eaten down to a few cells would make the comparison worthless.
    EXPECT_GT(compared, 500);
}

TEST_F(GameNodeCellsTest, LookupFindsHugeCellsFarOffAsAFullScanDoes) {
    w.startPlaying();
    for (int i = 0; i < 40; ++i) {
        // The small cells stand on a diagonal from (100, 200) to (2830, 4100), so they are spread
        // over the arena and not gathered in one corner.
        w.addEnemy(10.0, {100.0f + 70.0f * static_cast<float>(i), 200.0f + 100.0f * static_cast<float>(i)});
    }
    // Held: the frame below lets the huge cell eat.
    const eng::RefPtr<EnemyPlayerNodeCells> giant(w.addEnemy(10.0, {2900.0f, 4400.0f}));
    const eng::RefPtr<EnemyPlayerNodeCells> grower(w.addEnemy(10.0, {100.0f, 4400.0f}));
    const eng::RefPtr<BallNodeCells> giantCell(giant->getCells().front());
    const auto expectFullScan = [this](const char* when) {
        std::vector<PlayerNodeCells*> players(w.world->getEnemies().begin(), w.world->getEnemies().end());
        players.push_back(w.user());
        for (PlayerNodeCells* player : players) {
            player->updateNearObjects();
            for (BallNodeCells* cell : player->getCells()) {
                // Only the players are compared here, because the size of other cells changes who
                // is near but not which pellets are.
                EXPECT_EQ(cell->getNearPlayers().snapshot(), scan(w, player, cell).players) << when;
            }
        }
    };
    expectFullScan("small cells only");
    // Grown by a pass and by a direct change, both after the last resync.
    giantCell->addMass(400000.0, true);
    // The two cells now have radii of about 3162 and 1500. A search that looks only as far as
    // small cells need would miss both, although they reach far across the arena.
    grower->getCells().front()->setMass(90000.0);
    expectFullScan("two huge cells");
    // The player leaves between two frames, and the searches before the next step must already do
    // without it.
    grower->remove();
    expectFullScan("one gone before the next frame");
    w.frame();
    expectFullScan("after a frame");
    // Shrinking is the opposite case: the giant must drop out of the lists of cells it no longer
    // comes near.
    giantCell->setMass(10.0);
    expectFullScan("the other shrunk again");
}

TEST_F(GameNodeCellsTest, LookupListsNearPlayersInPassOrderWhateverTheirListOrder) {
    const eng::Point2 c{1500.0f, 2250.0f};
    EnemyPlayerNodeCells* seeker = w.addEnemy(10.0, c);
    std::vector<EnemyPlayerNodeCells*> others;
    for (int i = 0; i < 5; ++i)
        others.push_back(w.addEnemy(10.0, c + eng::Point2{40.0f * static_cast<float>(i + 1), 0.0f}));
    // Pass orders that run against the list: last listed first.
    const std::vector<int> orders{50, 40, 30, 20, 10};
    for (std::size_t i = 0; i < others.size(); ++i)
        others[i]->setPassOrder(static_cast<unsigned long long>(orders[i]));
    seeker->updateNearObjects();
    // The player listed last has the lowest pass order, 10, so it is named first. All five stand
    // within 200 of the seeker, well inside its reach.
    const std::vector<PlayerNodeCells*> expected{others[4], others[3], others[2], others[1], others[0]};
    EXPECT_EQ(seeker->getCells().front()->getNearPlayers().snapshot(), expected);
}

TEST_F(GameNodeCellsTest, SearchesSeeTheDiamondsThatCameAndWentSinceTheLastOne) {
    w.clearDiamonds();
    DiamondSystem* diamonds = w.world->getDiamondSystem();
    const EnemyPlayerNodeCells* enemy = w.addEnemy(10.0, {1500.0f, 2250.0f});
    const BallNodeCells* cell = enemy->getCells().front();
    const auto nearNow = [&] {
        // The way through the cell's own player leads to a player that may be changed, since the
        // test holds this one as const.
        enemy->getCells().front()->getPlayer()->updateNearObjects();
        return cell->getNearDiamonds().snapshot();
    };
    EXPECT_TRUE(nearNow().empty());
    diamonds->addDiamond({1600.0f, 2250.0f}, 2.0f);
    diamonds->addDiamond({1500.0f, 2350.0f}, 2.0f);
    // This is a copy, so it still names both diamonds after the first has been removed.
    const std::vector<DiamondNode*> both = diamonds->getDiamonds();
    EXPECT_EQ(nearNow(), both);
    diamonds->removeDiamondByReference(both[0]);
    EXPECT_EQ(nearNow(), std::vector<DiamondNode*>{both[1]});
    diamonds->removeDiamondByReference(both[1]);
    // One diamond goes and one comes between two searches, so their number stays the same. A
    // lookup that noticed changes by the count alone would return the old one.
    diamonds->addDiamond({1400.0f, 2250.0f}, 2.0f);
    EXPECT_EQ(nearNow(), diamonds->getDiamonds());
}

TEST_F(GameNodeCellsTest, ALaterCellOfThePassCollectsTheReplacementPlacedForAnEarlierOne) {
    w.clearDiamonds();
    DiamondSystem* diamonds = w.world->getDiamondSystem();
    const eng::Point2 first{700.0f, 1000.0f};
    diamonds->addDiamond(first, 2.0f);
    DiamondNode* touched = diamonds->getDiamonds().front();
    eng::SharedRandom::seed(5);
    // The test draws in advance where the replacement diamond will land and has the second player
    // wait at that spot.
    const float x = eng::randomReal(600.0f, 2400.0f);
    const float y = eng::randomReal(900.0f, 3600.0f);
    w.addEnemy(10.0, first);
    w.addEnemy(10.0, {x, y});
    // The seed is set again right before the pass, because the draws above and any made while
    // adding players have moved the generator on.
    eng::SharedRandom::seed(5);
    w.world->checkCollisions();
    const std::vector<DiamondNode*> now = diamonds->getDiamonds();
    // The first cell collects the old diamond, and its replacement appears under the second cell.
    // That one is collected in the same pass and gets a replacement too, which makes three.
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], touched);
    EXPECT_TRUE(touched->isBeingCollected());
    EXPECT_EQ(now[1]->getPosition(), (eng::Point2{x, y}));
    EXPECT_TRUE(now[1]->isBeingCollected());
    EXPECT_FALSE(now[2]->isBeingCollected());
}

TEST_F(GameNodeCellsTest, LookupSeesCellsThatThePhysicsMovedAfterTheLastStep) {
    // The user's cell reaches 750 + both radii: up to x = 1998.8, just short
    // of the lookup's column boundary at 2000.
    w.startPlaying();
    BallNodeCells* user = userCellAt({1133.0f, 2000.0f});
    EnemyPlayerNodeCells* enemy = w.addEnemy(800.0, {2005.0f, 2000.0f});
    enemy->getCells().front()->setDirection({1.0f, 0.0f}, true);
    enemy->split();
    // The split of 800 gives two cells of 400 with radius 100. The user's limit is therefore 1133
    // + 750 + 15.8 + 100, about 1998.8.
    BallNodeCells* nearer = enemy->getCells().at(0);
    BallNodeCells* farther = enemy->getCells().at(1);
    // Overlapping by 50, bodies on: the physics step pushes the nearer one
    // back over the boundary, into the user's reach.
    for (BallNodeCells* cell : {nearer, farther}) {
        cell->setMergeCountdown(1000);
        // Updating the position lets the cell take note of the new countdown and switch its body
        // on; physics could not push it otherwise.
        cell->updatePosition();
        ASSERT_TRUE(cell->isPhysicsBodyEnabled());
    }
    // A world step, for the lookup to know the largest cell there is now.
    w.world->update(kFrame);
    // The world step may have moved the cells, so they go back to their exact places: 150 apart
    // with radii of 100 each gives the overlap of 50.
    World::place(user, {1133.0f, 2000.0f});
    World::place(nearer, {2005.0f, 2000.0f});
    World::place(farther, {2155.0f, 2000.0f});
    eng::Director::getInstance()->mainLoop(kFrame);
    // The test depends on the push really happening. If the cell stayed beyond the user's reach,
    // its absence from the list would be correct.
    ASSERT_LT(nearer->getPositionX(), 1998.0f);

    // As the start of a game does, between two frames.
    w.world->updateNearObjectsForPlayer(w.user());
    EXPECT_EQ(user->getNearPlayers().snapshot(), scan(w, w.user(), user).players);
    EXPECT_TRUE(user->getNearPlayers().contains(enemy));
}

// ---- culling -------------------------------------------------------------------------------

TEST_F(GameNodeCellsTest, CullingShowsWhatIsOnScreenAndComputerCellsNearIt) {
    w.world->spawnPins(200, false);
    w.world->updatePlayerToObserve(w.user());
    BallNodeCells* user = userCellAt({1500.0f, 2000.0f});
    user->setDirection({}, true);  // margin 0
    w.world->setScale(0.5f);
    w.world->setPosition(-500.0f, -800.0f);
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    // A screen edge in world units is the negative position divided by the scale: 500 / 0.5 = 1000
    // for the left edge and 800 / 0.5 = 1600 for the lower one.
    const float left = 1000.0f;
    const float bottom = 1600.0f;
    const float right = (visible.width + 500.0f) / 0.5f;
    const float top = (visible.height + 800.0f) / 0.5f;
    w.world->updatePinsVisibility();
    int shown = 0;
    for (const PinNodeCells* pin : w.world->getPins()) {
        const eng::Point2 p = pin->getPosition();
        const bool inside = p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
        EXPECT_EQ(pin->areSpritesVisible(), inside);
        EXPECT_EQ(pin->getRim()->isVisible(), inside);
        shown += inside ? 1 : 0;
    }
    // At least one pellet must be on screen, or a culling that hides everything would pass.
    EXPECT_GT(shown, 0);
    for (const DiamondNode* diamond : w.world->getDiamondSystem()->getDiamonds()) {
        const eng::Point2 p = diamond->getPosition();
        EXPECT_EQ(diamond->isVisible(), p.x >= left && p.x <= right && p.y >= bottom && p.y <= top);
    }

    // Edges count as inside.
    PinNodeCells* edge = w.world->getPins().front();
    // This shifts the world until the pellet lies exactly on the lower left corner of the screen.
    w.world->setPosition(-edge->getPositionX() * 0.5f, -edge->getPositionY() * 0.5f);
    w.world->updatePinsVisibility();
    EXPECT_TRUE(edge->areSpritesVisible());

    // Computer cells show within 500 of the screen's rectangle; the user's always.
    w.world->setPosition(-500.0f, -800.0f);
    // The distance is taken from the edge of the cell. With a radius of 50 the limit is 500 + 50 =
    // 550, so a centre 549 to the left is shown and one at 551 is not.
    EnemyPlayerNodeCells* near = w.addEnemy(100.0, {left - 549.0f, 2000.0f});
    EnemyPlayerNodeCells* far = w.addEnemy(100.0, {left - 551.0f, 2000.0f});
    EnemyPlayerNodeCells* twoCells = w.addEnemy(200.0, {1200.0f, 1800.0f});
    twoCells->getCells().front()->setDirection({1.0f, 0.0f}, true);
    twoCells->split();
    // A countdown of 1000 keeps the halves in the time in which they push each other apart, so
    // bodies are expected on the shown cells below.
    for (BallNodeCells* cell : twoCells->getCells()) cell->setMergeCountdown(1000);
    World::place(user, {0.0f, 0.0f});
    w.world->updatePinsVisibility();
    EXPECT_TRUE(near->getCells().front()->isVisible());
    EXPECT_FALSE(far->getCells().front()->isVisible());
    // A cell without siblings has nothing to push against and gets no body, even when it is shown.
    EXPECT_FALSE(near->getCells().front()->isPhysicsBodyEnabled());
    for (const BallNodeCells* cell : twoCells->getCells()) {
        EXPECT_TRUE(cell->isVisible());
        EXPECT_TRUE(cell->isPhysicsBodyEnabled());
    }
    // Hidden or shown, the user's cells are the display's business.
    EXPECT_FALSE(user->isVisible());
    w.user()->show();
    w.world->updatePinsVisibility();
    EXPECT_TRUE(user->isVisible());
}

TEST_F(GameNodeCellsTest, CullingLooksFurtherAheadOfAFastPlayer) {
    w.world->spawnPins(300, false);
    w.world->updatePlayerToObserve(w.user());
    BallNodeCells* user = userCellAt({1500.0f, 2000.0f});
    user->setDirection({1.0f, 0.0f}, true);  // a 10-mass cell at full speed: margin 500
    w.world->setScale(0.5f);
    w.world->setPosition(-500.0f, -800.0f);
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    // The margin grows with the speed of the observed player, measured against a cell of 10: full
    // pace gives 500, and a standing player gives 0 as in the test before.
    const float margin = w.user()->getMaxSpeed().length() / GameNodeCells::referenceSpeed() * 500.0f;
    ASSERT_NEAR(margin, 500.0f, 1e-2f);
    w.world->updatePinsVisibility();
    for (const PinNodeCells* pin : w.world->getPins()) {
        const eng::Point2 p = pin->getPosition();
        // The margin is in world units, so it is added after the division by the scale, and on all
        // sides, not just in the direction of travel.
        const bool inside = p.x >= 1000.0f - margin && p.x <= (visible.width + 500.0f) / 0.5f + margin &&
                            p.y >= 1600.0f - margin && p.y <= (visible.height + 800.0f) / 0.5f + margin;
        EXPECT_EQ(pin->areSpritesVisible(), inside) << p.x << "," << p.y;
    }
}

TEST(GameNodeCellsSceneTest, AGameKeepsAThousandPellets) {
    cells_test::CellsScene scene;
    GameNodeCells* world = scene.world();
    ASSERT_EQ(world->getPins().size(), 1000u);
    ASSERT_EQ(world->getBumpers().size(), 6u);
    ASSERT_EQ(world->getEnemies().size(), 30u);
    // The serial counts the pellets ever made. It shows turnover that the steady number of 1000
    // would hide.
    const int serial = world->getPinSerial();
    for (int i = 0; i < 20; ++i) {
        scene.step(30);
        // The count is checked after every 30 frames, 600 in all, since each eaten pellet has to
        // be replaced at once.
        ASSERT_EQ(world->getPins().size(), 1000u) << i;
    }
    // Pellets were eaten and replaced all along.
    EXPECT_GT(world->getPinSerial(), serial + 20);
}

/// A game just started in the full scene, with the user's one cell made
/// `mass` and put on a pellet that is its only neighbour.
struct StartedGame {
    // Starting the game comes first: play gives the user its fresh cell, and the pointers taken
    // afterwards refer to that.
    explicit StartedGame(const eng::ValueMap& preferences) : scene(preferences) {
        scene.layer->play();
        pin = scene.world()->getPins().front();
        cell = scene.user()->getCells().front();
    }
    void putOnThePellet(double mass) const {
        cell->setMass(mass);
        World::place(cell, pin->getPosition() + eng::Point2{3.0f, 0.0f});
        // The lists are emptied after the move, so nothing else lying near the new place can add
        // mass or score.
        cell->clearNearObjects();
        cell->addNearPin(pin);
    }
    // The scene owns what the two pointers below refer to, so they are good only as long as this
    // object lives.
    cells_test::CellsScene scene;
    PinNodeCells* pin = nullptr;
    BallNodeCells* cell = nullptr;
};

TEST(GameNodeCellsSceneTest, TheUserScoresPelletsByOneAndCellsByTheSizeReached) {
    StartedGame game({});
    ASSERT_EQ(game.scene.layer->getState(), GameLayerBase::kStatePlaying);
    HudNodeCells* hud = game.scene.hud();
    const long long before = hud->getScore();
    game.putOnThePellet(100.0);
    EnemyPlayerNodeCells* prey = game.scene.world()->getEnemies().back();
    World::place(prey->getCells().front(), game.cell->getPosition() + eng::Point2{0.0f, 20.0f});
    // The prey weighs 30.5, so its limit of 36.6 is far below the user's 100, and the half shows
    // how the score treats fractions.
    prey->getCells().front()->setMass(30.5);
    game.cell->setNearPlayers(listOf<PlayerNodeCells>(std::vector<PlayerNodeCells*>{prey}));
    (void)eng::AudioEngine::getInstance()->takeRecordedPlays();
    game.scene.world()->checkCollisions();
    // The cell ate the other first (130.5, scoring 130), then the pellet.
    EXPECT_DOUBLE_EQ(game.cell->getMass(), 131.5);
    // Eating a cell scores the mass reached afterwards without its fraction, 130 for 130.5; the
    // pellet then adds 1.
    EXPECT_EQ(hud->getScore(), before + 130 + 1);
    const auto plays = eng::AudioEngine::getInstance()->takeRecordedPlays();
    ASSERT_EQ(plays.size(), 2u);
    // The order of the sounds confirms that cells are eaten before pellets within one pass.
    EXPECT_EQ(plays[0].name, "eat.wav");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
    EXPECT_EQ(plays[1].name, "point.wav");
}

TEST(GameNodeCellsSceneTest, AnEatenComputerPlayerLeavesTheLeaderboard) {
    cells_test::CellsScene scene;
    GameNodeCells* world = scene.world();
    EnemyPlayerNodeCells* eater = world->getEnemies().at(0);
    EnemyPlayerNodeCells* eaten = world->getEnemies().at(1);
    eaten->getCells().front()->setMass(5000.0);  // at the top of the board
    scene.hud()->updateLeaderboard();
    ASSERT_EQ(scene.hud()->getSortedPlayers().front(), eaten);
    // To eat 5000 a cell must weigh more than 6000, so 8000 is enough.
    eater->getCells().front()->setMass(8000.0);
    World::place(eaten->getCells().front(),
                 eater->getCells().front()->getPosition() + eng::Point2{10.0f, 0.0f});
    eater->getCells().front()->setNearPlayers(listOf<PlayerNodeCells>(std::vector<PlayerNodeCells*>{eaten}));
    // The pass and the board's refresh of a frame step.
    world->checkCollisions();
    scene.hud()->updateLeaderboard();
    EXPECT_FALSE(world->getEnemies().contains(eaten));
    // The board keeps its own sorted list. The eaten player led it a moment ago and must be gone
    // after the refresh.
    EXPECT_FALSE(scene.hud()->getSortedPlayers().contains(eaten));
    EXPECT_EQ(scene.hud()->getSortedPlayers().front(), eater);
}

TEST(GameNodeCellsSceneTest, SplitHintShowsWhenTheUserCouldFirstSplitByDoubleTap) {
    const struct {
        bool buttonOn;
        bool hintSeen;
        double mass;
        bool shown;
    } cases[] = {{false, false, 35.0, true},
                 {false, false, 34.0, false},
                 {true, false, 35.0, false},
                 {false, true, 35.0, false}};
    for (const auto& c : cases) {
        // Each case builds its own scene, because the preferences are handed over when the scene
        // is made.
        StartedGame game({{"action_button_enabled", eng::Value(c.buttonOn)},
                          {"splitTutorialShown", eng::Value(c.hintSeen)}});
        EXPECT_EQ(game.scene.world()->isSplitTutorialPending(), !c.hintSeen);
        game.putOnThePellet(c.mass);
        game.scene.world()->checkCollisions();
        const eng::Label* hint = game.scene.hud()->getActionTutorialLabel();
        ASSERT_NE(hint, nullptr);
        // The pellet adds 1 before the mass is judged, so 35 reaches the needed 36 and 34 stops at
        // 35. With the action button on, or the hint seen before, the mass makes no difference.
        EXPECT_EQ(hint->isVisible(), c.shown) << c.buttonOn << c.hintSeen << c.mass;
    }
}

// ---- lifetime -------------------------------------------------------------------------------

TEST(GameNodeCellsLifetimeTest, DestroyingTheWorldGivesBackPlayersThatNameEachOther) {
    // The environment is declared outside the inner block, so it is still there when the world is
    // destroyed.
    CellsEnvironment env;
    eng::RefPtr<EnemyPlayerNodeCells> a;
    eng::RefPtr<EnemyPlayerNodeCells> b;
    eng::RefPtr<LocalPlayerNodeCells> user;
    {
        // The world lives only in this block, while the three references outside survive it and
        // show what its destruction left behind.
        auto w = std::make_unique<World>();
        w->startPlaying();
        a = w->addEnemy(50.0, {1000.0f, 1000.0f});
        b = w->addEnemy(50.0, {1100.0f, 1000.0f});
        user = w->user();
        World::place(user->getCells().front(), {1000.0f, 1100.0f});
        w->frame(3);
        for (PlayerNodeCells* p :
             {static_cast<PlayerNodeCells*>(a.get()), static_cast<PlayerNodeCells*>(b.get()),
              static_cast<PlayerNodeCells*>(user.get())}) {
            p->updateNearObjects();
        }
        // Each player names the two others. These mutual references would keep all of them alive
        // for good unless the world breaks them when it goes.
        ASSERT_EQ(a->getCells().front()->getNearPlayers().size(), 2u);
        ASSERT_EQ(user->getCells().front()->getNearPlayers().size(), 2u);
    }
    eng::AutoreleasePool::instance().drain();
    // A count of 1 means that only this test still holds the player, and no list, node or pool
    // does.
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_EQ(b->referenceCount(), 1u);
    EXPECT_EQ(user->referenceCount(), 1u);
    for (PlayerNodeCells* p :
         {static_cast<PlayerNodeCells*>(a.get()), static_cast<PlayerNodeCells*>(user.get())}) {
        ASSERT_FALSE(p->getCells().empty());
        // The lists must have been emptied by the world's end, since the players themselves are
        // still alive and could not have done it by being destroyed.
        EXPECT_TRUE(p->getCells().front()->getNearPlayers().empty());
        // The player is the only holder left for its cell, so letting the player go frees the cell
        // too.
        EXPECT_EQ(p->getCells().front()->referenceCount(), 1u);
    }
}

TEST(GameNodeCellsLifetimeTest, APlayedSceneGoesAwayWhole) {
    // Built, played and ended as the application does: the sanitizer run
    // finds whatever is left over or touched after it went.
    cells_test::CellsScene scene;
    scene.layer->play();
    scene.step(120);
    ASSERT_EQ(scene.layer->getState(), GameLayerBase::kStatePlaying);
    scene.user()->split();
    // Further frames after the split make sure that the scene is taken down with several cells in
    // play. No check follows, because the teardown at the end of the test is what is being tried.
    scene.step(120);
}

}  // namespace
