// The player controls that come without a finger (a direction, a target
// point, the action button, a desktop pointer's touch and the return key),
// in both modes: the shared layer turns them into what the joystick, a
// pointing finger and the display's action button do.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "cells/BallNodeCells.h"
#include "cells/CellsSceneSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "engine/ui/UiTypes.h"
#include "framework/JoypadNode.h"
#include "frontend/HomeGui.h"
#include "frontend/SettingsNode.h"
#include "frontend/StoreListBase.h"
#include "snakes/SnakeSceneSupport.h"
#include "support/FindNode.h"
#include "support/ModeNames.h"

namespace {

/// What the action button does in the snake mode: hyperspeed while held.
struct SnakesMode {
    using Scene = snakes_test::SnakeScene;
    // Empty because a snake can boost as soon as its game starts; the shared test body calls it
    // for both modes.
    static void prepare(Scene&) {}
    static std::string action(Scene& s) { return s.user()->isHyperspeed() ? "boost" : "cruise"; }
    // The readings expected before a press, during it and after it. Hyperspeed lasts only while
    // held, so the last equals the first.
    static constexpr const char* kIdle = "cruise";
    static constexpr const char* kHeld = "boost";
    static constexpr const char* kLetGo = "cruise";
};

/// What it does in the cells mode: a split when it is let go.
struct CellsMode {
    using Scene = cells_test::CellsScene;
    // Adds only the difference to 400, so a cell of mass 10 gets 390. It reads the first cell, so
    // the user must already have one.
    static void prepare(Scene& s) {
        BallNodeCells* cell = s.user()->getCells().front();
        cell->addMass(400.0 - cell->getMass(), true);
    }
    // The text is the count with a fixed word after it, so one cell reads "1 cells"; the constants
    // below have to match that exactly.
    static std::string action(Scene& s) { return std::to_string(s.user()->getCells().size()) + " cells"; }
    static constexpr const char* kIdle = "1 cells";
    // Same as idle, since a split comes on release. In this mode a hold shows only through
    // isActionHeld().
    static constexpr const char* kHeld = "1 cells";
    static constexpr const char* kLetGo = "2 cells";
};

// Going through the director's dispatcher tests the whole route from an input event to the layer,
// not just the layer's own handlers.
eng::EventDispatcher& events() { return eng::Director::getInstance()->getEventDispatcher(); }

eng::Point2 middle() { return {test_support::kDesignWidth / 2.0f, test_support::kDesignHeight / 2.0f}; }

// The tolerance absorbs float rounding from adding the screen centre to a point and taking it off
// again.
void expectNear(eng::Point2 actual, eng::Point2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Each pointer touch uses id 0, so a Began, its Moved and its Ended belong to one and the same
// touch.
void pointer(eng::TouchPhase phase, eng::Point2 at) {
    events().dispatchTouch(phase, 0, at, eng::TouchKind::Pointer);
}

void clickAt(eng::Point2 at) {
    pointer(eng::TouchPhase::Began, at);
    pointer(eng::TouchPhase::Ended, at);
}

// Turns the node's own zero point into a place on the screen, where a touch can be aimed at it.
eng::Point2 onScreen(const eng::Node* node) { return node->convertToWorldSpaceAR({}); }

// Sends both edges, as one stroke of a real key does, so a test that counts games sees what a full
// stroke causes.
void pressReturn() {
    events().dispatchKey(eng::KeyCode::Return, true);
    events().dispatchKey(eng::KeyCode::Return, false);
}

template <class Mode>
class GameLayerControlsTest : public ::testing::Test {
protected:
    using Scene = typename Mode::Scene;

    /// A game of the user's with the action ready to fire.
    void play(Scene& s) {
        // The order matters. A game starts at mass 10, so the extra mass has to come after play(),
        // and the heading is set last so that tests can look for exactly {5, 5}.
        s.layer->play();
        Mode::prepare(s);
        s.user()->setTargetPoint({5.0f, 5.0f});
    }
};

using Modes = ::testing::Types<SnakesMode, CellsMode>;
using ModeNames = testsupport::ModeNames<SnakesMode>;
// Runs each test below once per mode, with ModeNames supplying the name of each instance.
TYPED_TEST_SUITE(GameLayerControlsTest, Modes, ModeNames);

TYPED_TEST(GameLayerControlsTest, ADirectionSteersAsTheJoystickAndLettingGoKeepsTheHeading) {
    typename TypeParam::Scene s;
    this->play(s);
    // The direction has length 1 (0.36 + 0.64), and the target lies 200 times as far out: 0.6
    // gives 120 and -0.8 gives -160.
    events().dispatchDirection({0.6f, -0.8f});
    expectNear(s.user()->getTargetPoint(), {120.0f, -160.0f});
    // A zero direction is the stick let go. Taken as a target it would wipe out the heading, so it
    // has to be ignored.
    events().dispatchDirection({0.0f, 0.0f});
    expectNear(s.user()->getTargetPoint(), {120.0f, -160.0f});
    // The joystick's own scale: a knob at full travel to the right.
    const eng::Point2 start{200.0f, 150.0f};
    // The joystick appears where the finger lands, so only the travel from this start counts, not
    // the place on the screen.
    s.layer->onTouchBegan(TypeParam::Scene::touchAt(3, start).get(), nullptr);
    s.layer->onTouchMoved(
        TypeParam::Scene::touchAt(3, start + eng::Point2{JoypadNode::kMaxKnobTravel, 0.0f}).get(), nullptr);
    const eng::Point2 byKnob = s.user()->getTargetPoint();
    events().dispatchDirection({1.0f, 0.0f});
    // Compared exactly, unlike the values above: a full direction and a full knob must give the
    // very same target.
    EXPECT_EQ(s.user()->getTargetPoint(), byKnob);
}

TYPED_TEST(GameLayerControlsTest, ATargetPointSteersByItsOffsetFromTheScreenCentre) {
    typename TypeParam::Scene s;
    this->play(s);
    // The target is the point minus the screen centre, so a point 40 right of the centre and 10
    // below it gives {40, -10}.
    events().dispatchTargetPoint(middle() + eng::Point2{40.0f, -10.0f});
    expectNear(s.user()->getTargetPoint(), {40.0f, -10.0f});
    // Right over the player points nowhere: the heading stays.
    events().dispatchTargetPoint(middle());
    expectNear(s.user()->getTargetPoint(), {40.0f, -10.0f});
    // As a pointing finger does without the joystick.
    s.layer->setJoypadEnabled(false);
    // With the joystick off, a finger steers by its offset from the centre, here {-25, 60}, which
    // the dispatched point must reproduce.
    const eng::Point2 at = middle() + eng::Point2{-25.0f, 60.0f};
    s.layer->onTouchBegan(TypeParam::Scene::touchAt(2, at).get(), nullptr);
    const eng::Point2 byFinger = s.user()->getTargetPoint();
    events().dispatchTargetPoint(middle());
    events().dispatchTargetPoint(at);
    EXPECT_EQ(s.user()->getTargetPoint(), byFinger);
}

// Four ways to press and let go are run through the same three readings: idle, held, let go.
TYPED_TEST(GameLayerControlsTest, TheActionButtonActsAsTheDisplaysButton) {
    struct Case {
        const char* what;
        // Called twice for each case, first with true for the press and then with false for the
        // release.
        std::function<void(typename TestFixture::Scene&, bool pressed)> press;
    };
    const std::vector<Case> cases{
        {"action button", [](auto&, bool pressed) { events().dispatchActionButton(pressed); }},
        {"pointer",
         [](auto&, bool pressed) {
             pointer(pressed ? eng::TouchPhase::Began : eng::TouchPhase::Ended, middle());
         }},
        {"pointer cancelled",
         [](auto&, bool pressed) {
             // A cancelled touch counts as letting go, so in the cells mode the split still
             // happens and one cell becomes two.
             pointer(pressed ? eng::TouchPhase::Began : eng::TouchPhase::Cancelled, middle());
         }},
        {"display's button",
         [](auto& s, bool pressed) {
             // The button's place is looked up in the scene of the running case. Touch id 9 keeps
             // this finger apart from the pointer's id 0.
             const eng::Point2 on = onScreen(s.layer->getHudNode()->getActionButton());
             events().dispatchTouch(pressed ? eng::TouchPhase::Began : eng::TouchPhase::Ended, 9, on);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, because a split leaves two cells behind and the next case has
        // to start from one.
        typename TypeParam::Scene s;
        this->play(s);
        EXPECT_EQ(TypeParam::action(s), TypeParam::kIdle);
        c.press(s, true);
        EXPECT_EQ(TypeParam::action(s), TypeParam::kHeld);
        c.press(s, false);
        EXPECT_EQ(TypeParam::action(s), TypeParam::kLetGo);
    }
}

TYPED_TEST(GameLayerControlsTest, APointerTouchInAGameIsNeitherJoystickNorPointingNorATap) {
    for (const bool joypad : {true, false}) {
        SCOPED_TRACE(joypad);
        // With the action button off, a finger's double tap would fire the action; with the
        // joystick off as well, a finger would steer by pointing. Both settings of the joystick
        // are tried.
        typename TypeParam::Scene s(
            {{"joypad_enabled", eng::Value(joypad)}, {"action_button_enabled", eng::Value(false)}});
        this->play(s);
        // A finger's tap stores its time here as the first half of a double tap, so an unchanged
        // value shows that the pointer was not counted as one.
        const double lastTouch = s.layer->getLastTouchTime();
        // Twice in quick succession: a double tap for a finger.
        for (int i = 0; i < 2; ++i) {
            pointer(eng::TouchPhase::Began, middle() + eng::Point2{70.0f, 30.0f});
            pointer(eng::TouchPhase::Moved, middle() + eng::Point2{-70.0f, 30.0f});
            EXPECT_FALSE(s.hud()->getJoypad()->isActive());
            pointer(eng::TouchPhase::Ended, middle() + eng::Point2{-70.0f, 30.0f});
            // Well inside the double tap's interval of 0.2 seconds, so two such touches by a
            // finger would make a pair.
            s.wait(0.05);
        }
        // Still exactly the heading that play() set, after sweeps from 70 right of the centre to
        // 70 left of it.
        EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{5.0f, 5.0f}));
        EXPECT_EQ(s.layer->getLastTouchTime(), lastTouch);
    }
}

TYPED_TEST(GameLayerControlsTest, TheActionIsLetGoWhenTheLastOfItsHoldersLetsGo) {
    typename TypeParam::Scene s;
    this->play(s);
    pointer(eng::TouchPhase::Began, middle());
    // The pointer already holds the action, so from here on it has two holders.
    events().dispatchActionButton(true);
    events().dispatchActionButton(true);  // a second press of a held button changes nothing
    // One release undoes both presses of the button, so presses are not counted. The pointer still
    // holds, and in the cells mode no split may have happened yet.
    events().dispatchActionButton(false);
    EXPECT_EQ(TypeParam::action(s), TypeParam::kHeld);
    EXPECT_TRUE(s.layer->isActionHeld());
    // The last holder goes, and only now does the release take effect: the boost stops or the cell
    // splits.
    pointer(eng::TouchPhase::Ended, middle());
    EXPECT_EQ(TypeParam::action(s), TypeParam::kLetGo);
    EXPECT_FALSE(s.layer->isActionHeld());
}

TYPED_TEST(GameLayerControlsTest, ControlsActOnlyInAGameOfTheUsers) {
    struct Case {
        const char* what;
        std::function<void(typename TypeParam::Scene&)> situation;
    };
    // Three situations without a running game of the user's. The last prepares the player first,
    // so that a lack of mass is not what stops a split.
    const std::vector<Case> cases{
        {"home screen", [](auto&) {}},
        {"spectating", [](auto& s) { s.layer->spectate(); }},
        {"game over",
         [](auto& s) {
             s.layer->play();
             TypeParam::prepare(s);
             s.layer->gameIsOver();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typename TypeParam::Scene s;
        c.situation(s);
        // Set after the situation, so that nothing done while reaching it can disturb the value
        // compared below.
        s.user()->setTargetPoint({5.0f, 5.0f});
        // Taken as found instead of using kIdle, since the situations need not leave the same
        // reading behind.
        const std::string before = TypeParam::action(s);
        events().dispatchDirection({1.0f, 0.0f});
        events().dispatchTargetPoint(middle() + eng::Point2{30.0f, 30.0f});
        events().dispatchActionButton(true);
        // The release is sent too, because the cells mode acts on that edge.
        events().dispatchActionButton(false);
        EXPECT_EQ(s.user()->getTargetPoint(), (eng::Point2{5.0f, 5.0f}));
        EXPECT_EQ(TypeParam::action(s), before);
        EXPECT_FALSE(s.layer->isActionHeld());
    }
}

TYPED_TEST(GameLayerControlsTest, AButtonHeldWhenTheGameEndsDoesNothingWhenLetGo) {
    typename TypeParam::Scene s;
    this->play(s);
    events().dispatchActionButton(true);
    // Ending the game drops the hold at once, without waiting for the button to come up.
    s.layer->gameIsOver();
    EXPECT_FALSE(s.layer->isActionHeld());

    // Let go only in the next game: that game never saw it pressed.
    this->play(s);
    // In the cells mode a release is what splits, so a hold carried over from the last game would
    // show here as "2 cells".
    events().dispatchActionButton(false);
    EXPECT_EQ(TypeParam::action(s), TypeParam::kIdle);
    EXPECT_FALSE(s.layer->isActionHeld());
}

TYPED_TEST(GameLayerControlsTest, APointerTouchInTheDeadStripIsRefused) {
    typename TypeParam::Scene s;
    this->play(s);
    // One point below the strip's upper edge; y counts up from the bottom of the screen.
    const eng::Point2 inStrip{100.0f, GameLayerBase::kNoTouchHeight - 1.0f};
    pointer(eng::TouchPhase::Began, inStrip);
    EXPECT_EQ(TypeParam::action(s), TypeParam::kIdle);
    EXPECT_FALSE(s.layer->isActionHeld());
}

TYPED_TEST(GameLayerControlsTest, WithoutABannerStripThePointerActsDownToTheBottomEdge) {
    // The second argument set to false builds the scene without the banner strip; its settings
    // stay at their defaults.
    typename TypeParam::Scene s({}, false);
    EXPECT_EQ(s.layer->getNoTouchRect().size.height, 0.0f);
    EXPECT_TRUE(s.layer->getNoClickAreaNode()->getChildren().empty());
    this->play(s);
    // The hardest point for an empty strip: y is 0 and so is the strip's height, yet the point
    // must not count as inside it.
    const eng::Point2 atTheBottom{100.0f, 0.0f};
    pointer(eng::TouchPhase::Began, atTheBottom);
    EXPECT_EQ(TypeParam::action(s), TypeParam::kHeld);
    EXPECT_TRUE(s.layer->isActionHeld());
    pointer(eng::TouchPhase::Ended, atTheBottom);
    EXPECT_EQ(TypeParam::action(s), TypeParam::kLetGo);
}

TYPED_TEST(GameLayerControlsTest, OnTheHomeScreenThePointerTapsButtonsAndDragsStoreLists) {
    typename TypeParam::Scene s;
    HomeGui* home = s.layer->getHomeGui();

    clickAt(onScreen(testsupport::findNode(home, "settingsButton")));
    EXPECT_TRUE(s.layer->getSettingsNode()->isShown());
    s.layer->hideSettings(false);
    // Lets any transition run out before the next click, which could otherwise meet a screen that
    // is still moving.
    s.step(60);

    clickAt(onScreen(home->getSkinsButton()));
    s.step(60);
    StoreListBase* store = home->getOpenStore();
    ASSERT_NE(store, nullptr);
    eng::ui::TableView* list = store->getTableView();
    const eng::Point2 inList = list->convertToWorldSpace(
        {list->getContentSize().width / 2.0f, list->getContentSize().height / 2.0f});
    const float before = list->getContentOffset().y;
    pointer(eng::TouchPhase::Began, inList);
    // Five moves of 12 points each, from -12 to -60, so the list sees a drag and not a tap; the
    // touch then ends where the last move left it.
    for (int i = 1; i <= 5; ++i)
        pointer(eng::TouchPhase::Moved, inList + eng::Point2{0.0f, -12.0f * static_cast<float>(i)});
    pointer(eng::TouchPhase::Ended, inList + eng::Point2{0.0f, -60.0f});
    EXPECT_NE(list->getContentOffset().y, before);
    // A second click on the same button closes the store again, which frees the home screen for
    // the play button.
    clickAt(onScreen(home->getSkinsButton()));
    s.step(60);
    ASSERT_EQ(home->getOpenStore(), nullptr);

    // The play button plays on the press, as under a finger, and the press
    // is no action in the game it starts.
    pointer(eng::TouchPhase::Began, onScreen(testsupport::findNode(home, "playButton")));
    // Checked before the release, since the game has to start on the press alone.
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);
    pointer(eng::TouchPhase::Ended, onScreen(testsupport::findNode(home, "playButton")));
    // The touch that started the game began on the home screen, so the game must not take it as a
    // hold of its action.
    EXPECT_FALSE(s.layer->isActionHeld());
}

TYPED_TEST(GameLayerControlsTest, ReturnPlaysFromTheHomeScreenUnlessThePlayButtonIsBlocked) {
    struct Case {
        const char* what;
        std::function<void(typename TypeParam::Scene&)> situation;
        // Whether Return starts a game from this situation; it decides both the expected count and
        // the expected state.
        bool plays;
    };
    const std::vector<Case> cases{
        {"home screen", [](auto&) {}, true},
        {"editing the nickname",
         [](auto& s) {
             // Calls the field's handler directly, so the home screen enters its editing state
             // without a real keyboard.
             s.layer->getHomeGui()->textFieldEvent(nullptr, eng::ui::TextFieldEventType::ATTACH_WITH_IME);
         },
         false},
        {"settings open",
         [](auto& s) {
             s.layer->getHomeGui()->settingsButtonPressed(nullptr, eng::ui::TouchEventType::Ended);
         },
         false},
        {"store open",
         [](auto& s) {
             HomeGui* home = s.layer->getHomeGui();
             home->shopButtonPressed(home->getWorldsButton(), eng::ui::TouchEventType::Ended);
             s.step(60);
             // A failed ASSERT leaves only this lambda; the loop below still goes on with the
             // case.
             ASSERT_FALSE(home->isBusy());
         },
         false},
        {"store opening (busy)",
         [](auto& s) {
             HomeGui* home = s.layer->getHomeGui();
             home->shopButtonPressed(home->getWorldsButton(), eng::ui::TouchEventType::Ended);
             // No frames are stepped after the press, so the store is still on its way in. The
             // case above steps 60 and finds the screen free again.
             ASSERT_TRUE(home->isBusy());
         },
         false},
        {"spectating",
         [](auto& s) {
             s.layer->getHomeGui()->spectateButtonPressed(nullptr, eng::ui::TouchEventType::Ended);
         },
         false},
        {"game over panel",
         [](auto& s) {
             s.layer->play();
             // The state is home again after this, so the state alone cannot be what blocks
             // Return; the panel has to.
             s.layer->gameIsOver();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typename TypeParam::Scene s;
        c.situation(s);
        // Counted after the situation, because the game over case has already started one game.
        // Only the difference belongs to Return.
        const int games = s.countSent("Game Started");
        pressReturn();
        EXPECT_EQ(s.countSent("Game Started") - games, c.plays ? 1 : 0);
        // Spectating and the game over panel also have the home state, so the blocked cases share
        // one expected value.
        EXPECT_EQ(s.layer->getState(), c.plays ? GameLayerBase::kStatePlaying : GameLayerBase::kStateHome);
        // Once playing, Return starts nothing more.
        pressReturn();
        EXPECT_EQ(s.countSent("Game Started") - games, c.plays ? 1 : 0);
    }
}

}  // namespace
