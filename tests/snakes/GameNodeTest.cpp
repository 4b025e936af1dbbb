/*
 * Checks a snake world by calling its steps directly and reading the results back. A fresh
 * environment and world are built for each test, and snakes are added with a given mass or laid
 * out by hand, so that the test decides who is heaviest or who collides. Camera tests depend on
 * order: a snake to observe is chosen first, then the scale or position is updated from it.
 * Playing state matters too, since the user is left out of the choice of the heaviest until play
 * starts.
 */
#include <gtest/gtest.h>

#include "SnakesTestSupport.h"
#include "framework/DiamondSystem.h"
#include "snakes/GameNode.h"

namespace {

using snakes_test::SnakesEnvironment;
using snakes_test::World;

constexpr float kDt = 1.0f / 60.0f;

class GameNodeTest : public ::testing::Test {
protected:
    // Declared before the world because members are built in this order and destroyed in reverse,
    // so the environment is there for the whole life of the world.
    SnakesEnvironment env;
    World w;
};

TEST_F(GameNodeTest, CreationBuildsTheArena) {
    GameNode* world = w.world.get();
    EXPECT_EQ(world->getWorldWidth(), 4500.0f);
    EXPECT_EQ(world->getWorldHeight(), 6000.0f);
    EXPECT_EQ(world->getScale(), 0.3f);
    EXPECT_TRUE(world->isStaticCamera());
    EXPECT_EQ(world->getDiamondSystem()->getNumberOfDiamondsIntoSystem(), 17);
    EXPECT_EQ(world->getLocalPlayer()->getName(), "You");
    EXPECT_EQ(world->getLocalPlayer()->eng::Node::getName(), "player");
    EXPECT_FALSE(world->getLocalPlayer()->isVisible());
    EXPECT_TRUE(world->isHyperspeedTutorialPending());
    EXPECT_EQ(w.layer->getGameNode(), world);
    // Pellet bodies, pellet cores, snakes' logic, diamonds, then segments on top.
    const auto& children = world->getChildren();
    const auto indexOf = [&](const eng::Node* n) { return children.indexOf(n); };
    EXPECT_LT(indexOf(world->getPinBatch()), indexOf(world->getPinCoreBatch()));
    EXPECT_LT(indexOf(world->getPinCoreBatch()), indexOf(world->getDiamondSystem()));
    EXPECT_LT(indexOf(world->getDiamondSystem()), indexOf(world->getSnakeBatch()));
}

TEST_F(GameNodeTest, StartingSnakesOnlyOnce) {
    GameNode* world = w.world.get();
    world->spawnStartingEnemiesIfNeeded(20);
    ASSERT_EQ(world->getEnemies().size(), 20u);
    int big = 0;
    for (EnemyPlayerNode* enemy : world->getEnemies()) {
        // A mass of exactly 510 counts as big here, so the two ranges meet without overlap: 20 up
        // to 510, then 510 up to 5010.
        if (enemy->getMass() >= 510.0) {
            ++big;
            EXPECT_LT(enemy->getMass(), 5010.0);
        } else {
            EXPECT_GE(enemy->getMass(), 20.0);
            EXPECT_LE(enemy->getMass(), 510.0);
        }
    }
    EXPECT_GE(big, 3);
    EXPECT_LE(big, 5);

    world->reset();
    EXPECT_TRUE(world->getEnemies().empty());
    // The same call that gave 20 snakes adds none now, because a reset does not bring back the
    // right to a starting crowd.
    world->spawnStartingEnemiesIfNeeded(20);
    EXPECT_TRUE(world->getEnemies().empty());
}

TEST_F(GameNodeTest, SpectatingEasesTowardsTheFloorZoom) {
    GameNode* world = w.world.get();
    EnemyPlayerNode* small = w.addEnemy();
    world->updatePlayerToObserve(small);
    world->setStaticCamera(false);
    world->updateScale();
    EXPECT_DOUBLE_EQ(world->getTargetZoom(), 0.16);
    // One update covers a twentieth of the way to the target: from 0.3 towards 0.16 that is 0.3 -
    // 0.14 * 0.05 = 0.293.
    EXPECT_FLOAT_EQ(world->getScale(), static_cast<float>(0.3 + (0.16 - 0.3) * 0.05));

    // While playing, the user's radius decides.
    w.startPlaying();
    world->updatePlayerToObserve(w.user());
    world->updateScale();
    // At radius 15.05 the target is 0.5 * (1 - 0.0602) = 0.4699, well above the 0.16 used for the
    // spectated snake.
    EXPECT_NEAR(world->getTargetZoom(), 0.5 * (1 - 0.004 * 15.05), 1e-12);
}

TEST_F(GameNodeTest, ObservesTheHeaviestAndKeepsStillWithoutOne) {
    GameNode* world = w.world.get();
    world->updatePlayerToObserve();
    EXPECT_EQ(world->getObservedPlayer(), nullptr);

    w.addEnemy(50.0);
    EnemyPlayerNode* heavy = w.addEnemy(900.0);
    w.addEnemy(300.0);
    world->updatePlayerToObserve();
    EXPECT_EQ(world->getObservedPlayer(), heavy);

    // The user counts only while playing.
    w.user()->setMass(5000.0);
    world->updatePlayerToObserve();
    EXPECT_EQ(world->getObservedPlayer(), heavy);
    w.startPlaying();
    world->updatePlayerToObserve();
    EXPECT_EQ(world->getObservedPlayer(), w.user());
}

TEST_F(GameNodeTest, ObservedSnakeDyingLeavesTheCameraWhereItIs) {
    GameNode* world = w.world.get();
    EnemyPlayerNode* victim = w.addEnemy(100.0);
    EnemyPlayerNode* killer = w.addEnemy(100.0);
    world->setStaticCamera(false);
    world->updatePlayerToObserve(victim);
    snakes_test::layOut(killer, {2000.0f, 3000.0f}, {0.0f, 1.0f});
    snakes_test::layOut(victim, {2000.0f, 2980.0f}, {1.0f, 0.0f});  // head on the killer's body
    // No world step has run since the snakes were laid out, so the victim's near objects are
    // refreshed by hand before collisions are checked.
    world->updateNearObjectsForPlayer(victim);
    world->checkCollisions();
    EXPECT_EQ(world->getObservedPlayer(), nullptr);
    const eng::Point2 before = world->getPosition();
    world->update(kDt);
    EXPECT_EQ(world->getPosition(), before);
}

TEST_F(GameNodeTest, TotalMassCountsEnemiesAndPelletsButNotTheUser) {
    GameNode* world = w.world.get();
    w.addEnemy(100.0);
    w.addEnemy(250.5);
    world->spawnPins(10, false);
    // A mass this large would push the sum far past the tolerance if the user were counted.
    w.user()->setMass(777.0);
    world->setGameOverHandler([] {});
    world->update(kDt);
    // The step also spawned a third snake of mass 10 and maybe moved food;
    // the sum is taken after everything else.
    double expected = 0.0;
    for (EnemyPlayerNode* e : world->getEnemies()) expected += e->getMass();
    for (PinNode* p : world->getPins()) expected += static_cast<double>(p->getMass());
    EXPECT_NEAR(world->getTotalMass(), expected, 1e-2);
}

TEST_F(GameNodeTest, ResetEmptiesTheFieldButKeepsDiamondsAndCounters) {
    GameNode* world = w.world.get();
    world->spawnPins(100, false);
    w.addEnemy();
    for (int i = 0; i < 5; ++i) world->update(kDt);
    // Read after five steps, so a reset that set the counter back would show as a difference.
    const int frames = world->getFrameCounter();
    world->reset();
    EXPECT_TRUE(world->getPins().empty());
    EXPECT_TRUE(world->getDroppedPins().empty());
    EXPECT_TRUE(world->getEnemies().empty());
    EXPECT_EQ(world->getEnemySpawnCountdown(), 0);
    EXPECT_EQ(world->getFrameCounter(), frames);
    EXPECT_EQ(world->getDiamondSystem()->getNumberOfDiamondsIntoSystem(), 17);
    EXPECT_EQ(world->getPinBatch()->getChildrenCount(), 0u);
    EXPECT_EQ(w.user()->getBallsCount(), 8);
}

}  // namespace
