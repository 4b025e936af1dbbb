// The snakes' name tags: one for each snake taking part, under its head, the
// same size on screen at any zoom, gone with its snake.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SnakesTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "snakes/SnakeNameTags.h"

namespace {

using snakes_test::layOut;
using snakes_test::SnakesEnvironment;
using snakes_test::World;

/// The tags' texts with their labels.
std::map<std::string, const eng::Label*> tagsOf(const SnakeNameTags& tags) {
    std::map<std::string, const eng::Label*> byName;
    for (const eng::Node* child : tags.getChildren()) {
        const auto* label = dynamic_cast<const eng::Label*>(child);
        if (label) byName[label->getString()] = label;
    }
    return byName;
}

TEST(SnakeNameTagsTest, EverySnakeTakingPartCarriesItsNameUnderItsHead) {
    SnakesEnvironment env;
    World w;
    EnemyPlayerNode* a = w.addEnemy();
    EnemyPlayerNode* b = w.addEnemy(400.0);
    a->setName("Ann");
    b->setName("Bob");
    w.user()->setName("me");
    layOut(a, {1000.0f, 1000.0f}, {1.0f, 0.0f});
    layOut(b, {2000.0f, 3000.0f}, {0.0f, 1.0f});
    SnakeNameTags* tags = w.world->getNameTags();
    ASSERT_NE(tags, nullptr);

    // Off a game the user's snake is not there, nor its tag.
    tags->refresh({a, b}, 0.5f);
    auto byName = tagsOf(*tags);
    ASSERT_EQ(byName.size(), 2u);
    for (const EnemyPlayerNode* snake : {a, b}) {
        const eng::Label* tag = byName.at(snake->getName());
        const eng::Point2 head = snake->getHead()->getPosition();
        EXPECT_FLOAT_EQ(tag->getPositionX(), head.x);
        EXPECT_LT(tag->getPositionY(), head.y - static_cast<float>(snake->getRadius()));
        // A zoom of 0.5 is undone: the name keeps its size on screen.
        EXPECT_FLOAT_EQ(tag->getScale() * 0.5f, SnakeNameTags::kScreenScale);
    }

    // A game: the user's tag joins; a snake gone takes its tag along.
    w.startPlaying();
    tags->refresh({b, w.user()}, 1.0f);
    byName = tagsOf(*tags);
    EXPECT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName.count("Ann"), 0u);
    EXPECT_EQ(byName.count("me"), 1u);
    EXPECT_FLOAT_EQ(byName.at("Bob")->getScale(), SnakeNameTags::kScreenScale);
    EXPECT_EQ(tags->countTags(), 2u);

    // The world keeps them current as it steps.
    w.world->update(1.0f / 60.0f);
    EXPECT_EQ(tags->countTags(), w.world->getEnemies().size() + 1);
}

TEST(SnakeNameTagsTest, ASnakeArrivingWhereOneLeftInMemoryGetsATagOfItsOwn) {
    SnakesEnvironment env;
    World w;
    w.addEnemy()->setName("Ann");
    w.addEnemy()->setName("Cid");
    SnakeNameTags* tags = w.world->getNameTags();
    ASSERT_NE(tags, nullptr);
    tags->refresh({w.world->getEnemies().begin(), w.world->getEnemies().end()}, 1.0f);
    // The labels of the snakes that leave stay held, so that no newcomer's
    // label can be made where one of them was.
    std::vector<eng::RefPtr<eng::Node>> leftLabels;
    for (eng::Node* child : tags->getChildren()) leftLabels.emplace_back(child);
    ASSERT_EQ(leftLabels.size(), 2u);

    // Both leave before the next refresh; the allocator may give their
    // memory to the two that arrive (glibc's does, a sanitizer's does not).
    w.world->removeEnemies();
    eng::AutoreleasePool::instance().drain();
    w.addEnemy()->setName("Bea");
    w.addEnemy()->setName("Dan");
    tags->refresh({w.world->getEnemies().begin(), w.world->getEnemies().end()}, 1.0f);

    std::vector<std::string> order;
    for (const eng::Node* child : tags->getChildren()) {
        const auto* label = dynamic_cast<const eng::Label*>(child);
        ASSERT_NE(label, nullptr);
        order.push_back(label->getString());
        for (const auto& left : leftLabels) EXPECT_NE(label, left.get()) << label->getString();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Bea", "Dan"}));
}

}  // namespace
