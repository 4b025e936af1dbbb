/*
 * Checks how a pellet is made and removed in a test world. The pellet is a node with two sprites,
 * rim and body, which hang in two separate batches and so have to be given the pellet's place,
 * size and stacking order themselves. Random looks are tested by their range over many pellets,
 * and by replaying the shared random stream from a fixed seed. The removal test counts references.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CellsWorldSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::World;

class PinNodeCellsTest : public ::testing::Test {
protected:
    CellsEnvironment env;
    World w;
};

TEST_F(PinNodeCellsTest, EachPelletDrawsItsOwnSizeTurnAndColour) {
    const eng::RGB8 palette[] = {{249, 255, 7}, {255, 7, 87},  {7, 243, 255}, {255, 200, 7},
                                 {7, 145, 255}, {7, 255, 200}, {255, 7, 243}, {127, 255, 7},
                                 {244, 7, 78},  {113, 7, 255}, {7, 52, 255},  {191, 255, 7}};
    w.world->spawnPins(400, false);
    // The start values lie outside the ranges tested below, so the first pellet replaces each of
    // them.
    float smallest = 2.0f;
    float largest = 0.0f;
    float leastTurn = 400.0f;
    float mostTurn = -1.0f;
    for (const PinNodeCells* pin : w.world->getPins()) {
        const eng::Sprite* rim = pin->getRim();
        const eng::Sprite* body = pin->getBody();
        EXPECT_EQ(body->getParent(), w.world->getPinBodyBatch());
        EXPECT_EQ(rim->getParent(), w.world->getPinRimBatch());
        EXPECT_EQ(body->getPosition(), pin->getPosition());
        EXPECT_EQ(rim->getPosition(), pin->getPosition());
        EXPECT_EQ(body->getScale(), rim->getScale());
        smallest = std::min(smallest, body->getScale());
        largest = std::max(largest, body->getScale());
        EXPECT_EQ(rim->getRotation(), std::floor(rim->getRotation()));
        leastTurn = std::min(leastTurn, rim->getRotation());
        mostTurn = std::max(mostTurn, rim->getRotation());
        EXPECT_EQ(body->getRotation(), 0.0f);
        EXPECT_NE(std::find(std::begin(palette), std::end(palette), body->getColor()), std::end(palette));
        EXPECT_EQ(rim->getColor(), eng::RGB8::white());
    }
    EXPECT_GE(smallest, 1.0f);
    // Sizes are spread over 1.0 to 1.3. With 400 even draws the chance that none falls in the
    // lowest 0.01 is about (29/30)^400, near one in a million.
    EXPECT_LT(smallest, 1.01f);
    EXPECT_LT(largest, 1.3f);
    EXPECT_GT(largest, 1.29f);
    EXPECT_GE(leastTurn, 0.0f);
    EXPECT_LE(mostTurn, 360.0f);
    EXPECT_GT(mostTurn - leastTurn, 350.0f);
}

TEST_F(PinNodeCellsTest, DrawsPlaceThenSizeThenTurnThenColour) {
    // The expected values are drawn here first, then the same seed is set again for the pellet.
    // One draw more, or two in another order, would shift what follows.
    eng::SharedRandom::seed(9);
    const double x = eng::randomReal(0.0, 1.0);
    const double y = eng::randomReal(0.0, 1.0);
    const double size = eng::randomReal(0.0, 1.0);
    const int turn = eng::randomInt(0, 360);
    const eng::RGB8 colour = GameNodeCells::getRandomColor();
    eng::SharedRandom::seed(9);
    const PinNodeCells* pin = w.addPin();
    EXPECT_EQ(pin->getPosition(),
              (eng::Point2{static_cast<float>(x * 3000.0), static_cast<float>(y * 4500.0)}));
    // The factor is the double that 1.3 - 1.0 gives. The comparison is exact, so the sum is made
    // in double and narrowed once.
    EXPECT_EQ(pin->getPinScale(), static_cast<float>(1.0 + 0.30000000000000004 * size));
    EXPECT_EQ(pin->getRim()->getRotation(), static_cast<float>(turn));
    EXPECT_EQ(pin->getBody()->getColor(), colour);
}

TEST_F(PinNodeCellsTest, PelletsMadeOneAfterTheOtherTakeConsecutiveZOrders) {
    const int serial = w.world->getPinSerial();
    const PinNodeCells* first = w.addPin();
    const PinNodeCells* second = w.addPin();
    EXPECT_EQ(first->getSerial(), serial + 1);
    EXPECT_EQ(second->getSerial(), serial + 2);
    for (const PinNodeCells* pin : {first, second}) {
        EXPECT_EQ(pin->getBody()->getLocalZOrder(), pin->getSerial());
        EXPECT_EQ(pin->getRim()->getLocalZOrder(), pin->getSerial());
    }
    EXPECT_EQ(PinNodeCells::getMass(), 1);
}

TEST_F(PinNodeCellsTest, RemovalTakesTheSpritesOutAndGivesUpTheSelfHoldOnce) {
    PinNodeCells* pin = PinNodeCells::createWithNodeGameLayer(nullptr, w.layer.get(), {100.0f, 200.0f});
    eng::RefPtr<PinNodeCells> held(pin);
    // Draining drops the reference owed to the pool, which leaves two: `held` and the pellet's
    // hold on itself.
    eng::AutoreleasePool::instance().drain();
    ASSERT_EQ(pin->referenceCount(), 2u);
    ASSERT_NE(pin->getBody()->getParent(), nullptr);
    pin->remove();
    EXPECT_EQ(pin->getBody()->getParent(), nullptr);
    EXPECT_EQ(pin->getRim()->getParent(), nullptr);
    EXPECT_EQ(pin->referenceCount(), 1u);
    // A second release here would bring the count to zero and free the pellet under `held`.
    pin->remove();
    EXPECT_EQ(pin->referenceCount(), 1u);
}

}  // namespace
