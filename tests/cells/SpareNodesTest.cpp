/*
 * Checks a store of removed pellets kept for reuse. A pellet may come out only when the store
 * holds the last reference to it; one still held elsewhere goes to the back of the queue. A
 * request looks at a limited number of pellets, and a full store keeps no more.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CellsWorldSupport.h"
#include "cells/SpareNodes.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::World;

class SpareNodesTest : public ::testing::Test {
protected:
    /// A removed pellet that only `held` keeps.
    PinNodeCells* removedPin() {
        PinNodeCells* pin = PinNodeCells::createWithNodeGameLayer(nullptr, w.layer.get(), {100.0f, 200.0f});
        held.emplace_back(pin);
        pin->remove();
        return pin;
    }

    CellsEnvironment env;
    World w;
    std::vector<eng::RefPtr<PinNodeCells>> held;
};

TEST_F(SpareNodesTest, GivesOutTheOldestThatNobodyElseHoldsAndSendsTheRestRound) {
    SpareNodes<PinNodeCells> spares;
    std::vector<PinNodeCells*> pins;
    for (int i = 0; i < 3; ++i) pins.push_back(removedPin());
    // Without this the pool's pending references would count as other holders and no pellet could
    // be taken.
    eng::AutoreleasePool::instance().drain();
    for (PinNodeCells* pin : pins) spares.keep(pin);
    EXPECT_EQ(spares.size(), 3u);
    // All still held elsewhere: none comes out, all stay.
    EXPECT_EQ(spares.take(), nullptr);
    EXPECT_EQ(spares.size(), 3u);

    held[1] = nullptr;
    held[2] = nullptr;
    // Pellet 0 is still held and goes to the back, so pellet 1 comes out and pellet 2 is next. The
    // store gives up its own reference, which leaves a count of 1.
    const eng::RefPtr<PinNodeCells> first = spares.take();
    EXPECT_EQ(first.get(), pins[1]);
    EXPECT_EQ(first->referenceCount(), 1u);
    EXPECT_EQ(spares.take().get(), pins[2]);
    EXPECT_EQ(spares.size(), 1u);
    EXPECT_EQ(spares.take(), nullptr);
    held[0] = nullptr;
    EXPECT_EQ(spares.take().get(), pins[0]);
    EXPECT_EQ(spares.size(), 0u);
}

TEST_F(SpareNodesTest, LooksAtAFewOnlyAndLetsPelletsGoWhenFull) {
    SpareNodes<PinNodeCells> spares;
    std::vector<PinNodeCells*> pins;
    for (std::size_t i = 0; i < SpareNodes<PinNodeCells>::kLooks + 1; ++i) pins.push_back(removedPin());
    eng::AutoreleasePool::instance().drain();
    for (PinNodeCells* pin : pins) spares.keep(pin);
    // Only the last is free, one place beyond the looks of one request.
    held.back() = nullptr;
    // This request uses up its looks on held pellets and moves them behind the free one, which the
    // next request then meets first.
    EXPECT_EQ(spares.take(), nullptr);
    EXPECT_EQ(spares.take().get(), pins.back());

    SpareNodes<PinNodeCells> full;
    PinNodeCells* extra = removedPin();
    eng::AutoreleasePool::instance().drain();
    // The same pellet may be kept repeatedly, which fills the store cheaply.
    for (std::size_t i = 0; i < SpareNodes<PinNodeCells>::kPlaces; ++i) full.keep(pins.front());
    full.keep(extra);
    EXPECT_EQ(full.size(), SpareNodes<PinNodeCells>::kPlaces);
    EXPECT_EQ(extra->referenceCount(), 1u);
}

}  // namespace
