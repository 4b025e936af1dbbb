/*
 * Checks the on-screen display against a full scene: the leaderboard, the choice of the snake to
 * follow, the minimap and the boost button. The leaderboard and camera tests set the masses of the
 * computer snakes, refresh the leaderboard by hand and then read labels, marks or the observed
 * player. That refresh also picks whom the camera follows, so it has to come after a change of
 * mass and before the check. Whether the scene is playing, spectating or neither decides which of
 * these results apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "framework/Minimap.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/HudNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/SnakeSceneSupport.h"

namespace {

using snakes_test::SnakeScene;

/// Replaces the computer snakes by ones of the given masses, in this order.
std::vector<EnemyPlayerNode*> enemiesOfMass(SnakeScene& s, const std::vector<double>& masses) {
    // Clearing first leaves the caller's list as the whole field, so ranks depend on the given
    // masses alone.
    s.world()->removeEnemies();
    std::vector<EnemyPlayerNode*> enemies;
    for (double mass : masses) {
        s.world()->spawnEnemy(0);
        EnemyPlayerNode* enemy = s.world()->getEnemies().back();
        enemy->setName("snake" + std::to_string(enemies.size()));
        // addMass takes a difference, so subtracting the present mass lands on the asked value
        // whatever the snake spawned with.
        enemy->addMass(mass - enemy->getMass(), true);
        enemies.push_back(enemy);
    }
    return enemies;
}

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
    // 35 falls between 40 and 30, which puts the user fourth: index 3 in the labels, rank 4 in the
    // rows shown.
    s.user()->addMass(35.0 - s.user()->getMass(), true);
    s.hud()->updateLeaderboard();
    EXPECT_EQ(rows(*s.hud()), (std::vector<std::string>{"snake4", "snake1", "snake3", "me", "snake0",
                                                        "snake2", "", "", "", ""}));
    EXPECT_EQ(s.hud()->getRowLabels().at(3)->getColor(), HudNode::kUserRowColor);
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), s.hud()->getGuiColor());
    // Each row carries its mass as the score, in the dump's rows as on screen.
    EXPECT_EQ(s.hud()->getRowScoreLabels().at(0)->getString(), "60");
    EXPECT_EQ(s.hud()->getRowScoreLabels().at(3)->getString(), "35");
    EXPECT_EQ(s.hud()->getRowScoreLabels().at(6)->getString(), "");
    const auto& shown = s.hud()->getLeaderboardRowsShown();
    // Five snakes and the user make six entries; the empty labels that fill up the ten have none
    // here.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[3].rank, 4);
    EXPECT_EQ(shown[3].name, "me");
    EXPECT_EQ(shown[3].score, 35);
    EXPECT_TRUE(shown[3].self);
    EXPECT_FALSE(s.hud()->getOwnRankRow()->isVisible());  // the user is among the ten
    // Playing: the camera stays on the user.
    EXPECT_EQ(s.world()->getObservedPlayer(), s.user());
}

TEST(HudNodeTest, TheUserAppearsOnlyAmongTheTenHeaviest) {
    SnakeScene s;
    s.layer->play();
    s.user()->setName("me");
    // Ten snakes of 100 fill the board, so the lighter user comes eleventh.
    enemiesOfMass(s, std::vector<double>(10, 100.0));
    s.hud()->updateLeaderboard();
    for (const std::string& row : rows(*s.hud())) EXPECT_NE(row, "me");
    // Below the ten, a row of its own gives the user's place.
    EXPECT_TRUE(s.hud()->getOwnRankRow()->isVisible());
    const auto& shown = s.hud()->getLeaderboardRowsShown();
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown.back().rank, 11);
    EXPECT_EQ(shown.back().name, "me");
    EXPECT_TRUE(shown.back().self);

    s.user()->addMass(500.0, true);
    s.hud()->updateLeaderboard();
    EXPECT_EQ(rows(*s.hud()).front(), "me");
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), HudNode::kUserRowColor);
    EXPECT_FALSE(s.hud()->getOwnRankRow()->isVisible());
}

TEST(HudNodeTest, SpectatingFollowsTheNextOfTheHeaviestAndSaysWhom) {
    SnakeScene s;
    // By weight the order is snake1 (90), snake0 (30), snake2 (20), which differs from the spawn
    // order, so following by list position would show.
    const std::vector<EnemyPlayerNode*> enemies = enemiesOfMass(s, {30.0, 90.0, 20.0});
    s.hud()->updateLeaderboard();
    EXPECT_FALSE(s.hud()->getSpectatingTarget().has_value());  // only while spectating
    s.layer->spectate();
    s.hud()->updateLeaderboard();
    struct Step {
        int step;
        const EnemyPlayerNode* followed;
        const char* name;
        long long score;
    };
    // Heaviest first, then down the list and round; back goes up.
    for (const Step& c : {Step{0, enemies[1], "snake1", 90}, Step{1, enemies[0], "snake0", 30},
                          Step{1, enemies[2], "snake2", 20}, Step{1, enemies[1], "snake1", 90},
                          Step{-1, enemies[2], "snake2", 20}}) {
        // Step 0 checks the snake picked by the refresh itself. From there the place goes 0, 1, 2,
        // wraps to 0, and -1 wraps back to 2.
        if (c.step != 0) s.hud()->spectateNext(c.step);
        EXPECT_EQ(s.world()->getObservedPlayer(), c.followed) << c.name;
        const auto target = s.hud()->getSpectatingTarget();
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->name, c.name);
        EXPECT_EQ(target->score, c.score);
        EXPECT_TRUE(s.hud()->getSpectateCard()->isVisible());
        // The minimap rings the followed snake, in its colour.
        const eng::RoundedRect* ring = s.hud()->getMinimap()->getUserMark();
        EXPECT_TRUE(ring->isVisible());
        EXPECT_EQ(ring->getFill().r, c.followed->getColor().r) << c.name;
        EXPECT_EQ(ring->getFill().g, c.followed->getColor().g) << c.name;
    }
    // The followed snake stays followed when the order changes...
    enemies[0]->addMass(500.0, true);
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[2]);
    // ...and when it leaves the world the heaviest takes over.
    s.world()->removeEnemies();
    s.hud()->updateLeaderboard();
    // No snake is left to take over here, so the target is empty. The pointers in the local list
    // are not used after the removal.
    EXPECT_FALSE(s.hud()->getSpectatingTarget().has_value());
}

TEST(HudNodeTest, TheMinimapMarksTheHeaviestFewAndTheUser) {
    SnakeScene s;
    s.layer->play();
    enemiesOfMass(s, std::vector<double>(8, 100.0));
    s.hud()->updateLeaderboard();
    const Minimap* minimap = s.hud()->getMinimap();
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->countShownMarks(), Minimap::kMarkedPlayers);
    EXPECT_TRUE(minimap->getUserMark()->isVisible());
    // The map has the world's shape.
    const eng::Rect map = minimap->getMapRect();
    EXPECT_FLOAT_EQ(map.size.height / map.size.width,
                    s.world()->getWorldHeight() / s.world()->getWorldWidth());
    // The user's mark sits where the head is, to scale.
    const eng::Point2 head = s.user()->getHead()->getPosition();
    // The mark's position is its corner, so half its size is added to get the centre that is
    // compared with the head.
    const eng::Point2 mark = minimap->getUserMark()->getPosition() +
                             eng::Point2{minimap->getUserMark()->getContentSize().width / 2.0f,
                                         minimap->getUserMark()->getContentSize().height / 2.0f};
    // A head at a quarter of the world's width belongs a quarter of the way across the map,
    // counted from the map's own origin.
    EXPECT_NEAR(mark.x, map.origin.x + head.x / s.world()->getWorldWidth() * map.size.width, 0.01);
    EXPECT_NEAR(mark.y, map.origin.y + head.y / s.world()->getWorldHeight() * map.size.height, 0.01);
}

TEST(HudNodeTest, OffGameTheCameraFollowsTheHeaviestSnake) {
    SnakeScene s;
    const std::vector<EnemyPlayerNode*> enemies = enemiesOfMass(s, {30.0, 90.0, 20.0});
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[1]);
    // Three snakes fill rows 0 to 2; the user is not listed while the game is off.
    EXPECT_EQ(rows(*s.hud()).at(3), "");

    // 20 + 200 = 220 beats 90, and off game the camera switches at once, unlike a spectator's
    // chosen snake, which is kept.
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
    // The cases run in order on one user and build on each other: Moved must keep the boost that
    // Began started, and a second press must work after a release.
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

    // 15 exactly still shows the off frame; the limit has to be exceeded, as with 15.5 below.
    s.user()->addMass(15.0 - s.user()->getMass(), true);
    s.hud()->updateActionButtonColor();
    EXPECT_TRUE(
        button->getRendererNormal()->isFrameDisplayed(frames->getSpriteFrameByName("boost_button_off.png")));

    // An odd tint is set first so that the colour check below proves the update paints the button.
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
    s.layer->play();
    EXPECT_TRUE(hud->getActionButton()->isVisible());
    // The changed preference is picked up by the visibility update that follows, while the game
    // goes on.
    eng::UserDefault::getInstance()->setBoolForKey("action_button_enabled", false);
    hud->updateActionButtonVisibility();
    EXPECT_FALSE(hud->getActionButton()->isVisible());
}

}  // namespace
