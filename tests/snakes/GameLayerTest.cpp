/*
 * Runs the snake scene as a whole and checks what the layer does with touches, keys, game starts
 * and game overs. A test builds its own SnakeScene, steered by joystick unless the settings passed
 * in turn that off, feeds the layer through its touch and key handlers, and reads the outcome from
 * the world, the user's snake, the HUD and the screens. The scene opens in the home state, so the
 * tests about steering and boosting call play() first. Frames pass through step(), while wait()
 * puts time between two taps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/GameData.h"
#include "engine/core/RandomSources.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "framework/JoypadNode.h"
#include "frontend/GameOverNode.h"
#include "frontend/HomeGui.h"
#include "frontend/SettingsNode.h"
#include "host/NotificationNames.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeSceneSupport.h"

namespace {

using snakes_test::SnakeScene;

// With the joypad off a touch steers by its position, and with the action button off a double tap
// boosts. Both must be off for the tests that use either gesture.
const eng::ValueMap kPointingAndDoubleTap{{"joypad_enabled", eng::Value(false)},
                                          {"action_button_enabled", eng::Value(false)}};

// Compares axis by axis with a small tolerance, because adding an offset to the screen centre and
// taking the centre away again can lose the last digits of a float.
void expectNear(eng::Point2 actual, eng::Point2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Pointing is measured from this spot: a touch at middle() + {40, -10} should give the target {40,
// -10}.
eng::Point2 middle() { return {snakes_test::kDesignWidth / 2.0f, snakes_test::kDesignHeight / 2.0f}; }

TEST(GameLayerTest, ANewComputerSnakeNeverTakesTheNicknameTypedOnTheHomeScreen) {
    SnakeScene s;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        // No other snake around, so that some name is free whatever the list.
        s.world()->reset();
        // The name the next snake would draw, typed as the nickname.
        eng::seedRandomSources(seed);
        const std::string drawn = GameData::getInstance()->generateRandomName();
        s.layer->getHomeGui()->getNicknameField()->setString(drawn);
        // Seeding again with the same value replays the draw made above, so the new snake's first
        // choice would be the very name now in the nickname field. Without it the snake would draw
        // from later in the sequence and could avoid the name by luck.
        eng::seedRandomSources(seed);
        s.world()->spawnEnemy(0);
        EXPECT_NE(s.world()->getEnemies().back()->getName(), drawn) << seed;
    }
}

TEST(GameLayerTest, TheHomeScreenRunsALiveArenaWithEveryScreenInItsPlace) {
    SnakeScene s;
    ASSERT_NE(s.layer, nullptr);
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);
    EXPECT_EQ(s.world()->getEnemies().size(), 20u);
    EXPECT_EQ(s.world()->countPinsOfType(1), 1000);
    EXPECT_TRUE(s.world()->isStaticCamera());

    EXPECT_TRUE(s.layer->getHomeGui()->isShown());
    // The screens stack by z-order: home at 50, settings at 100 above it, game over at 1000 above
    // both.
    EXPECT_EQ(s.layer->getHomeGui()->getLocalZOrder(), 50);
    EXPECT_FALSE(s.layer->getHudNode()->isVisible());
    EXPECT_FALSE(s.layer->getSettingsNode()->isShown());
    EXPECT_EQ(s.layer->getSettingsNode()->getLocalZOrder(), 100);
    EXPECT_FALSE(s.layer->getGameOverNode()->isVisible());
    EXPECT_EQ(s.layer->getGameOverNode()->getLocalZOrder(), 1000);
    EXPECT_EQ(s.layer->getHomeGui()->getCurrentPlayMode(), HomeGui::kPlayModeSnakes);

    // The world and the strip over the dead area share z-order 0; the strip,
    // added later, draws above the world.
    const auto& children = s.layer->getChildren();
    const auto at = [&](const eng::Node* node) { return std::find(children.begin(), children.end(), node); };
    // This has to hold before the order is compared: a strip that is not a child would give end(),
    // which lies after every child, and the next check would pass for nothing.
    ASSERT_NE(at(s.layer->getNoClickAreaNode()), children.end());
    EXPECT_LT(at(s.world()), at(s.layer->getNoClickAreaNode()));
    EXPECT_EQ(s.world()->getLocalZOrder(), 0);
    EXPECT_EQ(s.layer->getNoClickAreaNode()->getLocalZOrder(), 0);
}

TEST(GameLayerTest, PlayStartsAGameUnderTheNickname) {
    SnakeScene s;
    s.layer->play();
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);
    EXPECT_FALSE(s.layer->getHomeGui()->isShown());
    EXPECT_TRUE(s.layer->getHudNode()->isVisible());
    EXPECT_FALSE(s.world()->isStaticCamera());
    EXPECT_TRUE(s.user()->isVisible());
    EXPECT_EQ(s.user()->getName(), "You");
    EXPECT_EQ(s.user()->getMass(), 10.0);
    EXPECT_EQ(s.world()->getObservedPlayer(), s.user());
    // Exactly one: the check fails when the start is not reported and also when it is reported
    // twice.
    EXPECT_EQ(s.countSent(R"("action":"Game Started","category":"GAME SINUOR")"), 1);

    s.step(10);
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);
}

TEST(GameLayerTest, TheSharedScreensSeeTheSnakeModeAndTheUsersDiamondsOfTheGame) {
    SnakeScene s;
    EXPECT_TRUE(s.layer->isSnakeMode());
    // The layer's count comes from the user's snake, so a value set there shows up at once; play()
    // then has to bring it back to 0.
    s.user()->setDiamondsThisGame(4);
    EXPECT_EQ(s.layer->getDiamondsThisGame(), 4);
    s.layer->play();
    EXPECT_EQ(s.layer->getDiamondsThisGame(), 0);

    // Without its world a layer has no user, and nothing collected.
    auto* bare = new GameLayer();
    // The RefPtr takes its own reference before release() gives up the one from new. In the
    // opposite order the layer would be destroyed before it is held; this way it goes when held
    // leaves the scope.
    const eng::RefPtr<GameLayer> held(bare);
    bare->release();
    EXPECT_TRUE(held->isSnakeMode());
    EXPECT_EQ(held->getDiamondsThisGame(), 0);
}

TEST(GameLayerTest, ADoubleTapFiresHyperspeedOnceOnlyWhileTheActionButtonIsOff) {
    struct Case {
        bool actionButton;
        bool fires;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.actionButton);
        SnakeScene s(
            {{"joypad_enabled", eng::Value(false)}, {"action_button_enabled", eng::Value(c.actionButton)}});
        s.layer->play();
        EXPECT_TRUE(s.layer->onTouchBegan(SnakeScene::touchAt(0, middle()).get(), nullptr));
        EXPECT_FALSE(s.user()->isHyperspeed());
        // 0.19 after the first touch still counts as a double tap, so the action button setting
        // alone decides whether the boost starts.
        s.wait(0.19);
        s.layer->onTouchBegan(SnakeScene::touchAt(0, middle()).get(), nullptr);
        EXPECT_EQ(s.user()->isHyperspeed(), c.fires);
        // Firing clears the stored touch time, so the next touch is a first tap again and not the
        // second half of another pair.
        if (c.fires) {
            EXPECT_EQ(s.layer->getLastTouchTime(), 0.0);
        }

        // Ends the boost so that a new one would be seen. The third touch comes 0.1 after the
        // second, well inside the double tap time, and still must not fire: three quick taps give
        // one boost, not two.
        s.user()->stopHyperSpeed();
        s.wait(0.1);
        s.layer->onTouchBegan(SnakeScene::touchAt(0, middle()).get(), nullptr);
        EXPECT_FALSE(s.user()->isHyperspeed());
    }
}

TEST(GameLayerTest, TheFirstDoubleTapRetiresTheHyperspeedTutorial) {
    SnakeScene s(kPointingAndDoubleTap);
    s.layer->play();
    // Sets up by hand the state of a player who has yet to learn the boost: the tutorial is
    // pending in the world and its label is showing in the HUD.
    s.world()->setHyperspeedTutorialPending(true);
    s.hud()->showActionTutorial();
    s.layer->onTouchBegan(SnakeScene::touchAt(0, middle()).get(), nullptr);
    s.wait(0.1);
    s.layer->onTouchBegan(SnakeScene::touchAt(0, middle()).get(), nullptr);
    // The fallback is false, so true can only come from a stored value; the tutorial's end is
    // saved and not just kept in the scene.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("hyperspeedTutorialShown", false));
    EXPECT_FALSE(s.world()->isHyperspeedTutorialPending());
    EXPECT_FALSE(s.hud()->getActionTutorialLabel()->isVisible());
}

TEST(GameLayerTest, PointingSteersTowardsTheTouchFromTheScreenCentre) {
    SnakeScene s(kPointingAndDoubleTap);
    s.layer->play();
    s.layer->onTouchBegan(SnakeScene::touchAt(0, middle() + eng::Point2{40.0f, -10.0f}).get(), nullptr);
    expectNear(s.user()->getTargetPoint(), {40.0f, -10.0f});
    // A move replaces the target with the new offset from the centre; it does not add to the
    // earlier one.
    s.layer->onTouchMoved(SnakeScene::touchAt(0, middle() + eng::Point2{-5.0f, 30.0f}).get(), nullptr);
    expectNear(s.user()->getTargetPoint(), {-5.0f, 30.0f});
}

TEST(GameLayerTest, TheJoystickSteersByItsKnobAndACentredKnobLeavesTheTarget) {
    SnakeScene s;
    s.layer->play();
    // A recognisable target, to show below that touching down alone does not steer: the knob
    // starts centred under the finger, its offset is zero, and {5, 5} has to survive.
    s.user()->setTargetPoint({5.0f, 5.0f});
    const eng::Point2 start{200.0f, 150.0f};
    s.layer->onTouchBegan(SnakeScene::touchAt(4, start).get(), nullptr);
    JoypadNode* joypad = s.hud()->getJoypad();
    EXPECT_TRUE(joypad->isActive());
    // The joypad's tag is the id of the finger that took it, here 4. Finger 5 touches down later
    // and must not take over.
    EXPECT_EQ(joypad->getTag(), 4);
    EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{5.0f, 5.0f}));

    // The knob's offset of {14, 0} becomes the target {100, 0}. Pointing, by contrast, passes the
    // offset on unscaled.
    s.layer->onTouchMoved(SnakeScene::touchAt(4, start + eng::Point2{14.0f, 0.0f}).get(), nullptr);
    EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{100.0f, 0.0f}));
    // Another finger does not move the knob.
    s.layer->onTouchBegan(SnakeScene::touchAt(5, start + eng::Point2{0.0f, 50.0f}).get(), nullptr);
    EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{100.0f, 0.0f}));

    s.layer->onTouchEnded(SnakeScene::touchAt(4, start).get(), nullptr);
    EXPECT_FALSE(joypad->isActive());
}

TEST(GameLayerTest, LiftingTheSecondFingerEndsAJoystickBoost) {
    SnakeScene s;
    s.layer->play();
    s.layer->onTouchBegan(SnakeScene::touchAt(0, {200.0f, 150.0f}).get(), nullptr);
    s.user()->hyperspeed();
    // Touch 1 was never sent as begun: the end of a finger other than the joystick's finger 0 is
    // enough to stop the boost.
    s.layer->onTouchEnded(SnakeScene::touchAt(1, {50.0f, 150.0f}).get(), nullptr);
    EXPECT_FALSE(s.user()->isHyperspeed());
}

TEST(GameLayerTest, TheJoystickPushesTheActionButtonAwayOutsideTheMiddleBand) {
    struct Case {
        float xOfHalf;
        bool startLeft;
        bool endLeft;
    };
    // Positions are fractions of half the screen width. 0.9 and 1.1 fall in the middle band and
    // the button stays where it was; 0.7 is left of the band and sends it right, 1.3 is right of
    // the band and sends it left. The band's edges therefore lie between 0.7 and 0.9 and between
    // 1.1 and 1.3.
    for (const Case& c : {Case{0.9f, true, true}, Case{0.7f, true, false}, Case{1.1f, false, false},
                          Case{1.3f, false, true}}) {
        SCOPED_TRACE(c.xOfHalf);
        SnakeScene s;
        s.layer->play();
        s.hud()->moveActionButton(c.startLeft);
        const float half = snakes_test::kDesignWidth * 0.5f;
        s.layer->onTouchBegan(SnakeScene::touchAt(0, {half * c.xOfHalf, 200.0f}).get(), nullptr);
        EXPECT_EQ(s.hud()->isActionButtonOnLeft(), c.endLeft);
    }
}

TEST(GameLayerTest, ATouchInTheDeadStripReachesNothing) {
    SnakeScene s(kPointingAndDoubleTap);
    s.layer->spectate();
    ASSERT_TRUE(s.hud()->isSpectating());
    // One unit below the strip's upper edge, so still inside it. The same point is tried while
    // spectating, where a touch would otherwise switch the followed player, and in a game, where
    // it would steer.
    const eng::Point2 inStrip{100.0f, GameLayerBase::kNoTouchHeight - 1.0f};
    EXPECT_FALSE(s.layer->onTouchBegan(SnakeScene::touchAt(0, inStrip).get(), nullptr));
    EXPECT_TRUE(s.hud()->isSpectating());

    s.layer->getHudNode()->stopSpectateMode();
    s.layer->play();
    s.user()->setTargetPoint({1.0f, 2.0f});
    EXPECT_FALSE(s.layer->onTouchBegan(SnakeScene::touchAt(0, inStrip).get(), nullptr));
    EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{1.0f, 2.0f}));
}

TEST(GameLayerTest, WhileSpectatingATouchOrTabFollowsTheNextPlayerAndTheBackKeyReturnsHome) {
    SnakeScene s;
    s.world()->spawnStartingEnemiesIfNeeded(5);
    s.layer->spectate();
    // Fills the standings that the switching below is compared with. At least five rows are
    // required because the keys go as far as rank 4 and must not run into the end of the list.
    s.hud()->updateLeaderboard();
    EXPECT_FALSE(s.layer->getHomeGui()->isShown());
    EXPECT_TRUE(s.layer->getHudNode()->isVisible());
    EXPECT_FALSE(s.world()->isStaticCamera());
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);
    const auto& standings = s.hud()->getLeaderboardRowsShown();
    ASSERT_GE(standings.size(), 5u);

    EXPECT_TRUE(s.layer->onTouchBegan(SnakeScene::touchAt(0, middle()).get(), nullptr));
    EXPECT_TRUE(s.hud()->isSpectating());
    EXPECT_EQ(s.hud()->getSpectatingTarget()->name, standings[1].name);
    // The steps build on each other, so their order matters. The touch left the view on rank 2;
    // Tab and Right go on to 3 and 4, Left and Up go back to 3 and 2, Down returns to 3, and M
    // changes nothing.
    for (const auto& [key, rank] : {std::pair{eng::KeyCode::Tab, 3}, std::pair{eng::KeyCode::Right, 4},
                                    std::pair{eng::KeyCode::Left, 3}, std::pair{eng::KeyCode::Up, 2},
                                    std::pair{eng::KeyCode::Down, 3}, std::pair{eng::KeyCode::M, 3}}) {
        s.layer->onKeyReleased(key, nullptr);
        EXPECT_EQ(s.hud()->getSpectatingTarget()->rank, rank) << static_cast<int>(key);
    }

    // Return plays from the home screen only, not from behind the spectator's view.
    s.layer->onKeyReleased(eng::KeyCode::Return, nullptr);
    EXPECT_TRUE(s.hud()->isSpectating());
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);

    s.layer->onKeyReleased(eng::KeyCode::Back, nullptr);
    EXPECT_FALSE(s.hud()->isSpectating());
    EXPECT_TRUE(s.layer->getHomeGui()->isShown());
    EXPECT_FALSE(s.layer->getHudNode()->isVisible());
    EXPECT_TRUE(s.world()->isStaticCamera());
    EXPECT_FALSE(s.layer->getHomeGui()->isSpectateRequested());
}

TEST(GameLayerTest, TheBackKeyClosesTheSettingsFirstThenGoesToTheHost) {
    SnakeScene s;
    // The home screen keeps its own flag for open settings. It is set here so that closing them
    // with the back key can be seen to clear it.
    s.layer->getHomeGui()->setSettingsOpen(true);
    s.layer->showSettings(false);
    ASSERT_TRUE(s.layer->getSettingsNode()->isShown());
    s.layer->onKeyReleased(eng::KeyCode::Other, nullptr);
    EXPECT_TRUE(s.layer->getSettingsNode()->isShown());

    s.layer->onKeyReleased(eng::KeyCode::Back, nullptr);
    EXPECT_FALSE(s.layer->getSettingsNode()->isShown());
    // The home screen's play button works again.
    EXPECT_FALSE(s.layer->getHomeGui()->isSettingsOpen());
    EXPECT_EQ(s.countSent("backButtonReceiver"), 0);

    // Backspace acts as a back key too. With the settings closed nothing is left to close, so this
    // press is the first that reaches the host.
    s.layer->onKeyReleased(eng::KeyCode::Backspace, nullptr);
    EXPECT_EQ(s.countSent("backButtonReceiver"), 1);
}

TEST(GameLayerTest, GameOverFreezesTheCameraDimsTheSceneAndShowsThePanel) {
    SnakeScene s;
    s.layer->play();
    // Takes hold of the joystick, so that the check for an inactive joypad after the game over
    // means something.
    s.layer->onTouchBegan(SnakeScene::touchAt(0, {200.0f, 150.0f}).get(), nullptr);
    s.step(5);
    s.layer->gameIsOver();

    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);
    EXPECT_TRUE(s.world()->isStaticCamera());
    EXPECT_FALSE(s.user()->isVisible());
    EXPECT_FALSE(s.hud()->getJoypad()->isActive());
    EXPECT_FALSE(s.layer->getHudNode()->isVisible());
    EXPECT_TRUE(s.layer->getGameOverNode()->isVisible());
    EXPECT_EQ(s.countSent(R"("action":"Game Over","category":"GAME SINUOR")"), 1);
    // The counter reads as 1 while nothing is stored, so 2 shows that this game over counted once
    // and was saved.
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("zk_interstitial_counter", 1), 2);

    eng::LayerColor* overlay = s.layer->getGameOverLayer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 999);
    // 61 steps let the fades finish: the overlay stops at 102 of 255, which is 40 %, and the panel
    // is fully opaque. The overlay's z-order of 999 keeps it one below the panel, which is
    // therefore not dimmed.
    s.step(61);
    EXPECT_EQ(overlay->getOpacity(), 102);
    EXPECT_EQ(s.layer->getGameOverNode()->getOpacity(), 255);

    // The panel's home button.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kGameOverBackToHome);
    s.step(61);
    EXPECT_FALSE(overlay->isVisible());
}

TEST(GameLayerTest, TheLeavingStateStopsTheFrameStep) {
    SnakeScene s;
    s.step(2);
    const int frames = s.world()->getFrameCounter();
    // A marker text: the frame step writes this label, so the marker survives only while the step
    // is held back.
    s.hud()->getTimerLabel()->setString("untouched");
    s.layer->setState(GameLayerBase::kStateLeaving);
    s.step(3);
    EXPECT_EQ(s.world()->getFrameCounter(), frames);
    EXPECT_EQ(s.hud()->getTimerLabel()->getString(), "untouched");

    s.layer->setState(GameLayerBase::kStateHome);
    s.step(1);
    // One step after the return to the home state adds exactly one frame: the three steps spent
    // leaving are neither counted nor made up for.
    EXPECT_EQ(s.world()->getFrameCounter(), frames + 1);
    EXPECT_EQ(s.hud()->getTimerLabel()->getString(), "next update coming soon");
}

}  // namespace
