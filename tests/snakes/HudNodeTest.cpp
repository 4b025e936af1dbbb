/*
 * Checks the snake HUD on the full scene: the leaderboard, the camera's choice of snake and the
 * boost button. A test sets up known masses through enemiesOfMass(), calls a HUD update by hand
 * and then reads labels, colours and the observed player. Whether play() has been called decides
 * much of the outcome, since the user's row, the camera and the button's visibility depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/HudNode.h"
#include "snakes/SnakeSceneSupport.h"

namespace {

using snakes_test::SnakeScene;

/// Replaces the computer snakes by ones of the given masses, in this order.
std::vector<EnemyPlayerNode*> enemiesOfMass(SnakeScene& s, const std::vector<double>& masses) {
    s.world()->removeEnemies();
    std::vector<EnemyPlayerNode*> enemies;
    for (double mass : masses) {
        s.world()->spawnEnemy(0);
        // The snake just spawned is the last in the world's list.
        EnemyPlayerNode* enemy = s.world()->getEnemies().back();
        enemy->setName("snake" + std::to_string(enemies.size()));
        // addMass() takes a change, not a total: a snake of mass 10 gets 20 more to reach 30.
        enemy->addMass(mass - enemy->getMass(), true);
        enemies.push_back(enemy);
    }
    return enemies;
}

// Empty rows are kept, so comparing the result also fixes the number of rows at ten.
std::vector<std::string> rows(const HudNode& hud) {
    std::vector<std::string> texts;
    for (const eng::Label* row : hud.getRowLabels()) texts.push_back(row->getString());
    return texts;
}

TEST(HudNodeTest, TheLeaderboardListsTheHeaviestNamesAndLeavesTheRestEmpty) {
    SnakeScene s;
    s.layer->play();
    enemiesOfMass(s, {30.0, 50.0, 20.0, 40.0, 60.0});
    s.user()->setName("me");
    s.user()->addMass(35.0 - s.user()->getMass(), true);
    s.hud()->updateLeaderboard();
    // By mass: 60, 50, 40, the user's 35, 30, 20. Six snakes leave four of the ten rows empty.
    EXPECT_EQ(rows(*s.hud()), (std::vector<std::string>{"snake4", "snake1", "snake3", "me", "snake0",
                                                        "snake2", "", "", "", ""}));
    EXPECT_EQ(s.hud()->getRowLabels().at(3)->getColor(), HudNode::kUserRowColor);
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), s.hud()->getGuiColor());
    // Playing: the camera stays on the user.
    EXPECT_EQ(s.world()->getObservedPlayer(), s.user());
}

TEST(HudNodeTest, TheUserAppearsOnlyAmongTheTenHeaviest) {
    SnakeScene s;
    s.layer->play();
    s.user()->setName("me");
    // Ten snakes of mass 100 fill the ten rows and push the lighter user off the list.
    enemiesOfMass(s, std::vector<double>(10, 100.0));
    s.hud()->updateLeaderboard();
    for (const std::string& row : rows(*s.hud())) EXPECT_NE(row, "me");

    s.user()->addMass(500.0, true);
    s.hud()->updateLeaderboard();
    EXPECT_EQ(rows(*s.hud()).front(), "me");
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), HudNode::kUserRowColor);
}

TEST(HudNodeTest, OffGameTheCameraFollowsTheHeaviestSnake) {
    SnakeScene s;
    // Without play() the user takes no row, so three computer snakes leave row 3 empty.
    const std::vector<EnemyPlayerNode*> enemies = enemiesOfMass(s, {30.0, 90.0, 20.0});
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[1]);
    EXPECT_EQ(rows(*s.hud()).at(3), "");

    // 20 + 200 = 220 now beats the 90 of the snake followed so far.
    enemies[2]->addMass(200.0, true);
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[2]);
}

TEST(HudNodeTest, TheActionButtonBoostsWhileHeldAndTheHintNamesTheDoubleTap) {
    SnakeScene s;
    s.layer->play();
    HudNode* hud = s.hud();
    EXPECT_EQ(hud->getActionTutorialLabel()->getString(), "Double tap to hyperspeed");
    const struct {
        eng::ui::TouchEventType type;
        bool boosting;
    } cases[] = {{eng::ui::TouchEventType::Began, true},
                 {eng::ui::TouchEventType::Moved, true},
                 {eng::ui::TouchEventType::Ended, false},
                 {eng::ui::TouchEventType::Began, true},
                 {eng::ui::TouchEventType::Canceled, false}};
    // The cases form one sequence: Moved must keep the boost that Began started, and the second
    // Began gives Canceled a boost to stop.
    for (const auto& c : cases) {
        hud->buttonActionHandler(hud->getActionButton(), c.type);
        EXPECT_EQ(s.user()->isHyperspeed(), c.boosting) << static_cast<int>(c.type);
    }
}

TEST(HudNodeTest, TheBoostButtonLightsUpAboveMassFifteen) {
    SnakeScene s;
    s.layer->play();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::ui::Button* button = s.hud()->getActionButton();

    // Exactly 15 still shows the unlit frame, so the limit itself is excluded; 15.5 lights it.
    s.user()->addMass(15.0 - s.user()->getMass(), true);
    s.hud()->updateActionButtonColor();
    EXPECT_TRUE(
        button->getRendererNormal()->isFrameDisplayed(frames->getSpriteFrameByName("boost_button_off.png")));

    // A colour unlike the GUI colour, so the last check proves that the update sets it again.
    button->setColor({1, 2, 3});
    s.user()->addMass(0.5, true);
    s.hud()->updateActionButtonColor();
    EXPECT_TRUE(
        button->getRendererNormal()->isFrameDisplayed(frames->getSpriteFrameByName("boost_button.png")));
    EXPECT_EQ(button->getColor(), s.hud()->getGuiColor());
}

TEST(HudNodeTest, TheActionButtonShowsWhilePlayingWithThePreferenceOn) {
    SnakeScene s;
    HudNode* hud = s.hud();
    hud->updateActionButtonVisibility();
    EXPECT_FALSE(hud->getActionButton()->isVisible());
    // play() shows the button by itself, while a changed preference takes effect here through the
    // explicit update.
    s.layer->play();
    EXPECT_TRUE(hud->getActionButton()->isVisible());
    eng::UserDefault::getInstance()->setBoolForKey("action_button_enabled", false);
    hud->updateActionButtonVisibility();
    EXPECT_FALSE(hud->getActionButton()->isVisible());
}

}  // namespace
