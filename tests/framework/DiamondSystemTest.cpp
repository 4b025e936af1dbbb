/*
 * Checks how a diamond system places, grows, collects, removes and reuses its diamonds. The
 * fixture writes the diamond image and fixes the random seed before a system is created, so sizes
 * and positions are repeatable. Two tests work on the system directly, without frames; the other
 * two run it in a scene, where the director's main loop advances growth and collection. Systems
 * and diamonds come from factory functions as raw pointers, so a test that needs one beyond its
 * removal holds it in a RefPtr.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Png.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "persistence/ServicesTestSupport.h"

namespace {

class DiamondSystemTest : public ::testing::Test {
protected:
    DiamondSystemTest() {
        eng::Director::getInstance()->setContentScaleFactor(2.5f);
        // A 20 x 20 unit diamond: no two closer than 20 units.
        const std::vector<std::uint8_t> pixels(50 * 50 * 4, 255);
        [[maybe_unused]] const bool written =
            eng::writePng(services.resources() + "game_diamond.png", 50, 50, pixels.data());
        eng::seedRandomSources(7);
    }
    // The body runs before the members are destroyed, so pooled objects are released while
    // services still exists.
    ~DiamondSystemTest() override { eng::AutoreleasePool::instance().drain(); }

    test_support::ServicesEnvironment services;
};

TEST_F(DiamondSystemTest, CollectedDiamondFliesThenLeavesItsSystem) {
    eng::RefPtr<DiamondSystem> system(DiamondSystem::createWithLimits(17, 900.0f, 1200.0f, 3600.0f, 4800.0f));
    system->addMultipleDiamondsRandomly(17, 1.2f);
    DiamondNode* diamond = system->getDiamonds().front();
    // Removal takes the diamond out of its system; this reference keeps it alive so that its
    // parent can still be asked for afterwards.
    eng::RefPtr<DiamondNode> keep(diamond);
    diamond->setTargetPoint(diamond->getPosition() + eng::Point2{100.0f, 0.0f});
    diamond->doRemoveAnimation();
    // The diamond is updated by hand, without a scene. It must stay in the system for twelve steps
    // of its flight and leave on the thirteenth.
    for (int step = 1; step <= 12; ++step) {
        diamond->update(1.0f / 60.0f);
        ASSERT_EQ(diamond->getParent(), system.get()) << step;
    }
    diamond->update(1.0f / 60.0f);  // 10 units left
    EXPECT_EQ(diamond->getParent(), nullptr);
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), 16);
}

TEST_F(DiamondSystemTest, CapacityAndRemoval) {
    struct Case {
        int capacity;
        int stored;
    };
    // Positive capacities below 10000 are raised to 10000. Zero, negative and larger values are
    // stored as given: -3 stays -3 and 20000 stays 20000.
    const Case cases[] = {{17, 10000}, {1, 10000}, {10000, 10000}, {0, 0}, {-3, -3}, {20000, 20000}};
    for (const auto& c : cases) {
        DiamondSystem* system = DiamondSystem::createWithLimits(c.capacity, 0.0f, 0.0f, 100.0f, 100.0f);
        EXPECT_EQ(system->getCapacity(), c.stored) << c.capacity;
    }
    DiamondSystem* system = DiamondSystem::createWithLimits(17, 900.0f, 1200.0f, 3600.0f, 4800.0f);
    system->addMultipleDiamondsRandomly(17, 1.2f);
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), 17);
    for (DiamondNode* d : system->getDiamonds()) {
        // No frame has run yet, so the new diamonds are still at the start of their growth: scale
        // 0 and fully transparent.
        EXPECT_EQ(d->getScale(), 0.0f);
        EXPECT_EQ(d->getOpacity(), 0);
        EXPECT_GE(d->getPositionX(), 900.0f);
        EXPECT_LT(d->getPositionX(), 3600.0f);
    }
    // A diamond that was never added must leave the count alone when its removal is asked for.
    DiamondNode* stranger = DiamondNode::createWithPosition({1.0f, 1.0f});
    system->removeDiamondByReference(stranger);
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), 17);
    system->getDiamonds()[3]->setTag(77);
    system->removeDiamondByTag(77);
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), 16);
    // No two diamonds overlap.
    const auto diamonds = system->getDiamonds();
    for (std::size_t i = 0; i < diamonds.size(); ++i) {
        for (std::size_t j = i + 1; j < diamonds.size(); ++j) {
            EXPECT_GT(diamonds[i]->getPosition().distance(diamonds[j]->getPosition()), 20.0f);
        }
    }
}

TEST_F(DiamondSystemTest, DiamondsGrowIntoViewInASecond) {
    eng::RefPtr<eng::Scene> scene(eng::Scene::create());
    DiamondSystem* system = DiamondSystem::createWithLimits(17, 900.0f, 1200.0f, 3600.0f, 4800.0f);
    scene->addChild(system);
    eng::Director::getInstance()->runWithScene(scene.get());
    system->addMultipleDiamondsRandomly(17, 1.2f);
    // 61 frames of 1/60 second make about 1.017 seconds, one frame more than the second that
    // growth takes, so rounding cannot leave it just short.
    for (int frame = 0; frame < 61; ++frame) eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    for (DiamondNode* d : system->getDiamonds()) {
        EXPECT_FLOAT_EQ(d->getScale(), 1.2f);
        EXPECT_EQ(d->getOpacity(), 255);
    }
    eng::Director::getInstance()->reset();
    // The scale is set again after the reset, so that the rest of the teardown finds the value the
    // fixture began with.
    eng::Director::getInstance()->setContentScaleFactor(2.5f);
}

// A diamond that left the field may be placed again, but only once nothing
// else still names it, and then it starts exactly as a new one does.
TEST_F(DiamondSystemTest, ALeftDiamondComesBackFreshOnlyWhenNobodyHoldsIt) {
    eng::RefPtr<eng::Scene> scene(eng::Scene::create());
    DiamondSystem* system = DiamondSystem::createWithLimits(17, 900.0f, 1200.0f, 3600.0f, 4800.0f);
    scene->addChild(system);
    eng::Director::getInstance()->runWithScene(scene.get());
    system->addDiamond({1000.0f, 1300.0f}, 1.2f);
    // The first diamond is grown fully before it is collected, so its scale and opacity differ
    // from those of a new one.
    for (int frame = 0; frame < 61; ++frame) eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    eng::RefPtr<DiamondNode> gone(system->getDiamonds().front());
    // Hiding it and giving it a target leaves marks that a fresh diamond must not have; the checks
    // further down look for them.
    gone->setVisible(false);
    // With its own position as the target there is no distance to fly, so a single frame is enough
    // for it to leave.
    gone->setTargetPoint(gone->getPosition());
    gone->doRemoveAnimation();
    eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    ASSERT_EQ(gone->getParent(), nullptr);

    // Still held here: a new diamond is made.
    system->addDiamond({2000.0f, 2300.0f}, 1.2f);
    EXPECT_NE(system->getDiamonds().back(), gone.get());
    // The address is kept for comparison only, because the next line gives up the last reference
    // held here.
    DiamondNode* const address = gone.get();
    gone = nullptr;
    system->addDiamond({3000.0f, 3300.0f}, 1.2f);
    DiamondNode* again = system->getDiamonds().back();
    // The same object comes back now that the test has let go of it.
    EXPECT_EQ(again, address);
    EXPECT_EQ(again->getPosition(), (eng::Point2{3000.0f, 3300.0f}));
    EXPECT_TRUE(again->isVisible());
    EXPECT_FALSE(again->isBeingCollected());
    EXPECT_EQ(again->getTargetPoint(), eng::Point2{});
    EXPECT_FLOAT_EQ(again->getScale(), 0.0f);
    EXPECT_EQ(again->getOpacity(), 0);
    // Growing a second time shows that the reused diamond starts its animation anew and is not
    // just reset to zero.
    for (int frame = 0; frame < 61; ++frame) eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(again->getScale(), 1.2f);
    EXPECT_EQ(again->getOpacity(), 255);
    // The first diamond left and came back as the third placement, so two are in the system.
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), 2);
    eng::Director::getInstance()->reset();
    eng::Director::getInstance()->setContentScaleFactor(2.5f);
}

}  // namespace
