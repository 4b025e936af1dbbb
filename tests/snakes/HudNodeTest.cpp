#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BoxedValue.h"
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
        EnemyPlayerNode* enemy = s.world()->getEnemies().back();
        enemy->setName("snake" + std::to_string(enemies.size()));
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
    s.user()->addMass(35.0 - s.user()->getMass(), true);
    s.hud()->updateLeaderboard();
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
    enemiesOfMass(s, std::vector<double>(10, 100.0));
    s.hud()->updateLeaderboard();
    for (const std::string& row : rows(*s.hud())) EXPECT_NE(row, "me");

    s.user()->addMass(500.0, true);
    s.hud()->updateLeaderboard();
    EXPECT_EQ(rows(*s.hud()).front(), "me");
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), HudNode::kUserRowColor);
}

TEST(HudNodeTest, LongNamesShrinkToStayInsideThePanel) {
    SnakeScene s;
    s.layer->play();
    enemiesOfMass(s, {100.0});
    s.user()->addMass(10.0 - s.user()->getMass(), true);
    const float panelWidth = s.hud()->getLeaderboardBackground()->getContentSize().width;
    const eng::Label* userRow = s.hud()->getRowLabels().at(1);
    const struct {
        const char* name;
        bool shrinks;
    } cases[] = {
        {"Captain Zucchini", false},  // the longest bot names fit as they are
        {"A nickname far longer than any bot name", true},
        {"me", false},  // a short name after a long one is drawn at full size again
    };
    for (const auto& c : cases) {
        s.user()->setName(c.name);
        s.hud()->updateLeaderboard();
        ASSERT_EQ(userRow->getString(), c.name);
        const float drawnWidth = userRow->getContentSize().width * userRow->getScale();
        // The row's right edge is 25 units inside the panel's right edge.
        EXPECT_LT(drawnWidth, panelWidth - 25.0f) << c.name;
        EXPECT_EQ(userRow->getScale() < 0.5f, c.shrinks) << c.name;
    }
}

TEST(HudNodeTest, OffGameTheCameraFollowsTheHeaviestSnake) {
    SnakeScene s;
    const std::vector<EnemyPlayerNode*> enemies = enemiesOfMass(s, {30.0, 90.0, 20.0});
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[1]);
    EXPECT_EQ(rows(*s.hud()).at(3), "");

    enemies[2]->addMass(200.0, true);
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[2]);
}

void reportOrientation(const eng::Value& parameters) {
    eng::NotificationCenter::getInstance()->postNotification("orientationChanged",
                                                             eng::BoxedValue::create(parameters));
}

eng::Value orientation(int value) { return eng::Value(eng::ValueMap{{"orientation", eng::Value(value)}}); }

TEST(HudNodeTest, OrientationReportsTurnTheDisplayOnlyWhileAutoRotationIsOn) {
    SnakeScene s;
    HudNode* hud = s.hud();
    reportOrientation(orientation(3));
    EXPECT_FALSE(hud->isRotated());

    eng::UserDefault::getInstance()->setBoolForKey("auto_orientation_enabled", true);
    struct Case {
        eng::Value report;
        bool rotated;
        int angle;
    };
    const std::vector<Case> cases{{orientation(3), true, 90}, {orientation(0), true, 90},
                                  {orientation(5), true, 90}, {orientation(4), true, -90},
                                  {orientation(2), false, 0}, {orientation(4), true, -90},
                                  {orientation(1), false, 0}, {eng::Value(eng::ValueMap{}), false, 0}};
    for (const Case& c : cases) {
        reportOrientation(c.report);
        EXPECT_EQ(hud->isRotated(), c.rotated);
        EXPECT_EQ(hud->getRotationAngle(), c.angle);
    }

    // The turn runs as actions; after them the score label sits in the
    // landscape place.
    reportOrientation(orientation(3));
    s.step(20);
    const float h = (hud->getDisplayHeight() - hud->getVisibleWidth()) / 2.0f;
    EXPECT_NEAR(hud->getRotation(), 90.0f, 1e-3f);
    EXPECT_NEAR(hud->getScoreLabel()->getPositionX(), 4.0f - h, 1e-3f);
    EXPECT_NEAR(hud->getScoreLabel()->getPositionY(), hud->getVisibleWidth() + h - 1.0f, 1e-3f);
}

TEST(HudNodeTest, TheBoostButtonLightsUpAboveMassFifteen) {
    SnakeScene s;
    s.layer->play();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::ui::Button* button = s.hud()->getActionButton();

    s.user()->addMass(15.0 - s.user()->getMass(), true);
    s.hud()->updateActionButtonColor();
    EXPECT_TRUE(
        button->getRendererNormal()->isFrameDisplayed(frames->getSpriteFrameByName("boost_button_off.png")));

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
    eng::UserDefault::getInstance()->setBoolForKey("action_button_enabled", false);
    hud->updateActionButtonVisibility();
    EXPECT_FALSE(hud->getActionButton()->isVisible());
}

TEST(HudNodeTest, MovingTheActionButtonToItsOwnSideOnlyReplacesTheSettingsButton) {
    SnakeScene s;
    s.layer->play();
    HudNode* hud = s.hud();
    const float W = hud->getVisibleWidth();
    const float w = hud->getActionButton()->getContentSize().width;

    hud->moveActionButton(true);
    EXPECT_NEAR(hud->getActionButton()->getPositionX(), w / 2.0f + 5.0f, 1e-3f);
    // The settings button gives way to the right-hand corner.
    EXPECT_NEAR(hud->getSettingsButton()->getPositionX(), W - w / 2.0f - 5.0f, 1e-3f);

    hud->getSettingsButton()->setPosition(1.0f, 1.0f);
    hud->getActionButton()->setPosition(2.0f, 2.0f);
    hud->moveActionButton(true);
    EXPECT_EQ(hud->getActionButton()->getPosition(), (eng::Point2{2.0f, 2.0f}));
    EXPECT_EQ(hud->getSettingsButton()->getPosition(), hud->getSettingsButtonPosition());

    hud->moveActionButton(false);
    EXPECT_NEAR(hud->getActionButton()->getPositionX(), W - w / 2.0f - 5.0f, 1e-3f);
    EXPECT_EQ(hud->getSettingsButton()->getPosition(), (eng::Point2{5.0f, 5.0f}));
}

TEST(HudNodeTest, TheLeaderboardButtonFoldsThePanel) {
    SnakeScene s;
    HudNode* hud = s.hud();
    EXPECT_TRUE(hud->getLeaderboardExpanded()->isVisible());
    hud->buttonLeaderboardHandler(nullptr, eng::ui::TouchEventType::Began);
    EXPECT_TRUE(hud->getLeaderboardExpanded()->isVisible());
    hud->buttonLeaderboardHandler(nullptr, eng::ui::TouchEventType::Ended);
    EXPECT_FALSE(hud->getLeaderboardExpanded()->isVisible());
    hud->buttonLeaderboardHandler(nullptr, eng::ui::TouchEventType::Ended);
    EXPECT_TRUE(hud->getLeaderboardExpanded()->isVisible());
}

TEST(HudNodeTest, CollectedDiamondsCountUpFromTheSavedBalance) {
    SnakeScene s;
    EXPECT_EQ(s.hud()->getDiamondsLabel()->getString(), "Diamonds: -");
    GameSaveData::getInstance()->setDiamonds(41);
    s.layer->play();
    EXPECT_EQ(s.hud()->getDiamondsLabel()->getString(), "Diamonds: 41");
    eng::NotificationCenter::getInstance()->postNotification("increaseDiamonds");
    EXPECT_EQ(s.hud()->getDiamondsLabel()->getString(), "Diamonds: 42");
}

}  // namespace
