/*
 * Checks where a bumper hangs in the scene, how its sprite bounces and how it is removed, with the
 * director's clock stepped by hand. A test calls bump(), runs frames of a chosen length and reads
 * the sprite's scale after them.
 */
#include <gtest/gtest.h>

#include "CellsWorldSupport.h"
#include "engine/scene/Sprite.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::World;

class BumperNodeCellsTest : public ::testing::Test {
protected:
    // Spawns one more bumper on each call, so a test calls it once and keeps the pointer.
    BumperNodeCells* bumper() const {
        w.world->spawnBumpers(1, false);
        return w.world->getBumpers().back();
    }
    static void advance(float seconds) { eng::Director::getInstance()->mainLoop(seconds); }

    // Declared before the world, so that the services and resources are up before World is built
    // and outlive it at teardown.
    CellsEnvironment env;
    World w;
};

TEST_F(BumperNodeCellsTest, IsMadeUnderTheBumpersNodeWithItsSprite) {
    const BumperNodeCells* b = bumper();
    EXPECT_EQ(b->getParent(), w.world->getBumpersNode());
    ASSERT_NE(b->getSprite(), nullptr);
    EXPECT_EQ(b->getSprite()->getParent(), b);
    EXPECT_EQ(b->getHitCount(), 0);
    EXPECT_EQ(BumperNodeCells::getMass(), 1);
}

TEST_F(BumperNodeCellsTest, BumpJumpsToOnePointTwoAndShrinksBackInATenthOfASecond) {
    BumperNodeCells* b = bumper();
    const eng::Sprite* sprite = b->getSprite();
    b->bump();
    // A frame of no length applies the jump without using up any of the shrink. Half of the 0.1
    // seconds then leaves 1.2 - 0.2 / 2 = 1.1, and 0.06 more passes the end.
    advance(0.0f);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.2f);
    advance(0.05f);
    EXPECT_NEAR(sprite->getScale(), 1.1f, 1e-3f);
    advance(0.06f);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
}

TEST_F(BumperNodeCellsTest, ASecondBumpStartsAgainFromOnePointTwo) {
    BumperNodeCells* b = bumper();
    const eng::Sprite* sprite = b->getSprite();
    b->bump();
    advance(0.0f);
    // One frame brings the scale to about 1.167, so a restart from 1.2 differs from a bounce that
    // carries on.
    advance(1.0f / 60.0f);
    b->bump();
    advance(0.0f);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.2f);
    for (int i = 0; i < 12; ++i) advance(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
}

TEST_F(BumperNodeCellsTest, ABumpAfterTheLastEndedBouncesTheSameWay) {
    BumperNodeCells* b = bumper();
    const eng::Sprite* sprite = b->getSprite();
    for (int bump = 0; bump < 3; ++bump) {
        b->bump();
        advance(0.0f);
        EXPECT_FLOAT_EQ(sprite->getScale(), 1.2f) << bump;
        advance(0.05f);
        EXPECT_NEAR(sprite->getScale(), 1.1f, 1e-3f) << bump;
        advance(0.06f);
        EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f) << bump;
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << bump;
    }
}

TEST_F(BumperNodeCellsTest, RemovalTakesTheSpriteAndTheBumperOut) {
    BumperNodeCells* b = bumper();
    // Keeps the bumper alive once remove() has detached it, so that both parents can still be
    // read.
    eng::RefPtr<BumperNodeCells> held(b);
    b->remove();
    EXPECT_EQ(b->getSprite()->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
}

}  // namespace
