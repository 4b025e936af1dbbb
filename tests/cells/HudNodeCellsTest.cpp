/*
 * Checks the cells-mode display against a whole scene: split button, leaderboard, camera choice,
 * score and rank, turning, tint and hint. Each test builds its own CellsScene, shapes players by
 * mass with the helpers, then calls the display's update methods and reads back labels, colours
 * and positions. Where a result arrives over time, as with turning, pulsing or spectating, the
 * test steps frames first. Whether play() has run matters, because the button and the camera
 * behave differently in and out of a game. Some tests also write to shared singletons such as the
 * user defaults, the save data and the leaderboard manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/GameData.h"
#include "catalogue/GlobalLeaderboardManager.h"
#include "cells/BallNodeCells.h"
#include "cells/CellsSceneSupport.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchPhase.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"

namespace {

using cells_test::CellsScene;

/// Gives `player` one cell for each mass, in this order; the cells of a
/// split lie one unit apart.
void giveCells(PlayerNodeCells* player, const std::vector<double>& masses) {
    while (player->getCells().size() > 1) player->getCells().back()->remove();
    // The player must own at least one cell here: the loop above stops at one, and that survivor
    // is the cell each split starts from.
    BallNodeCells* first = player->getCells().front();
    for (std::size_t i = 1; i < masses.size(); ++i) {
        // Mass is put back to 100 before each split, far above the 36 at which the split button
        // lights, so that small target masses cannot keep a split from happening. The wanted
        // masses are set only once all the cells exist.
        first->setMass(100.0);
        first->split();
    }
    for (std::size_t i = 0; i < masses.size(); ++i) {
        BallNodeCells* cell = player->getCells().at(i);
        // Applies the difference to the target, which may be negative: a cell at 50 that should
        // weigh 35 receives -15.
        cell->addMass(masses[i] - cell->getMass(), true);
    }
}

/// Replaces the computer players by ones named "p0", "p1", ... whose cells
/// weigh the given masses.
std::vector<EnemyPlayerNodeCells*> enemiesOfMasses(CellsScene& s,
                                                   const std::vector<std::vector<double>>& masses) {
    // Clearing first makes names and indices start at p0 again. Pointers returned by an earlier
    // call belong to players this line removes, so a test must not use them afterwards.
    s.world()->removeEnemies();
    std::vector<EnemyPlayerNodeCells*> enemies;
    for (const std::vector<double>& cells : masses) {
        s.world()->spawnEnemy(0);
        EnemyPlayerNodeCells* enemy = s.world()->getEnemies().back();
        // The size is read before the push below, so the first enemy is "p0" and each name matches
        // its index in the returned vector.
        enemy->setName("p" + std::to_string(enemies.size()));
        giveCells(enemy, cells);
        enemies.push_back(enemy);
    }
    return enemies;
}

// Reads the leaderboard from the top row down. Unused rows come back as empty strings, which is
// why the expected lists below have ten entries however few players there are.
std::vector<std::string> rows(const HudNodeCells& hud) {
    std::vector<std::string> texts;
    for (const eng::Label* row : hud.getRowLabels()) texts.push_back(row->getString());
    return texts;
}

bool shows(const eng::ui::Button* button, const char* frame) {
    return button->getRendererNormal()->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
}

/// The design point of `node`'s position on the screen.
eng::Point2 onScreen(const eng::Node* node) {
    // A node's position is expressed in its parent's space, so the parent does the conversion;
    // asking the node itself would count its own offset twice.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

void touch(eng::TouchPhase phase, eng::Point2 at) {
    // Every phase carries the same touch id, 7, so that a press, a move and a release are
    // dispatched as one gesture.
    eng::Director::getInstance()->getEventDispatcher().dispatchTouch(phase, 7, at);
}

TEST(HudNodeCellsTest, TheSplitButtonLightsUpOnceOneCellWeighs36) {
    CellsScene s;
    s.layer->play();
    eng::ui::Button* button = s.hud()->getActionButton();
    // The cells total 55 but neither reaches 36, so this case would fail if the button went by
    // total mass.
    giveCells(s.user(), {35.0, 20.0});
    // An arbitrary tint set beforehand, so that a refresh that recoloured the button would show up
    // at the end of the test.
    button->setColor({1, 2, 3});
    s.hud()->updateActionButtonColor();
    EXPECT_TRUE(shows(button, "cells_split_button_off.png"));

    // Exactly 36 already counts, and it is the second cell that has it, so looking at the first
    // cell alone would not be enough.
    giveCells(s.user(), {20.0, 36.0});
    s.hud()->updateActionButtonColor();
    EXPECT_TRUE(shows(button, "cells_split_button.png"));
    // The look does not touch the tint.
    EXPECT_EQ(button->getColor(), (eng::RGB8{1, 2, 3}));
}

TEST(HudNodeCellsTest, TheSplitButtonSplitsWhenReleasedOnItAndNotWhenSlidOff) {
    CellsScene s;
    s.layer->play();
    // At 40 the user can split, so an unchanged cell count further down is due to the gesture and
    // not to too little mass.
    giveCells(s.user(), {40.0});
    s.hud()->updateActionButtonColor();
    s.hud()->showActionTutorial();
    eng::ui::Button* button = s.hud()->getActionButton();
    ASSERT_TRUE(button->isVisible());
    const eng::Point2 on = onScreen(button);

    touch(eng::TouchPhase::Began, on);
    // Slides 150 units up, clear of the button, before letting go there.
    touch(eng::TouchPhase::Moved, on + eng::Point2{0.0f, 150.0f});
    touch(eng::TouchPhase::Ended, on + eng::Point2{0.0f, 150.0f});
    EXPECT_EQ(s.user()->getCells().size(), 1u);

    // The count is checked between press and release to show that the press alone does not split.
    touch(eng::TouchPhase::Began, on);
    EXPECT_EQ(s.user()->getCells().size(), 1u);
    touch(eng::TouchPhase::Ended, on);
    EXPECT_EQ(s.user()->getCells().size(), 2u);
    // The button's own press neither retires the hint nor changes the look.
    EXPECT_TRUE(s.hud()->getActionTutorialLabel()->isVisible());
    // The look was last refreshed at mass 40, and no refresh has been requested since the split,
    // so the lit frame is expected to stay.
    EXPECT_TRUE(shows(button, "cells_split_button.png"));

    // Only the release splits.
    giveCells(s.user(), {80.0});
    // Calls the handler directly, without the dispatcher, so that each event type is tried alone.
    // A mass of 80 leaves the type as the reason for not splitting.
    for (const auto type : {eng::ui::TouchEventType::Began, eng::ui::TouchEventType::Moved,
                            eng::ui::TouchEventType::Canceled}) {
        s.hud()->buttonSplitHandler(button, type);
        EXPECT_EQ(s.user()->getCells().size(), 1u) << static_cast<int>(type);
    }
}

TEST(HudNodeCellsTest, TheSplitButtonSitsInsideTheScreenFromTheFirstGameOn) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left);
        CellsScene s;
        // The side is chosen before the first play(), so the layout has to be right already when
        // the button first appears.
        s.hud()->moveActionButton(left);
        s.layer->play();
        const eng::ui::Button* button = s.hud()->getActionButton();
        const float half = button->getContentSize().width / 2.0f;
        // Makes sure the button has a real size; with a width of zero the edge check below would
        // say nothing about the button's extent.
        ASSERT_GT(half, 1.0f);
        const float x = button->getPositionX();
        // The outer edge lies 5 units inside the screen. A button 80 wide would be centred at x =
        // 45 on the left, or at the visible width minus 45 on the right.
        EXPECT_FLOAT_EQ(left ? x - half : x + half, left ? 5.0f : s.hud()->getVisibleWidth() - 5.0f);
        EXPECT_FLOAT_EQ(button->getPositionY(), 40.0f);
        EXPECT_EQ(s.hud()->isActionButtonOnLeft(), left);
    }
}

TEST(HudNodeCellsTest, TheSplitButtonShowsOnlyInAGameWithThePreferenceOnAndTakesTheGuiColour) {
    CellsScene s;
    HudNodeCells* hud = s.hud();
    eng::ui::Button* button = hud->getActionButton();
    // No game is running yet, so a refresh keeps the button hidden although the preference has not
    // been turned off.
    hud->updateActionButtonVisibility();
    EXPECT_FALSE(button->isVisible());

    button->setColor({1, 2, 3});
    s.layer->play();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->getColor(), hud->getGuiColor());
    // Already visible: the tint stays.
    button->setColor({1, 2, 3});
    hud->updateActionButtonVisibility();
    EXPECT_EQ(button->getColor(), (eng::RGB8{1, 2, 3}));

    // On the left, the settings button moves to the right-hand corner out of its way.
    hud->moveActionButton(true);
    // Half the button's width plus 5 is the distance from the right edge: with a width of 80 the
    // settings button stands 45 units in from it.
    const float w = button->getContentSize().width;
    EXPECT_EQ(hud->getSettingsButton()->getPosition(),
              (eng::Point2{hud->getVisibleWidth() - w / 2.0f - 5.0f, 5.0f}));
    // Turning the preference off during a game hides the button at the next refresh. The settings
    // button then returns to the left corner, even though the split button is still assigned to
    // that side.
    eng::UserDefault::getInstance()->setBoolForKey("action_button_enabled", false);
    hud->updateActionButtonVisibility();
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(hud->getSettingsButton()->getPosition(), (eng::Point2{5.0f, 5.0f}));
}

TEST(HudNodeCellsTest, PlayersRankByTotalMassWhateverTheirLargestCell) {
    CellsScene s;
    s.layer->play();
    // Totals are 50, 60 and 45 for p0 to p2, and 55 for the user. By largest cell p2 would lead
    // with 45 and p1 would trail p0, so the expected order can come only from the totals.
    const std::vector<EnemyPlayerNodeCells*> enemies =
        enemiesOfMasses(s, {{40.0, 10.0}, {30.0, 30.0}, {45.0}});
    s.user()->setName("me");
    giveCells(s.user(), {20.0, 20.0, 15.0});
    s.hud()->updateLeaderboard();
    EXPECT_EQ(rows(*s.hud()), (std::vector<std::string>{"p1", "me", "p0", "p2", "", "", "", "", "", ""}));
    EXPECT_EQ(s.hud()->getRowLabels().at(1)->getColor(), HudNodeBase::kUserRowColor);
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), s.hud()->getGuiColor());
    EXPECT_EQ(s.hud()->getSortedPlayers().size(), 4u);
    // The comparison is true when its first player outranks its second, here 60 against 50, which
    // sorts the heaviest to the front.
    EXPECT_TRUE(HudNodeCells::compareScores(enemies[1], enemies[0]));
    EXPECT_FALSE(HudNodeCells::compareScores(enemies[0], enemies[1]));
    // Playing: the camera stays on the user.
    EXPECT_EQ(s.world()->getObservedPlayer(), s.user());
}

TEST(HudNodeCellsTest, TheUserIsListedOnlyAmongTheTenHeaviest) {
    CellsScene s;
    s.layer->play();
    s.user()->setName("me");
    // Ten enemies of 100 fill all ten rows and leave the user, still at its starting mass, in
    // eleventh place.
    enemiesOfMasses(s, std::vector<std::vector<double>>(10, {100.0}));
    s.hud()->updateLeaderboard();
    for (const std::string& row : rows(*s.hud())) EXPECT_NE(row, "me");

    // Two cells of 300 total 600 and lift the user over every enemy into the first row.
    giveCells(s.user(), {300.0, 300.0});
    s.hud()->updateLeaderboard();
    EXPECT_EQ(rows(*s.hud()).front(), "me");
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), HudNodeBase::kUserRowColor);
    // The row that named the user before is in the GUI colour again when it names another.
    enemiesOfMasses(s, std::vector<std::vector<double>>(10, {1000.0}));
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.hud()->getRowLabels().at(0)->getColor(), s.hud()->getGuiColor());
}

TEST(HudNodeCellsTest, OffGameTheCameraFollowsTheHeaviestAndNobodyWithoutPlayers) {
    CellsScene s;
    // The game is not started, so the leaderboard update also chooses whom the camera follows.
    // Here p1 leads with a total of 90.
    const std::vector<EnemyPlayerNodeCells*> enemies = enemiesOfMasses(s, {{30.0}, {50.0, 40.0}, {20.0}});
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[1]);
    // The user's hidden player is not listed off-game.
    EXPECT_EQ(rows(*s.hud()), (std::vector<std::string>{"p1", "p0", "p2", "", "", "", "", "", "", ""}));

    // Raising p2 from 20 to 200 changes the leader, and the camera has to move at the following
    // update.
    giveCells(enemies[2], {200.0});
    s.hud()->updateLeaderboard();
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[2]);

    s.world()->removeEnemies();
    s.hud()->updateLeaderboard();
    EXPECT_EQ(rows(*s.hud()), std::vector<std::string>(10, ""));
    EXPECT_EQ(s.world()->getObservedPlayer(), nullptr);
    EXPECT_TRUE(s.hud()->getSortedPlayers().empty());
    // The world holds still without anyone to follow.
    s.layer->setStaticMode(false);
    // Static mode was switched off first, so the world's standing still comes from having nobody
    // to observe and not from that mode.
    const eng::Point2 camera = s.world()->getPosition();
    s.step(1);
    EXPECT_EQ(s.world()->getPosition(), camera);
}

TEST(HudNodeCellsTest, SpectatingPicksTheHeaviestAtTheNextLeaderboardUpdate) {
    CellsScene s;
    const std::vector<EnemyPlayerNodeCells*> enemies = enemiesOfMasses(s, {{30.0}, {90.0}});
    // Puts the camera on the lighter player first; otherwise the later switch to p1 could not be
    // told from its having been there all along.
    s.world()->updatePlayerToObserve(enemies[0]);
    s.layer->spectate();
    EXPECT_TRUE(s.hud()->isSpectating());
    EXPECT_FALSE(s.world()->isStaticMode());
    EXPECT_EQ(s.hud()->getScoreLabel()->getString(), "Spectate");
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[0]);
    // spectate() itself leaves the observed player alone; a leaderboard update within these three
    // frames makes the switch.
    s.step(3);
    EXPECT_EQ(s.world()->getObservedPlayer(), enemies[1]);
}

TEST(HudNodeCellsTest, ResettingTheScoreSelectsTheCellsRankModel) {
    CellsScene s;
    s.layer->play();
    s.hud()->addScore(120);
    s.hud()->updateGlobalRankLabel();
    // A rank other than 0 must exist beforehand, or the check that the reset clears it would prove
    // nothing.
    ASSERT_NE(s.hud()->getLastGlobalRank(), 0);
    // Selects the snakes model on purpose, so that the cells mode seen afterwards must have been
    // set by resetScore().
    GlobalLeaderboardManager::getInstance()->reset(GlobalLeaderboardManager::kModeSnakes);

    s.hud()->resetScore();
    EXPECT_EQ(s.hud()->getScore(), 0);
    EXPECT_EQ(s.hud()->getLastGlobalRank(), 0);
    EXPECT_EQ(GlobalLeaderboardManager::getInstance()->getMode(), GlobalLeaderboardManager::kModeCells);
    EXPECT_EQ(s.hud()->getScoreLabel()->getString(), "Score: 0");
    EXPECT_EQ(s.hud()->getGlobalRankLabel()->getString(), "Global Rank: -");
    EXPECT_FALSE(s.hud()->getRankArrow()->isVisible());
}

TEST(HudNodeCellsTest, TurningTheDisplayTurnsTheNameOfEveryCellNowAndLater) {
    CellsScene s({{"auto_orientation_enabled", eng::Value(true)}});
    s.layer->play();
    giveCells(s.user(), {80.0, 40.0});
    const std::vector<EnemyPlayerNodeCells*> enemies = enemiesOfMasses(s, {{30.0, 30.0}, {50.0}});
    s.hud()->orientationChanged({{"orientation", eng::Value(3)}});
    // Twenty frames let the turn finish before the angles are read.
    s.step(20);
    EXPECT_FLOAT_EQ(s.hud()->getRotation(), 90.0f);
    for (const PlayerNodeCells* player :
         {static_cast<PlayerNodeCells*>(s.user()), static_cast<PlayerNodeCells*>(enemies[0]),
          static_cast<PlayerNodeCells*>(enemies[1])}) {
        for (const BallNodeCells* cell : player->getCells()) {
            EXPECT_FLOAT_EQ(cell->getNameLabel()->getRotation(), 90.0f) << player->getName();
        }
    }
    // A cell made afterwards starts turned.
    s.user()->getCells().front()->split();
    s.step(1);
    EXPECT_FLOAT_EQ(s.user()->getCells().back()->getNameLabel()->getRotation(), 90.0f);

    // The other way round: -90 and 270 degrees are the same turn.
    s.hud()->orientationChanged({{"orientation", eng::Value(4)}});
    s.step(20);
    const auto turn = [](const BallNodeCells* cell) {
        // Adding 360 before the remainder brings both forms to one value: -90 becomes 270, and 270
        // becomes 630, whose remainder is again 270.
        return std::fmod(cell->getNameLabel()->getRotation() + 360.0f, 360.0f);
    };
    EXPECT_FLOAT_EQ(turn(enemies[1]->getCells().front()), 270.0f);
    EXPECT_FLOAT_EQ(turn(s.user()->getCells().back()), 270.0f);
}

TEST(HudNodeCellsTest, TheScoreLabelSitsOneUnitHigherAfterTurningThanAtCreation) {
    CellsScene s({{"auto_orientation_enabled", eng::Value(true)}});
    HudNodeCells* hud = s.hud();
    const float W = hud->getVisibleWidth();
    const float H = hud->getDisplayHeight();
    // A quarter turn about the centre makes the display H wide and W high, so its edges run from
    // -h to W + h across and up to W + h at the top. With W = 320 and H = 480, h is 80 and the
    // turned score label sits at (-76, 398).
    const float h = (H - W) / 2.0f;
    EXPECT_EQ(hud->getScoreLabel()->getPosition(), (eng::Point2{4.0f, H - 2.0f}));

    hud->orientationChanged({{"orientation", eng::Value(3)}});
    s.step(20);
    EXPECT_EQ(hud->getScoreLabel()->getPosition(), (eng::Point2{4.0f - h, W + h - 2.0f}));
    EXPECT_EQ(hud->getDiamondsLabel()->getPosition(), (eng::Point2{4.0f - h, W + h - 38.0f}));

    // Back upright, the score label is 1 below the top and no longer 2: with H = 480 it is at 479,
    // where creation had put it at 478. The diamonds label keeps its distance of 38 in both
    // layouts.
    hud->orientationChanged({{"orientation", eng::Value(1)}});
    s.step(20);
    EXPECT_EQ(hud->getScoreLabel()->getPosition(), (eng::Point2{4.0f, H - 1.0f}));
    EXPECT_EQ(hud->getDiamondsLabel()->getPosition(), (eng::Point2{4.0f, H - 38.0f}));
}

TEST(HudNodeCellsTest, TheDisplayTakesTheSnakeWorldsGuiColourInEitherMode) {
    CellsScene s;
    GameData* data = GameData::getInstance();
    EXPECT_EQ(s.hud()->getGuiColor(), data->getActiveGuiColor(true));

    // Another cells world leaves the display's colour alone ...
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg002", false);
    // Saving the skin is followed by this notification, which gives the display its occasion to
    // take up the colour again.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
    EXPECT_EQ(s.hud()->getGuiColor(), data->getActiveGuiColor(true));
    // Shows that the two worlds' colours really differ; if they were equal, the check before it
    // would pass whichever one the display used.
    EXPECT_NE(s.hud()->getGuiColor(), data->getActiveGuiColor(false));

    // ... another snakes world tints it, and the split button when it shows next.
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg003", true);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
    const eng::RGB8 meadow = data->getActiveGuiColor(true);
    EXPECT_EQ(s.hud()->getGuiColor(), meadow);
    EXPECT_EQ(s.hud()->getScoreLabel()->getColor(), meadow);
    // The button takes the new tint when play() makes it visible.
    s.layer->play();
    EXPECT_EQ(s.hud()->getActionButton()->getColor(), meadow);
}

TEST(HudNodeCellsTest, TheHintTeachesTheSplitAndPulsesUntilHidden) {
    CellsScene s;
    eng::Label* hint = s.hud()->getActionTutorialLabel();
    EXPECT_EQ(hint->getString(), "Double tap to split");
    EXPECT_FALSE(hint->isVisible());
    s.hud()->showActionTutorial();
    EXPECT_TRUE(hint->isVisible());
    s.step(20);
    EXPECT_LT(hint->getScale(), 0.8f);
    s.hud()->hideActionTutorial();
    EXPECT_FALSE(hint->isVisible());
    // Hiding also has to stop the pulse, so that no action keeps running on an invisible label.
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
}

TEST(HudNodeCellsTest, TheHintKeepsPulsingWhileEveryPelletAsksForItAgain) {
    CellsScene s;
    eng::Label* hint = s.hud()->getActionTutorialLabel();
    // The pulse shrinks and grows again, so the smallest scale is collected at each frame instead
    // of being read once at the end.
    float smallest = hint->getScale();
    // The collision pass asks for the hint at every pellet the user eats.
    for (int frame = 0; frame < 120; ++frame) {
        // Asks 24 times in 120 frames. If each request restarted the pulse, five frames would not
        // be enough to shrink this far; if each added another, more than one action would be
        // running at the end.
        if (frame % 5 == 0) s.hud()->showActionTutorial();
        s.step(1);
        smallest = std::min(smallest, hint->getScale());
    }
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->getNumberOfRunningActions(), 1u);
    EXPECT_LT(smallest, 0.72f);
}

}  // namespace
