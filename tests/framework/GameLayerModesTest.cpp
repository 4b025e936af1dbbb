// What both game layers do alike, in both modes: the scene they build, a
// game's start and end, the finger's gesture (steering, the joystick, the
// double tap, the dead strip), spectating, the back key and the frame step.
// What a mode does alone is in its own layer test.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "cells/BallNodeCells.h"
#include "cells/CellsSceneSupport.h"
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
#include "snakes/PinNode.h"
#include "snakes/SnakeSceneSupport.h"
#include "support/FindNode.h"
#include "support/ModeNames.h"

namespace {

/// The snake mode: hyperspeed is its action.
struct SnakesMode {
    using Scene = snakes_test::SnakeScene;
    using Layer = GameLayer;
    // What isSnakeMode() has to answer for this layer, even for one that has no world.
    static constexpr bool kSnakeMode = true;
    // The category expected beside the action in the messages that report a game's start and end.
    static constexpr const char* kCategory = "GAME SINUOR";
    // The user defaults key that records for good that the tutorial is done with.
    static constexpr const char* kTutorialKey = "hyperspeedTutorialShown";
    static constexpr int kPlayMode = HomeGui::kPlayModeSnakes;
    static void prepare(Scene&) {}
    static bool fired(Scene& s) { return s.user()->isHyperspeed(); }
    /// Ready to fire again, as before the first.
    static void rearm(Scene& s) { s.user()->stopHyperSpeed(); }
    static double mass(Scene& s) { return s.user()->getMass(); }
    // Counts only the pins of the food type, so other pins in the arena do not change the figure.
    static int foodPellets(Scene& s) { return s.world()->countPinsOfType(PinNode::kTypeFood); }
    static bool isStatic(Scene& s) { return s.world()->isStaticCamera(); }
    static void setTutorialPending(Scene& s, bool pending) {
        s.world()->setHyperspeedTutorialPending(pending);
    }
    static bool isTutorialPending(Scene& s) { return s.world()->isHyperspeedTutorialPending(); }
};

/// The cells mode: a split is its action, on a cell heavy enough for two.
struct CellsMode {
    using Scene = cells_test::CellsScene;
    using Layer = GameLayerCells;
    static constexpr bool kSnakeMode = false;
    static constexpr const char* kCategory = "GAME CELLS";
    static constexpr const char* kTutorialKey = "splitTutorialShown";
    static constexpr int kPlayMode = HomeGui::kPlayModeCells;
    // Brings the first cell to 400 whatever it weighs now; a new game's cell of 10 gets 390 more.
    static void prepare(Scene& s) {
        BallNodeCells* cell = s.user()->getCells().front();
        cell->addMass(400.0 - cell->getMass(), true);
    }
    static bool fired(Scene& s) { return s.user()->getCells().size() > 1; }
    // The reset comes first, since it undoes the split; the one cell it leaves is then made heavy
    // enough to split again.
    static void rearm(Scene& s) {
        s.user()->reset();
        prepare(s);
    }
    static double mass(Scene& s) { return s.user()->getTotalMass(); }
    // Here the whole list of pins is counted, with no filter by type.
    static int foodPellets(Scene& s) { return static_cast<int>(s.world()->getPins().size()); }
    static bool isStatic(Scene& s) { return s.world()->isStaticMode(); }
    static void setTutorialPending(Scene& s, bool pending) { s.world()->setSplitTutorialPending(pending); }
    static bool isTutorialPending(Scene& s) { return s.world()->isSplitTutorialPending(); }
};

// With both off, a finger steers by pointing and fires the action by a double tap, which most
// gesture tests here need.
const eng::ValueMap kPointingAndDoubleTap{{"joypad_enabled", eng::Value(false)},
                                          {"action_button_enabled", eng::Value(false)}};

eng::Point2 middle() { return {test_support::kDesignWidth / 2.0f, test_support::kDesignHeight / 2.0f}; }

void expectNear(eng::Point2 actual, eng::Point2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The helpers call the layer's touch handlers directly, with no event object. The touch is a
// temporary that lives until the call returns, so its raw pointer is good for that call only.
// begin() passes on whether the layer took the touch.
template <class Mode>
class GameLayerModesTest : public ::testing::Test {
protected:
    using Scene = typename Mode::Scene;

    static bool begin(Scene& s, int id, eng::Point2 at) {
        return s.layer->onTouchBegan(Scene::touchAt(id, at).get(), nullptr);
    }
    static void move(Scene& s, int id, eng::Point2 at) {
        s.layer->onTouchMoved(Scene::touchAt(id, at).get(), nullptr);
    }
    static void end(Scene& s, int id, eng::Point2 at) {
        s.layer->onTouchEnded(Scene::touchAt(id, at).get(), nullptr);
    }
    static void cancel(Scene& s, int id, eng::Point2 at) {
        s.layer->onTouchCancelled(Scene::touchAt(id, at).get(), nullptr);
    }
};

using Modes = ::testing::Types<SnakesMode, CellsMode>;
using ModeNames = testsupport::ModeNames<SnakesMode>;
TYPED_TEST_SUITE(GameLayerModesTest, Modes, ModeNames);

TYPED_TEST(GameLayerModesTest, TheHomeScreenRunsALiveArenaWithEveryScreenInItsPlace) {
    typename TypeParam::Scene s;
    ASSERT_NE(s.layer, nullptr);
    EXPECT_EQ(s.layer->isSnakeMode(), TypeParam::kSnakeMode);
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);
    // The expected number comes from the layer class itself, so each mode is held to its own
    // constant.
    EXPECT_EQ(s.world()->getEnemies().size(), static_cast<std::size_t>(TypeParam::Layer::kStartingEnemies));
    EXPECT_EQ(TypeParam::foodPellets(s), 1000);
    // On the home screen the camera stands still although the arena is live; play and spectating
    // release it.
    EXPECT_TRUE(TypeParam::isStatic(s));
    EXPECT_FALSE(s.user()->isVisible());
    EXPECT_EQ(s.user()->getName(), "You");

    EXPECT_TRUE(s.layer->getHomeGui()->isShown());
    EXPECT_EQ(s.layer->getHomeGui()->getLocalZOrder(), 50);
    EXPECT_EQ(s.layer->getHomeGui()->getCurrentPlayMode(), TypeParam::kPlayMode);
    EXPECT_FALSE(s.layer->getHudNode()->isVisible());
    EXPECT_FALSE(s.layer->getSettingsNode()->isShown());
    EXPECT_EQ(s.layer->getSettingsNode()->getLocalZOrder(), 100);
    EXPECT_FALSE(s.layer->getGameOverNode()->isVisible());
    EXPECT_EQ(s.layer->getGameOverNode()->getLocalZOrder(), 1000);
    // The dimming layer does not exist until it is first needed, so callers have to allow for null
    // before a game over.
    EXPECT_EQ(s.layer->getGameOverLayer(), nullptr);

    // The world and the strip over the dead area share z-order 0; the strip,
    // added later, draws above the world.
    const auto& children = s.layer->getChildren();
    // Gives the node's position among the children, or the end if it is not one of them.
    const auto at = [&](const eng::Node* node) { return std::find(children.begin(), children.end(), node); };
    // This has to hold before the comparison below, because a missing strip would give the end,
    // and the world would come before that in any case.
    ASSERT_NE(at(s.layer->getNoClickAreaNode()), children.end());
    EXPECT_LT(at(s.world()), at(s.layer->getNoClickAreaNode()));
    EXPECT_EQ(s.world()->getLocalZOrder(), 0);
    EXPECT_EQ(s.layer->getNoClickAreaNode()->getLocalZOrder(), 0);
}

TYPED_TEST(GameLayerModesTest, PlayStartsAGameUnderTheNickname) {
    for (const char* nickname : {"", "Blob"}) {
        SCOPED_TRACE(nickname);
        typename TypeParam::Scene s;
        // Set before play(), which is where the name is taken over by the player.
        s.layer->getHomeGui()->getNicknameField()->setString(nickname);
        s.layer->play();
        EXPECT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);
        EXPECT_FALSE(s.layer->getHomeGui()->isShown());
        EXPECT_TRUE(s.layer->getHudNode()->isVisible());
        EXPECT_FALSE(s.hud()->isSpectating());
        EXPECT_FALSE(TypeParam::isStatic(s));
        EXPECT_TRUE(s.user()->isVisible());
        // An empty field plays under the default name.
        EXPECT_EQ(s.user()->getName(), *nickname ? nickname : "You");
        // Compared exactly: a game starts at mass 10 in both modes.
        EXPECT_EQ(TypeParam::mass(s), 10.0);
        EXPECT_EQ(s.world()->getObservedPlayer(), s.user());
        EXPECT_TRUE(s.hud()->getActionButton()->isVisible());
        // Looks for action and category side by side in one message, so a start reported under the
        // other mode's category would not count.
        EXPECT_EQ(
            s.countSent(std::string(R"("action":"Game Started","category":")") + TypeParam::kCategory + "\""),
            1);

        // Ten frames of play must not end the game by themselves.
        s.step(10);
        EXPECT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);
    }
}

TYPED_TEST(GameLayerModesTest, TheSharedScreensSeeTheModeAndTheUsersDiamondsOfTheGame) {
    typename TypeParam::Scene s;
    EXPECT_EQ(s.layer->isSnakeMode(), TypeParam::kSnakeMode);
    // Left over as from an earlier game; the play() below has to bring it back to 0.
    s.user()->setDiamondsThisGame(4);
    EXPECT_EQ(s.layer->getDiamondsThisGame(), 4);
    s.layer->play();
    EXPECT_EQ(s.layer->getDiamondsThisGame(), 0);

    // Without its world a layer has no user, and nothing collected.
    auto* bare = new typename TypeParam::Layer();
    // The pointer takes a reference of its own, then release() gives up the one that came with
    // new. That leaves one owner, and in the other order the layer would be destroyed before it
    // could be held.
    const eng::RefPtr<typename TypeParam::Layer> held(bare);
    bare->release();
    // The mode comes from the kind of layer, so it needs no world; the diamonds are read through
    // the user and fall back to 0.
    EXPECT_EQ(held->isSnakeMode(), TypeParam::kSnakeMode);
    EXPECT_EQ(held->getDiamondsThisGame(), 0);
}

TYPED_TEST(GameLayerModesTest, ADoubleTapFiresTheActionOnlyWithinTheIntervalAndWithTheActionButtonOff) {
    struct Case {
        double gap;
        bool actionButton;
        bool fires;
    };
    // The first two cases fix the limit: 0.19 seconds fires and exactly 0.2 does not. The third
    // repeats the firing gap with the action button on, which turns the double tap off.
    for (const Case& c : {Case{0.19, false, true}, Case{0.2, false, false}, Case{0.19, true, false}}) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " button " << c.actionButton);
        typename TypeParam::Scene s(
            {{"joypad_enabled", eng::Value(false)}, {"action_button_enabled", eng::Value(c.actionButton)}});
        s.layer->play();
        TypeParam::prepare(s);
        EXPECT_TRUE(this->begin(s, 0, middle() + eng::Point2{30.0f, 0.0f}));
        EXPECT_FALSE(TypeParam::fired(s));
        // The first tap stores the time, and the test's clock does not move until wait() is
        // called, so the two are equal.
        EXPECT_EQ(s.layer->getLastTouchTime(), eng::Clock::now());
        s.wait(c.gap);
        EXPECT_TRUE(this->begin(s, 0, middle() + eng::Point2{0.0f, 30.0f}));
        EXPECT_EQ(TypeParam::fired(s), c.fires);
        // The second tap steers in every case.
        expectNear(s.user()->getTargetPoint(), {0.0f, 30.0f});
        // Firing sets the stored time back to 0, so the pair is used up. A second tap that does
        // not fire stores its own time and can be the first of a new pair.
        EXPECT_EQ(s.layer->getLastTouchTime(), c.fires ? 0.0 : eng::Clock::now());
    }
}

TYPED_TEST(GameLayerModesTest, TheTapAfterAFiringDoubleTapStartsANewOne) {
    typename TypeParam::Scene s(kPointingAndDoubleTap);
    s.layer->play();
    TypeParam::prepare(s);
    this->begin(s, 0, middle());
    s.wait(0.1);
    this->begin(s, 0, middle());
    ASSERT_TRUE(TypeParam::fired(s));
    // Takes the first firing back; otherwise fired() would stay true and the checks below would
    // show nothing.
    TypeParam::rearm(s);

    // Soon enough for a pair, but this tap is the first of one.
    s.wait(0.1);
    this->begin(s, 0, middle());
    // The gap is only 0.1, but the firing tap cleared the stored time, so there is nothing for
    // this tap to pair with.
    EXPECT_FALSE(TypeParam::fired(s));
    s.wait(0.1);
    this->begin(s, 0, middle());
    // This one pairs with the tap before it, 0.1 earlier, and fires.
    EXPECT_TRUE(TypeParam::fired(s));
}

TYPED_TEST(GameLayerModesTest, TheFirstFiringDoubleTapRetiresTheActionTutorialForGood) {
    typename TypeParam::Scene s(kPointingAndDoubleTap);
    s.layer->play();
    TypeParam::prepare(s);
    // Sets the world's flag and shows the label, so that both are there for the double tap to
    // clear.
    TypeParam::setTutorialPending(s, true);
    s.hud()->showActionTutorial();
    eng::Label* tutorial = s.hud()->getActionTutorialLabel();
    ASSERT_TRUE(tutorial->isVisible());

    this->begin(s, 0, middle());
    s.wait(0.1);
    this->begin(s, 0, middle());
    ASSERT_TRUE(TypeParam::fired(s));
    EXPECT_FALSE(tutorial->isVisible());
    // Hiding the label is not enough; its animation has to stop as well.
    EXPECT_EQ(tutorial->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(TypeParam::isTutorialPending(s));
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey(TypeParam::kTutorialKey, false));
    // Reads the file itself, which shows that the key was written out at once and not only kept in
    // memory.
    const std::string stored =
        test_support::ServicesEnvironment::readText(s.services.writable() + eng::UserDefault::kFileName);
    EXPECT_NE(stored.find(std::string(TypeParam::kTutorialKey) + "\ttrue"), std::string::npos) << stored;

    // A later double tap leaves the world's word alone.
    TypeParam::rearm(s);
    // Raised again by hand. With the key stored, the layer no longer clears it, which the last
    // check shows.
    TypeParam::setTutorialPending(s, true);
    s.wait(0.3);
    this->begin(s, 0, middle());
    s.wait(0.1);
    this->begin(s, 0, middle());
    ASSERT_TRUE(TypeParam::fired(s));
    EXPECT_TRUE(TypeParam::isTutorialPending(s));
}

TYPED_TEST(GameLayerModesTest, PointingSteersByTheTouchsOffsetFromTheScreenCentre) {
    typename TypeParam::Scene s(kPointingAndDoubleTap);
    s.layer->play();
    // The first touch steers already, with no move needed, and each later move replaces the target
    // by its new offset.
    this->begin(s, 0, middle() + eng::Point2{40.0f, -10.0f});
    expectNear(s.user()->getTargetPoint(), {40.0f, -10.0f});
    this->move(s, 0, middle() + eng::Point2{-5.0f, 30.0f});
    expectNear(s.user()->getTargetPoint(), {-5.0f, 30.0f});
    // With the joystick off, a touch must not bring it up as a side effect of steering.
    EXPECT_FALSE(s.hud()->getJoypad()->isActive());
}

TYPED_TEST(GameLayerModesTest, OnlyTheJoysticksOwnTouchSteersAndEndingItLetsGo) {
    // The touch is let go once by ending and once by being cancelled; both have to free the
    // joystick.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        typename TypeParam::Scene s;
        s.layer->play();
        s.user()->setTargetPoint({5.0f, 5.0f});
        const eng::Point2 start{200.0f, 150.0f};
        this->begin(s, 4, start);
        JoypadNode* joypad = s.hud()->getJoypad();
        ASSERT_TRUE(joypad->isActive());
        // The joystick keeps the id of the touch that raised it, and this is how it tells its own
        // finger from others.
        EXPECT_EQ(joypad->getTag(), 4);
        // An undeflected knob leaves the target alone.
        EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{5.0f, 5.0f}));

        // A knob 14 to the right gives a target 100 to the right, half of the 200 that a full
        // direction gives.
        this->move(s, 4, start + eng::Point2{14.0f, 0.0f});
        EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{100.0f, 0.0f}));
        // A second finger neither steers nor takes the joystick.
        this->begin(s, 5, start + eng::Point2{-60.0f, 40.0f});
        this->move(s, 5, start + eng::Point2{-80.0f, 40.0f});
        EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{100.0f, 0.0f}));
        EXPECT_EQ(joypad->getTag(), 4);
        // Ending the other finger must not free a joystick that it does not own.
        this->end(s, 5, start);
        EXPECT_TRUE(joypad->isActive());

        if (cancelled) {
            this->cancel(s, 4, start);
        } else {
            this->end(s, 4, start);
        }
        EXPECT_FALSE(joypad->isActive());
    }
}

TYPED_TEST(GameLayerModesTest, TheJoystickPushesTheActionButtonAwayOutsideTheMiddleBand) {
    struct Case {
        bool rotated;
        float fraction;  // of the width in portrait, of the height turned
        bool startLeft;
        bool endLeft;
    };
    // In portrait a touch at 0.39 of the width pushes the button from left to right, while at 0.41
    // it stays; at 0.61 it goes from right to left. Turned, the height counts and the sides swap:
    // 0.39 pushes the button to the left and 0.61 to the right.
    const Case cases[] = {
        {false, 0.50f, true, true},   {false, 0.50f, false, false}, {false, 0.45f, true, true},
        {false, 0.55f, false, false}, {false, 0.41f, true, true},   {false, 0.39f, true, false},
        {false, 0.35f, true, false},  {false, 0.61f, false, true},  {false, 0.65f, false, true},
        {true, 0.39f, false, true},   {true, 0.61f, true, false},   {true, 0.50f, false, false}};
    typename TypeParam::Scene s({{"auto_orientation_enabled", eng::Value(true)}});
    s.layer->play();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotated " << c.rotated << " at " << c.fraction);
        // One scene serves all the cases, so the display is turned only when a case needs the
        // other orientation.
        if (s.hud()->isRotated() != c.rotated) {
            s.hud()->orientationChanged({{"orientation", eng::Value(c.rotated ? 3 : 1)}});
        }
        // Puts the button on the side the case starts from, whatever the case before left behind.
        s.hud()->moveActionButton(c.startLeft);
        // Only the coordinate that counts depends on the fraction: x in portrait, y when turned.
        // The other is fixed.
        const eng::Point2 at = c.rotated ? eng::Point2{100.0f, test_support::kDesignHeight * c.fraction}
                                         : eng::Point2{test_support::kDesignWidth * c.fraction, 200.0f};
        this->begin(s, 3, at);
        EXPECT_TRUE(s.hud()->getJoypad()->isActive());
        EXPECT_EQ(s.hud()->isActionButtonOnLeft(), c.endLeft);
        // Frees the joystick; while one finger holds it, the next case's touch could not take it.
        this->end(s, 3, at);
    }
}

TYPED_TEST(GameLayerModesTest, ATouchInTheDeadStripReachesNothing) {
    typename TypeParam::Scene s(kPointingAndDoubleTap);
    // One point below the strip's upper edge, so the touch is just inside.
    const eng::Point2 inStrip{100.0f, GameLayerBase::kNoTouchHeight - 1.0f};
    s.layer->spectate();
    ASSERT_TRUE(s.hud()->isSpectating());
    // Taken by value before the touch, so it still tells who was followed afterwards. It may be
    // empty, and then there is no name to compare.
    const auto followed = s.hud()->getSpectatingTarget();
    EXPECT_FALSE(this->begin(s, 0, inStrip));
    EXPECT_TRUE(s.hud()->isSpectating());
    EXPECT_EQ(s.hud()->getSpectatingTarget().has_value(), followed.has_value());
    if (followed) {
        EXPECT_EQ(s.hud()->getSpectatingTarget()->name, followed->name);
    }

    // Spectating has to stop first, because a finger steers nothing while the display spectates,
    // and the checks below would then pass for the wrong reason.
    s.layer->getHudNode()->stopSpectateMode();
    s.layer->play();
    s.user()->setTargetPoint({1.0f, 2.0f});
    EXPECT_FALSE(this->begin(s, 0, inStrip));
    EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{1.0f, 2.0f}));
    // A refused touch leaves no time behind, so it cannot become the first half of a double tap.
    EXPECT_EQ(s.layer->getLastTouchTime(), 0.0);
}

TYPED_TEST(GameLayerModesTest, OffGameTouchesAreTakenButNeverSteer) {
    typename TypeParam::Scene s(kPointingAndDoubleTap);
    s.user()->setTargetPoint({1.0f, 2.0f});
    // On the home screen.
    EXPECT_TRUE(this->begin(s, 0, middle() + eng::Point2{50.0f, 0.0f}));
    // The touch was taken, so its moves arrive as well; the layer has to ignore them outside a
    // game.
    this->move(s, 0, middle() + eng::Point2{-50.0f, 0.0f});
    EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{1.0f, 2.0f}));

    // While spectating: the touch follows the next player and steers nothing.
    s.layer->spectate();
    ASSERT_TRUE(s.hud()->isSpectating());
    EXPECT_TRUE(this->begin(s, 0, middle() + eng::Point2{50.0f, 0.0f}));
    this->move(s, 0, middle() + eng::Point2{-50.0f, 0.0f});
    EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{1.0f, 2.0f}));
    EXPECT_TRUE(s.hud()->isSpectating());
    // Neither touch stored its time, so a tap made off the game cannot pair with the first one in
    // it.
    EXPECT_EQ(s.layer->getLastTouchTime(), 0.0);
}

TYPED_TEST(GameLayerModesTest, AFingerSteersNothingWhileTheDisplaySpectatesEvenInAGame) {
    typename TypeParam::Scene s(kPointingAndDoubleTap);
    s.layer->play();
    const eng::Point2 at = middle() + eng::Point2{40.0f, -10.0f};
    this->begin(s, 0, at);
    expectNear(s.user()->getTargetPoint(), {40.0f, -10.0f});
    // Switches only the display; the layer's state stays at playing. Steering therefore depends on
    // both, not on the state alone.
    s.hud()->startSpectateMode();
    ASSERT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);
    ASSERT_TRUE(s.hud()->isSpectating());

    // Neither a finger already down nor a new one.
    this->move(s, 0, middle() + eng::Point2{-5.0f, 30.0f});
    EXPECT_TRUE(this->begin(s, 1, middle() + eng::Point2{25.0f, 25.0f}));
    this->move(s, 1, middle() + eng::Point2{-25.0f, 25.0f});
    // Still the offset from before the display began to spectate, after two moves and a new touch.
    expectNear(s.user()->getTargetPoint(), {40.0f, -10.0f});
}

TYPED_TEST(GameLayerModesTest, WhileSpectatingATouchOrAKeyFollowsAnotherPlayerAndTheBackKeyReturnsHome) {
    typename TypeParam::Scene s;
    s.layer->spectate();
    // Fills the rows that are read below as the standings.
    s.hud()->updateLeaderboard();
    EXPECT_FALSE(s.layer->getHomeGui()->isShown());
    EXPECT_TRUE(s.layer->getHudNode()->isVisible());
    EXPECT_FALSE(TypeParam::isStatic(s));
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);
    const auto& standings = s.hud()->getLeaderboardRowsShown();
    // The keys below go as far as rank 4, and the touch looks at the second row, so the table has
    // to be long enough.
    ASSERT_GE(standings.size(), 5u);

    EXPECT_TRUE(this->begin(s, 0, middle()));
    EXPECT_TRUE(s.hud()->isSpectating());
    ASSERT_TRUE(s.hud()->getSpectatingTarget().has_value());
    // Index 1 is the second row, so the touch has moved on from the leader to rank 2.
    EXPECT_EQ(s.hud()->getSpectatingTarget()->name, standings[1].name);
    // Each key works from the rank the one before left. From 2, Tab goes to 3, Right to 4, Left
    // back to 3, Up to 2 and Down to 3; M is no steering key and stays at 3. Changing the order
    // changes the expected ranks.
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
    EXPECT_TRUE(TypeParam::isStatic(s));
    // The request has to be cleared too, or the home screen would still count as left for
    // spectating.
    EXPECT_FALSE(s.layer->getHomeGui()->isSpectateRequested());
}

TYPED_TEST(GameLayerModesTest, TheBackKeyClosesTheSettingsFirstThenGoesToTheHost) {
    typename TypeParam::Scene s;
    // The home screen keeps its own flag beside the node's shown state, so both are set here, and
    // the back key has to clear both.
    s.layer->getHomeGui()->setSettingsOpen(true);
    s.layer->showSettings(false);
    ASSERT_TRUE(s.layer->getSettingsNode()->isShown());
    s.layer->onKeyReleased(eng::KeyCode::Other, nullptr);
    EXPECT_TRUE(s.layer->getSettingsNode()->isShown());

    s.layer->onKeyReleased(eng::KeyCode::Back, nullptr);
    EXPECT_FALSE(s.layer->getSettingsNode()->isShown());
    // The home screen's play button works again.
    EXPECT_FALSE(s.layer->getHomeGui()->isSettingsOpen());
    // The press that closed the settings is used up by that and must not reach the host as well.
    EXPECT_EQ(s.countSent("backButtonReceiver"), 0);

    // Backspace acts as a back key too. With nothing left to close, it is passed on to the host,
    // once.
    s.layer->onKeyReleased(eng::KeyCode::Backspace, nullptr);
    EXPECT_EQ(s.countSent("backButtonReceiver"), 1);
}

TYPED_TEST(GameLayerModesTest, GameOverFreezesTheCameraDimsTheSceneAndShowsThePanel) {
    typename TypeParam::Scene s;
    s.layer->play();
    this->begin(s, 0, {200.0f, 150.0f});
    ASSERT_TRUE(s.hud()->getJoypad()->isActive());
    // The open settings, the hidden button and the tutorial are set up so that the game over has
    // something to put back in order.
    s.layer->showSettings(false);
    s.hud()->getSettingsButton()->setVisible(false);
    s.hud()->showActionTutorial();
    s.step(5);
    // After the steps, in which the user may come upon a diamond.
    s.user()->setDiamondsThisGame(3);
    s.layer->gameIsOver();

    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);
    EXPECT_TRUE(TypeParam::isStatic(s));
    EXPECT_FALSE(s.user()->isVisible());
    EXPECT_FALSE(s.hud()->getJoypad()->isActive());
    EXPECT_FALSE(s.layer->getHudNode()->isVisible());
    EXPECT_FALSE(s.hud()->getActionButton()->isVisible());
    EXPECT_TRUE(s.hud()->getSettingsButton()->isVisible());
    EXPECT_FALSE(s.hud()->getActionTutorialLabel()->isVisible());
    EXPECT_TRUE(s.layer->getGameOverNode()->isVisible());
    EXPECT_EQ(s.countSent(std::string(R"("action":"Game Over","category":")") + TypeParam::kCategory + "\""),
              1);
    // Read with a default of 1, so a 2 can only come from a value that the game over stored.
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("zk_interstitial_counter", 1), 2);

    eng::LayerColor* overlay = s.layer->getGameOverLayer();
    ASSERT_NE(overlay, nullptr);
    // One below the panel's 1000, so the dimming covers the rest of the layer and leaves the panel
    // bright.
    EXPECT_EQ(overlay->getLocalZOrder(), 999);
    EXPECT_EQ(overlay->getColor(), (eng::RGB8{0, 0, 0}));
    // Remembered right after the game over, to show that the camera does not move while the frames
    // run on.
    const eng::Point2 camera = s.world()->getPosition();
    s.step(61);
    // 102 of 255 is an opacity of 0.4, so the scene stays visible behind the panel, which itself
    // is fully opaque by now.
    EXPECT_EQ(overlay->getOpacity(), 102);
    EXPECT_EQ(s.layer->getGameOverNode()->getOpacity(), 255);
    EXPECT_EQ(s.world()->getPosition(), camera);
    EXPECT_FALSE(s.layer->getSettingsNode()->isShown());

    // The panel's home button.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kGameOverBackToHome);
    // Gives the dimming time to fade out; it is hidden afterwards but not removed.
    s.step(61);
    EXPECT_FALSE(overlay->isVisible());
    // The panel has counted up to the game's diamonds.
    EXPECT_EQ(testsupport::findNode<eng::Label>(s.layer->getGameOverNode(), "diamondCountLabel")->getString(),
              "+3");

    // The next game over dims again with the same layer.
    s.layer->play();
    s.layer->gameIsOver();
    // The same object as before, so a second game over must not stack another dimming layer on top
    // of the first.
    EXPECT_EQ(s.layer->getGameOverLayer(), overlay);
    EXPECT_TRUE(overlay->isVisible());
    s.step(61);
    EXPECT_EQ(overlay->getOpacity(), 102);
}

TYPED_TEST(GameLayerModesTest, OnlyTheLayerOfTheRunningSceneLiftsItsDimLayer) {
    typename TypeParam::Scene s;
    // Held by a reference of its own, because this layer has no parent yet to keep it alive.
    const eng::RefPtr<typename TypeParam::Layer> offstage(TypeParam::Layer::create());
    ASSERT_NE(offstage, nullptr);
    // Both layers start the same fade to 102, so any difference later comes from the notification
    // alone.
    offstage->applyGameOverLayer(102.0f, 0.5f);
    s.layer->applyGameOverLayer(102.0f, 0.5f);

    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kGameOverBackToHome);
    // Brought on stage afterwards, the other layer still only fades in.
    s.scene->addChild(offstage.get());
    // Long enough for the fade of half a second on both layers; the second one runs its own only
    // now that it is in the scene.
    s.step(61);
    EXPECT_FALSE(s.layer->getGameOverLayer()->isVisible());
    ASSERT_NE(offstage->getGameOverLayer(), nullptr);
    EXPECT_TRUE(offstage->getGameOverLayer()->isVisible());
    // At full dimming, so its fade in ran to the end and the notification did not turn it round.
    EXPECT_EQ(offstage->getGameOverLayer()->getOpacity(), 102);
    offstage->removeFromParent();
}

TYPED_TEST(GameLayerModesTest, TheLeavingStateStopsTheFrameStep) {
    typename TypeParam::Scene s;
    s.step(2);
    const int frames = s.world()->getFrameCounter();
    // A marker text. A frame step writes the label anew, so the marker survives only if no step
    // gets that far.
    s.hud()->getTimerLabel()->setString("untouched");
    // In this state both the world's frame counter and the display have to stand still, though the
    // engine goes on stepping.
    s.layer->setState(GameLayerBase::kStateLeaving);
    s.step(3);
    EXPECT_EQ(s.world()->getFrameCounter(), frames);
    EXPECT_EQ(s.hud()->getTimerLabel()->getString(), "untouched");

    s.layer->setState(GameLayerBase::kStateHome);
    s.step(1);
    // Exactly one more: the three frames skipped while leaving are not made up for.
    EXPECT_EQ(s.world()->getFrameCounter(), frames + 1);
    EXPECT_EQ(s.hud()->getTimerLabel()->getString(), "next update coming soon");
}

}  // namespace
