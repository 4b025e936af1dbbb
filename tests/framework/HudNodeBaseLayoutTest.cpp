// The shared layout of the heads-up display, on a stand-in display and layer
// of no mode in particular, with the built art and a temporary data folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HudSceneFixture.h"
#include "catalogue/GameData.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchPhase.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "framework/GameLayerBase.h"
#include "framework/HudNodeBase.h"
#include "framework/JoypadNode.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace {

// A portrait screen, so its width is the shorter side that the banner strip is measured from. The
// landscape tests set a size of their own.
constexpr float kDesignWidth = 284.4f;
constexpr float kDesignHeight = 505.6f;
// One frame at 60 a second. step() gives this same length to the director and to the clock.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kHint = "Hold to act";

/// A display that supplies only what a mode must: it records its action
/// button's touches and can put the score label elsewhere when turned.
class StandInHud : public HudNodeBase {
public:
    static StandInHud* create(eng::Node* parent, GameLayerBase* layer) {
        return eng::createAutoreleased<StandInHud>(parent, layer);
    }
    // The hint goes through layOut unchanged, and the first test reads it back from the tutorial
    // label.
    bool init(eng::Node* parent, GameLayerBase* layer) { return layOut(parent, layer, kHint); }

    // The settings button is placed after the action button's visibility is set, since
    // updateSettingsButtonPosition may depend on what is now shown.
    void updateActionButtonVisibility() override {
        m_actionButton->setVisible(shouldShowActionButton());
        updateSettingsButtonPosition();
    }
    void updateActionButtonColor() override {}
    void resetScore() override {}
    void updateLeaderboard() override {}
    // Keeps the touch types in the order they arrive, so that a test can compare the whole
    // sequence and notice a missing or doubled touch.
    void buttonActionHandler(eng::Ref*, eng::ui::TouchEventType type) override {
        actionTouches.push_back(type);
    }

    using HudNodeBase::clearLeaderboardRow;
    using HudNodeBase::setLeaderboardRow;

    std::vector<eng::ui::TouchEventType> actionTouches;
    /// An element of the stand-in's own, kept in the top-right corner.
    eng::RefPtr<eng::Node> corner;
    /// Score label places (portrait, landscape) instead of the default ones.
    std::optional<std::pair<eng::Point2, eng::Point2>> scorePlaces;

protected:
    void placeElements(float seconds) override {
        HudNodeBase::placeElements(seconds);
        placeElement(corner.get(), {getVisibleWidth(), getDisplayHeight()}, seconds);
    }
    [[nodiscard]] eng::Point2 scoreLabelRotationTarget(bool rotated) const override {
        if (!scorePlaces) return HudNodeBase::scoreLabelRotationTarget(rotated);
        return rotated ? scorePlaces->second : scorePlaces->first;
    }
};

/// A layer of either catalogue half whose game is only its state.
class StandInLayer : public GameLayerBase {
public:
    static StandInLayer* create() { return eng::createAutoreleased<StandInLayer>(); }
    // Loads the sprite sheet as part of creation, so the frames are there before addHud lays out a
    // display.
    bool init() {
        if (!eng::Layer::init()) return false;
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_ui.plist");
        return true;
    }
    // No world is attached here, as these tests look at placement, colour and touches. A second
    // call makes another display and moves m_hudNode to it.
    StandInHud* addHud() {
        auto* hud = StandInHud::create(this, this);
        m_hudNode = hud;
        return hud;
    }

    [[nodiscard]] bool isSnakeMode() const override { return snakeMode; }
    [[nodiscard]] int getDiamondsThisGame() const override { return 0; }
    void setStaticMode(bool) override {}
    void startGame() override { setState(kStatePlaying); }

    // Open to the tests so that one layer can stand for either mode; it is read through
    // isSnakeMode, and a change has to come before the display is laid out.
    bool snakeMode = true;
};

class HudNodeBaseLayoutTest : public framework_test::HudSceneFixture {
protected:
    // The display is not made here. Several tests first change the design size, the banner strip
    // or the mode, and call layOut() after that.
    HudNodeBaseLayoutTest() : HudSceneFixture(kDesignWidth, kDesignHeight) {
        layer = StandInLayer::create();
        scene->addChild(layer.get());
        eng::Director::getInstance()->runWithScene(scene.get());
    }
    // Pending saves are waited for before anything is released, and the display is let go before
    // the layer it points to.
    ~HudNodeBaseLayoutTest() override {
        GameSaveData::getInstance()->waitForPendingSaves();
        hud = nullptr;
        layer = nullptr;
    }

    // Replaces the display held by the fixture. A test that calls this more than once must take
    // the old one off the layer itself.
    void layOut() { hud = layer->addHud(); }

    // Runs whole frames, moving the director and then the clock by 1/60 s each. Twenty frames are
    // a third of a second, which is enough for the turning actions to finish.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            eng::Director::getInstance()->mainLoop(static_cast<float>(kFrameSeconds));
            eng::Clock::advance(kFrameSeconds);
        }
    }

    // Sends the report boxed in a notification. The tests check the display on the next line with
    // no frame between, so they count on the observer being called during the post.
    static void reportOrientation(const eng::Value& parameters) {
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kOrientationChanged,
                                                                 eng::BoxedValue::create(parameters));
    }
    // Builds the report as a map with the single key "orientation". One case in the rotation test
    // passes an empty map instead.
    static eng::Value orientation(int value) {
        return eng::Value(eng::ValueMap{{"orientation", eng::Value(value)}});
    }

    eng::RefPtr<StandInLayer> layer;
    eng::RefPtr<StandInHud> hud;
};

TEST_F(HudNodeBaseLayoutTest, TheDisplayIsLaidOutHiddenOnItsLayerWithTheModesHint) {
    layOut();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->getParent(), layer.get());
    EXPECT_FALSE(hud->isVisible());
    EXPECT_EQ(hud->getGameLayer(), layer.get());
    EXPECT_EQ(hud->getActionTutorialLabel()->getString(), kHint);
    EXPECT_FALSE(hud->getActionTutorialLabel()->isVisible());
    EXPECT_FALSE(hud->getActionButton()->isVisible());
    EXPECT_EQ(hud->getRowLabels().size(), static_cast<std::size_t>(HudNodeBase::kLeaderboardRows));
    // The joystick waits on the layer, so that its positions are touch locations.
    ASSERT_NE(hud->getJoypad(), nullptr);
    EXPECT_EQ(hud->getJoypad()->getParent(), layer.get());
    // The joystick exists from the start but is idle until it is used.
    EXPECT_FALSE(hud->getJoypad()->isActive());
    // Above the banner strip, across the visible width.
    const float banner = kDesignWidth * HudNodeBase::kBannerStripRatio;
    EXPECT_FLOAT_EQ(hud->getVisibleWidth(), kDesignWidth);
    // The display's height is what remains above the strip, and the next check finds its lower
    // edge at the strip's top. The two together make up the full screen.
    EXPECT_FLOAT_EQ(hud->getDisplayHeight(), kDesignHeight - banner);
    EXPECT_NEAR(hud->convertToWorldSpace({}).y, banner, 1e-3f);
}

TEST_F(HudNodeBaseLayoutTest, OnALandscapeScreenTheBannerStripFollowsTheShorterSide) {
    constexpr float kLandscapeWidth = 722.84f;
    constexpr float kLandscapeHeight = 406.6f;
    // The size must change before layOut(), so that the display is measured on the landscape
    // screen from the beginning.
    eng::Director::getInstance()->setDesignResolutionSize(kLandscapeWidth, kLandscapeHeight);
    layOut();
    ASSERT_TRUE(hud);
    // Here the height is the shorter side. Taking the width, 722.84 against 406.6, would make the
    // strip nearly 1.8 times as tall.
    const float banner = kLandscapeHeight * HudNodeBase::kBannerStripRatio;
    EXPECT_FLOAT_EQ(hud->getVisibleWidth(), kLandscapeWidth);
    EXPECT_FLOAT_EQ(hud->getDisplayHeight(), kLandscapeHeight - banner);
    EXPECT_NEAR(hud->convertToWorldSpace({}).y, banner, 1e-3f);
    // Strip and display height add up to the screen's height, so the display's upper edge meets
    // the top of the screen.
    EXPECT_NEAR(hud->convertToWorldSpace({0.0f, hud->getDisplayHeight()}).y, kLandscapeHeight, 1e-3f);
}

TEST_F(HudNodeBaseLayoutTest, WithoutABannerStripTheDisplayCoversTheWholeVisibleArea) {
    // Set before layOut(), which is when the strip is taken into account.
    services.host().setReservesBannerStrip(false);
    layOut();
    ASSERT_TRUE(hud);
    EXPECT_FLOAT_EQ(hud->getDisplayHeight(), kDesignHeight);
    EXPECT_NEAR(hud->convertToWorldSpace({}).y, 0.0f, 1e-3f);
    EXPECT_NEAR(hud->convertToWorldSpace({0.0f, hud->getDisplayHeight()}).y, kDesignHeight, 1e-3f);
    // The settings button sits in the corner of the screen, not above a strip.
    EXPECT_NEAR(hud->getSettingsButton()->convertToWorldSpace({}).y, 5.0f, 1e-3f);
}

TEST_F(HudNodeBaseLayoutTest, ANewVisibleAreaPlacesEveryElementForItAtOnceTheDisplaysOwnToo) {
    layOut();
    ASSERT_TRUE(hud);
    // The extra node is added to the display and set as corner before the new fit, so its move
    // shows that fitToVisibleArea goes through the overridden placeElements.
    hud->corner = eng::Node::create();
    hud->addChild(hud->corner.get());
    // Starts the hint's pulse, so that the last check can tell whether placing the elements anew
    // stops other actions.
    hud->showActionTutorial();
    constexpr float kWide = 722.84f;
    constexpr float kLow = 406.6f;
    // The display is laid out for the portrait screen at this point. The new size alone is not
    // what the test relies on: fitToVisibleArea is called right after it.
    eng::Director::getInstance()->setDesignResolutionSize(kWide, kLow);
    hud->fitToVisibleArea();

    const float banner = kLow * HudNodeBase::kBannerStripRatio;
    const float H = kLow - banner;
    EXPECT_FLOAT_EQ(hud->getVisibleWidth(), kWide);
    EXPECT_FLOAT_EQ(hud->getDisplayHeight(), H);
    EXPECT_NEAR(hud->convertToWorldSpace({}).y, banner, 1e-3f);
    EXPECT_NEAR(hud->convertToWorldSpace({}).x, 0.0f, 1e-3f);
    // No frame is stepped after the fit, so these exact positions show that the elements jump to
    // their places and do not glide there. Those at the left keep their distance from the left
    // edge, while the leaderboard keeps its own from the right.
    EXPECT_EQ(hud->getScoreLabel()->getPosition(), (eng::Point2{4.0f, H - 2.0f}));
    EXPECT_EQ(hud->getDiamondsLabel()->getPosition(), (eng::Point2{4.0f, H - 38.0f}));
    EXPECT_EQ(hud->getLeaderboardContainer()->getPosition(), (eng::Point2{kWide - 2.0f, H - 1.0f}));
    EXPECT_EQ(hud->getSettingsButton()->getPosition(), hud->getSettingsButtonPosition());
    EXPECT_FLOAT_EQ(hud->getActionTutorialLabel()->getPositionX(), kWide / 2.0f);
    EXPECT_EQ(hud->corner->getPosition(), (eng::Point2{kWide, H}));
    // The hint still pulses: only placements give way to a new one.
    EXPECT_NE(hud->getActionTutorialLabel()->getNumberOfRunningActions(), 0u);
}

TEST_F(HudNodeBaseLayoutTest, TheHintPulsesOnceHoweverOftenItIsShown) {
    layOut();
    eng::Label* hint = hud->getActionTutorialLabel();
    // Every pellet eaten while the hint is due shows it again.
    for (int i = 0; i < 50; ++i) hud->showActionTutorial();
    EXPECT_TRUE(hint->isVisible());
    // Fifty calls leave one action. If each call added its own, the count would be 50.
    EXPECT_EQ(hint->getNumberOfRunningActions(), 1u);
    hud->hideActionTutorial();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
    hud->showActionTutorial();
    // Hiding removed the action, so the next showing has to start a new one; a mere "already
    // started" flag left set would fail here.
    EXPECT_EQ(hint->getNumberOfRunningActions(), 1u);
}

TEST_F(HudNodeBaseLayoutTest, TheActionButtonsTouchesGoToTheMode) {
    layOut();
    // The button belongs on screen during a game, so the layer has to be playing before the
    // visibility is refreshed.
    layer->play();
    hud->updateActionButtonVisibility();
    // Stops the test here, since a touch on a hidden button would say nothing about where touches
    // go.
    ASSERT_TRUE(hud->getActionButton()->isVisible());
    // The button's anchor point in world coordinates, which is the space touches are dispatched
    // in.
    const eng::Point2 at = hud->getActionButton()->convertToWorldSpaceAR({});
    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();
    events.dispatchTouch(eng::TouchPhase::Began, 0, at);
    // The same touch id and place as the start, so this ends the touch the button has taken and is
    // not a new one. The list must then hold exactly these two entries.
    events.dispatchTouch(eng::TouchPhase::Ended, 0, at);
    EXPECT_EQ(hud->actionTouches, (std::vector<eng::ui::TouchEventType>{eng::ui::TouchEventType::Began,
                                                                        eng::ui::TouchEventType::Ended}));
}

TEST_F(HudNodeBaseLayoutTest, TheActionButtonBelongsOnScreenInAGameWithThePreferenceOn) {
    layOut();
    const struct {
        int state;
        bool enabled;
        bool shown;
    } cases[] = {{GameLayerBase::kStatePlaying, true, true},
                 {GameLayerBase::kStatePlaying, false, false},
                 {GameLayerBase::kStateHome, true, false},
                 {GameLayerBase::kStateLeaving, true, false}};
    // The first two cases differ only in the preference, and the last two keep it on in states
    // other than playing, so each condition is shown to hide the button by itself.
    for (const auto& c : cases) {
        // The preference and the state are both set before the refresh, which is asked for
        // explicitly and decides from them.
        eng::UserDefault::getInstance()->setBoolForKey("action_button_enabled", c.enabled);
        layer->setState(c.state);
        hud->updateActionButtonVisibility();
        EXPECT_EQ(hud->getActionButton()->isVisible(), c.shown) << c.state << " " << c.enabled;
    }
}

TEST_F(HudNodeBaseLayoutTest, BothModesTakeTheGuiColourOfTheSnakeWorld) {
    // The two halves get different skins. With the same one in both, a display that took its
    // colour from the wrong half could go unnoticed.
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg001", true);
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg004", false);
    GameData* data = GameData::getInstance();
    for (const bool snakes : {true, false}) {
        layer->snakeMode = snakes;
        // Laid out after the mode is switched, so the colour is chosen with that mode in force.
        layOut();
        EXPECT_EQ(hud->getGuiColor(), data->getActiveGuiColor(true)) << snakes;
        EXPECT_EQ(hud->getScoreLabel()->getColor(), data->getActiveGuiColor(true)) << snakes;
        // A colour unlike the world's is put on first; otherwise the check after the notification
        // would pass even if nothing had been recoloured.
        hud->getSettingsButton()->setColor({1, 2, 3});
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
        EXPECT_EQ(hud->getSettingsButton()->getColor(), data->getActiveGuiColor(true)) << snakes;
        // Takes the display off the layer before the next round adds its own. The fixture's
        // reference still holds it until layOut() replaces that.
        hud->removeFromParent();
    }
}

TEST_F(HudNodeBaseLayoutTest, LeaderboardRowsNameThePlayersAndShrinkNamesTooLongForThePanel) {
    layOut();
    const float panelWidth = hud->getLeaderboardBackground()->getContentSize().width;
    // Index 2 is the third row. The pointer stays good through the cases, as the row's label is
    // reused and not made anew.
    const eng::Label* row = hud->getRowLabels().at(2);
    const struct {
        const char* name;
        bool user;
        bool shrinks;
    } cases[] = {
        {"Captain Zucchini", false, false},
        {"A nickname far longer than any bot name", true, true},
        {"me", true, false},  // a short name after a long one is drawn at full size again
    };
    for (const auto& c : cases) {
        hud->setLeaderboardRow(2, c.name, c.user);
        ASSERT_EQ(row->getString(), c.name);
        // The row's right edge is 25 units inside the panel's right edge.
        EXPECT_LT(row->getContentSize().width * row->getScale(), panelWidth - 25.0f) << c.name;
        // Names are drawn at a scale of 0.5 unless they have to shrink. The cases run on one row,
        // so the short "me" after the long name shows that the scale is set afresh for each name.
        EXPECT_EQ(row->getScale() < 0.5f, c.shrinks) << c.name;
        // The user's row has a colour of its own, the others take the display's. The first two
        // cases change the colour along with the user flag.
        EXPECT_EQ(row->getColor(), c.user ? HudNodeBase::kUserRowColor : hud->getGuiColor()) << c.name;
    }
    hud->clearLeaderboardRow(2);
    EXPECT_EQ(row->getString(), "");
    EXPECT_EQ(hud->getRowLabels().at(1)->getString(), "0");  // rows start as a placeholder
}

TEST_F(HudNodeBaseLayoutTest, OrientationReportsTurnTheDisplayOnlyWhileAutoRotationIsOn) {
    layOut();
    // The preference has not been turned on yet, so a report that would turn the display is
    // ignored.
    reportOrientation(orientation(3));
    EXPECT_FALSE(hud->isRotated());

    eng::UserDefault::getInstance()->setBoolForKey("auto_orientation_enabled", true);
    struct Case {
        eng::Value report;
        bool rotated;
        int angle;
    };
    // The cases run in order on one display, and that order carries meaning. 3 turns it to 90,
    // then 0 and 5 leave it there; 4 goes straight to -90; 2 brings it upright. It is turned once
    // more so that 1 can do the same, and a report without a value leaves it upright.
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
    // A third of a second of frames, after which the actions have ended and the final places can
    // be read.
    step(20);
    // Half of what the height exceeds the width by. In the display's own coordinates, a landscape
    // box around the same middle starts at x = -h and ends at y = W + h. With W = 284 and H = 464,
    // h is 90, the left edge is -90 and the top is 374. The score label then sits 4 in from the
    // left and 1 below the top.
    const float h = (hud->getDisplayHeight() - hud->getVisibleWidth()) / 2.0f;
    EXPECT_NEAR(hud->getRotation(), 90.0f, 1e-3f);
    EXPECT_NEAR(hud->getScoreLabel()->getPositionX(), 4.0f - h, 1e-3f);
    EXPECT_NEAR(hud->getScoreLabel()->getPositionY(), hud->getVisibleWidth() + h - 1.0f, 1e-3f);
}

TEST_F(HudNodeBaseLayoutTest, AModeMayPutTheScoreLabelElsewhereWhenTurned) {
    layOut();
    const float W = hud->getVisibleWidth();
    const float H = hud->getDisplayHeight();
    const float h = (H - W) / 2.0f;
    // Both places differ by one unit from the shared ones, H - 2 upright and W + h - 1 turned, so
    // a display that ignored the override would miss them by more than the tolerance.
    hud->scorePlaces = std::make_pair(eng::Point2{4.0f, H - 1.0f}, eng::Point2{4.0f - h, W + h - 2.0f});
    eng::UserDefault::getInstance()->setBoolForKey("auto_orientation_enabled", true);
    // The display turns, comes back and turns the other way. Both landscape turns share the same
    // places, since these are given in the display's own coordinates and the angle does the rest.
    const struct {
        int report;
        eng::Point2 score;
        eng::Point2 rank;  // the rest of the layout is shared
    } cases[] = {{3, {4.0f - h, W + h - 2.0f}, {4.0f - h, W + h - 20.0f}},
                 {1, {4.0f, H - 1.0f}, {4.0f, H - 20.0f}},
                 {4, {4.0f - h, W + h - 2.0f}, {4.0f - h, W + h - 20.0f}}};
    for (const auto& c : cases) {
        reportOrientation(orientation(c.report));
        step(20);
        EXPECT_NEAR(hud->getScoreLabel()->getPositionX(), c.score.x, 1e-3f) << c.report;
        EXPECT_NEAR(hud->getScoreLabel()->getPositionY(), c.score.y, 1e-3f) << c.report;
        // The rank label keeps its shared place, 20 below the top in either position, which shows
        // that the override reaches the score label alone.
        EXPECT_NEAR(hud->getGlobalRankLabel()->getPositionX(), c.rank.x, 1e-3f) << c.report;
        EXPECT_NEAR(hud->getGlobalRankLabel()->getPositionY(), c.rank.y, 1e-3f) << c.report;
    }
}

TEST_F(HudNodeBaseLayoutTest, MovingTheActionButtonToItsOwnSideOnlyReplacesTheSettingsButton) {
    layOut();
    layer->play();
    const float W = hud->getVisibleWidth();
    // The button's x is its middle, so half its width plus a margin of 5 puts its edge 5 units
    // from the side.
    const float w = hud->getActionButton()->getContentSize().width;

    // True stands for the left side. No frame is stepped before the checks, so the move takes
    // effect at once.
    hud->moveActionButton(true);
    EXPECT_NEAR(hud->getActionButton()->getPositionX(), w / 2.0f + 5.0f, 1e-3f);
    // The settings button gives way to the right-hand corner.
    EXPECT_NEAR(hud->getSettingsButton()->getPositionX(), W - w / 2.0f - 5.0f, 1e-3f);

    // Both buttons are pushed out of place by hand, so that the next call shows which of them it
    // puts back.
    hud->getSettingsButton()->setPosition(1.0f, 1.0f);
    hud->getActionButton()->setPosition(2.0f, 2.0f);
    hud->moveActionButton(true);
    // The action button is already on the left as far as the display knows, so it is not moved,
    // even from this odd place.
    EXPECT_EQ(hud->getActionButton()->getPosition(), (eng::Point2{2.0f, 2.0f}));
    EXPECT_EQ(hud->getSettingsButton()->getPosition(), hud->getSettingsButtonPosition());

    // A real change of side moves the action button to the right, and the settings button returns
    // to the left corner.
    hud->moveActionButton(false);
    EXPECT_NEAR(hud->getActionButton()->getPositionX(), W - w / 2.0f - 5.0f, 1e-3f);
    EXPECT_EQ(hud->getSettingsButton()->getPosition(), (eng::Point2{5.0f, 5.0f}));
}

TEST_F(HudNodeBaseLayoutTest, TheLeaderboardButtonFoldsThePanel) {
    layOut();
    EXPECT_TRUE(hud->getLeaderboardExpanded()->isVisible());
    // The handler is called directly with no sender. The start of a touch changes nothing; the
    // panel folds when the touch ends, and a second full press opens it again.
    hud->buttonLeaderboardHandler(nullptr, eng::ui::TouchEventType::Began);
    EXPECT_TRUE(hud->getLeaderboardExpanded()->isVisible());
    hud->buttonLeaderboardHandler(nullptr, eng::ui::TouchEventType::Ended);
    EXPECT_FALSE(hud->getLeaderboardExpanded()->isVisible());
    hud->buttonLeaderboardHandler(nullptr, eng::ui::TouchEventType::Ended);
    EXPECT_TRUE(hud->getLeaderboardExpanded()->isVisible());
}

TEST_F(HudNodeBaseLayoutTest, CollectedDiamondsCountUpFromTheSavedBalance) {
    layOut();
    // Before a game starts the label shows a dash in place of a number.
    EXPECT_EQ(hud->getDiamondsLabel()->getString(), "Diamonds: -");
    // Saved after the layout and before play(), so the 41 below shows that the balance is read
    // when the game starts.
    GameSaveData::getInstance()->setDiamonds(41);
    layer->play();
    EXPECT_EQ(hud->getDiamondsLabel()->getString(), "Diamonds: 41");
    // The notification carries no amount and counts as one diamond: 41 becomes 42. The label has
    // changed by the time the post returns.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kIncreaseDiamonds);
    EXPECT_EQ(hud->getDiamondsLabel()->getString(), "Diamonds: 42");
}

}  // namespace
