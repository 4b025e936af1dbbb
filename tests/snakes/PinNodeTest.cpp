#include <gtest/gtest.h>

#include "SnakesTestSupport.h"
#include "engine/scene/Scene.h"
#include "snakes/DiamondNode.h"
#include "snakes/DiamondSystem.h"
#include "snakes/PinNode.h"

namespace {

using snakes_test::SnakesEnvironment;
using snakes_test::World;

class PinNodeTest : public ::testing::Test {
protected:
    SnakesEnvironment env;
    World w;
};

TEST_F(PinNodeTest, TypesDecideMassScaleAndCore) {
    struct Case {
        int type;
        long long mass;
        float minScale, maxScale;
        bool core;
    };
    const Case cases[] = {{1, 7, 0.3f, 0.4f, false}, {2, 12, 0.6f, 0.8f, true}, {3, 3, 0.2f, 0.3f, false}};
    for (const auto& c : cases) {
        for (int i = 0; i < 20; ++i) {
            eng::RefPtr<PinNode> pin(
                PinNode::createWithNodeGameLayer(nullptr, w.layer.get(), {5.0f, 6.0f}, c.type));
            EXPECT_EQ(pin->getMass(), c.mass);
            EXPECT_GE(pin->getPinScale(), c.minScale);
            EXPECT_LT(pin->getPinScale(), c.maxScale);
            EXPECT_EQ(pin->getCore() != nullptr, c.core);
            EXPECT_EQ(pin->getBody()->getParent(), w.world->getPinBatch());
            if (pin->getCore()) {
                EXPECT_EQ(pin->getCore()->getParent(), w.world->getPinCoreBatch());
            }
            EXPECT_EQ(pin->getOrigin(), (eng::Point2{5.0f, 6.0f}));
            pin->remove(false);
            EXPECT_EQ(pin->getBody()->getParent(), nullptr);
        }
    }
}

TEST_F(PinNodeTest, EatenPelletSlidesIntoTheMouth) {
    PinNode* pin = PinNode::createWithNodeGameLayer(nullptr, w.layer.get(), {100.0f, 100.0f}, 2);
    eng::RefPtr<PinNode> keep(pin);
    pin->setTargetPoint({140.0f, 100.0f});
    pin->remove(true);
    EXPECT_TRUE(pin->isBeingEaten());
    for (int step = 1; step <= 7; ++step) {
        pin->update(1.0f / 60.0f);
        EXPECT_NEAR(pin->getPositionX(), 100.0f + 5.0f * static_cast<float>(step), 1e-3f);
        EXPECT_EQ(pin->getBody()->getPosition(), pin->getPosition());
        EXPECT_EQ(pin->getCore()->getPosition(), pin->getPosition());
        ASSERT_NE(pin->getBody()->getParent(), nullptr) << step;
    }
    pin->update(1.0f / 60.0f);  // 5 units left: gone
    EXPECT_EQ(pin->getBody()->getParent(), nullptr);
    EXPECT_EQ(pin->getCore()->getParent(), nullptr);
}

TEST_F(PinNodeTest, CollectedDiamondFliesThenLeavesItsSystem) {
    DiamondSystem* system = w.world->getDiamondSystem();
    DiamondNode* diamond = system->getDiamonds().front();
    eng::RefPtr<DiamondNode> keep(diamond);
    diamond->setTargetPoint(diamond->getPosition() + eng::Point2{100.0f, 0.0f});
    diamond->doRemoveAnimation();
    for (int step = 1; step <= 12; ++step) {
        diamond->update(1.0f / 60.0f);
        ASSERT_EQ(diamond->getParent(), system) << step;
    }
    diamond->update(1.0f / 60.0f);  // 10 units left
    EXPECT_EQ(diamond->getParent(), nullptr);
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), 16);
}

TEST_F(PinNodeTest, DiamondSystemCapacityAndRemoval) {
    struct Case {
        int capacity;
        int stored;
    };
    const Case cases[] = {{17, 10000}, {1, 10000}, {10000, 10000}, {0, 0}, {-3, -3}, {20000, 20000}};
    for (const auto& c : cases) {
        DiamondSystem* system = DiamondSystem::createWithLimits(c.capacity, 0.0f, 0.0f, 100.0f, 100.0f);
        EXPECT_EQ(system->getCapacity(), c.stored) << c.capacity;
    }
    DiamondSystem* system = DiamondSystem::createWithLimits(17, 900.0f, 1200.0f, 3600.0f, 4800.0f);
    system->addMultipleDiamondsRandomly(17, 1.2f);
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), 17);
    for (DiamondNode* d : system->getDiamonds()) {
        EXPECT_EQ(d->getScale(), 0.0f);
        EXPECT_EQ(d->getOpacity(), 0);
        EXPECT_GE(d->getPositionX(), 900.0f);
        EXPECT_LT(d->getPositionX(), 3600.0f);
    }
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

TEST_F(PinNodeTest, DiamondsGrowIntoViewInASecond) {
    eng::RefPtr<eng::Scene> scene(eng::Scene::create());
    DiamondSystem* system = DiamondSystem::createWithLimits(17, 900.0f, 1200.0f, 3600.0f, 4800.0f);
    scene->addChild(system);
    eng::Director::getInstance()->runWithScene(scene.get());
    system->addMultipleDiamondsRandomly(17, 1.2f);
    for (int frame = 0; frame < 61; ++frame) eng::Director::getInstance()->mainLoop(1.0f / 60.0f);
    for (DiamondNode* d : system->getDiamonds()) {
        EXPECT_FLOAT_EQ(d->getScale(), 1.2f);
        EXPECT_EQ(d->getOpacity(), 255);
    }
    eng::Director::getInstance()->reset();
    eng::Director::getInstance()->setContentScaleFactor(2.5f);
}

}  // namespace
