/*
 * Checks the home screen itself: the nickname, the button rules, showing and hiding, colours and
 * pictures, the mode switch and the layout. Tests get a screen in one of two ways, either from a
 * layer placed in the scene, which builds and shows it, or by creating it directly for a snake
 * owner's layer. Presses are sent to the handlers directly or as touches at screen points, and
 * results are read from the layer's counters, the screen's flags and the messages sent to the
 * host. Save data, preferences and the notification centre are shared singletons, so a change
 * there reaches the screen only when it is told or built anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FrontendTestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlSwitch.h"
#include "engine/ui/TextField.h"
#include "frontend/HomeGui.h"
#include "host/NotificationNames.h"
#include "support/FindNode.h"

namespace frontend_test {
namespace {

using eng::ui::TextFieldEventType;
using eng::ui::TouchEventType;
using testsupport::findNode;

// 0.4 s of a store's slide at 60 frames a second, and a frame for the last step.
constexpr unsigned kSlideFrames = 25;

// Helpers for building a layer with its home screen and for finding widgets in it by name.
class HomeGuiTest : public FrontendTest {
protected:
    /// A stand-in layer in the running scene; its creation builds and shows the home screen.
    FakeLayer* makeLayer() {
        // The scene holds the layer after addChild, so the returned pointer is valid until the
        // layer is removed from its parent.
        FakeLayer* layer = FakeLayer::create();
        scene()->addChild(layer);
        return layer;
    }
    /// The home screen's widgets by the names the state dump shows.
    static eng::ui::Button* buttonNamed(HomeGui* home, const char* name) {
        return findNode<eng::ui::Button>(home, name);
    }
    static eng::Sprite* spriteNamed(HomeGui* home, const char* name) {
        return findNode<eng::Sprite>(home, name);
    }
};

// Three spaces stay three spaces and " Ann " keeps its blanks, because the text is not trimmed.
// Only a string of length zero gives "You".
TEST_F(HomeGuiTest, NicknameFallsBackToYouOnlyWhenEmpty) {
    HomeGui* home = makeLayer()->getHomeGui();
    ASSERT_NE(home, nullptr);
    const struct {
        const char* typed;
        const char* nickname;
    } cases[] = {{"", "You"}, {"   ", "   "}, {"Zed", "Zed"}, {" Ann ", " Ann "}};
    for (const auto& c : cases) {
        home->getNicknameField()->setString(c.typed);
        EXPECT_EQ(home->getNickname(), c.nickname) << '"' << c.typed << '"';
    }
}

// Two limits work together here: the nickname is cut to a maximum number of characters, and
// whatever is still too wide for the frame is clipped when drawn.
TEST_F(HomeGuiTest, ALongNicknameIsCutToItsLengthAndClippedToItsFrame) {
    // The real frame and face, for real sizes (the environment puts the paths back).
    eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
    HomeGui* home = makeLayer()->getHomeGui();
    ASSERT_NE(home, nullptr);
    eng::ui::TextField* field = home->getNicknameField();
    ASSERT_NE(spriteNamed(home, "nicknameFrame"), nullptr);
    // The frame's box and the field's box are compared directly, without conversion to screen
    // space.
    const eng::Rect frame = spriteNamed(home, "nicknameFrame")->getBoundingBox();
    const std::string typed = "Supercalifragilisticexpialidocious_Mega_Snake_Name";
    field->setString(typed);
    // Read after the text is set, so the box is the one that belongs to the long nickname.
    const eng::Rect box = field->getBoundingBox();
    EXPECT_TRUE(field->isClippingText());
    EXPECT_GE(box.minX(), frame.minX());
    EXPECT_LE(box.maxX(), frame.maxX());
    EXPECT_GE(box.minX(), 0.0f);
    EXPECT_LE(box.maxX(), kDesignWidth);
    // The typed text has 50 characters, and the nickname is its first kMaxNicknameLength of them,
    // with nothing added to mark the cut.
    EXPECT_EQ(home->getNickname(), typed.substr(0, HomeGui::kMaxNicknameLength));
    // The placeholder and a short nickname fit and are drawn whole.
    for (const char* fits : {"", "Zed"}) {
        field->setString(fits);
        EXPECT_FALSE(field->isClippingText()) << '"' << fits << '"';
    }
}

// The button that a case presses.
enum class Press { Play, Spectate, Settings };
// The state raised before the press; None leaves the screen as it was built.
enum class Flag { None, SpectateRequested, SettingsOpen, PlayRequested, Keyboard };

// Each row gives a button, a touch phase, a state raised beforehand and whether the press should
// act. Play acts on touch down, the other two on release. A request of another kind or an open
// keyboard blocks a press, but a pending play or spectate request does not block its own button.
TEST_F(HomeGuiTest, ButtonsActOnTheirPhaseOnlyWhileNoOtherRequestIsUp) {
    const struct {
        Press press;
        TouchEventType phase;
        Flag flag;
        bool acts;
    } cases[] = {
        {Press::Play, TouchEventType::Began, Flag::None, true},
        {Press::Play, TouchEventType::Ended, Flag::None, false},
        {Press::Play, TouchEventType::Began, Flag::SpectateRequested, false},
        {Press::Play, TouchEventType::Began, Flag::SettingsOpen, false},
        {Press::Play, TouchEventType::Began, Flag::Keyboard, false},
        {Press::Play, TouchEventType::Began, Flag::PlayRequested, true},
        {Press::Spectate, TouchEventType::Ended, Flag::None, true},
        {Press::Spectate, TouchEventType::Began, Flag::None, false},
        {Press::Spectate, TouchEventType::Ended, Flag::SettingsOpen, false},
        {Press::Spectate, TouchEventType::Ended, Flag::PlayRequested, false},
        {Press::Spectate, TouchEventType::Ended, Flag::Keyboard, false},
        {Press::Spectate, TouchEventType::Ended, Flag::SpectateRequested, true},
        {Press::Settings, TouchEventType::Ended, Flag::None, true},
        {Press::Settings, TouchEventType::Began, Flag::None, false},
        {Press::Settings, TouchEventType::Ended, Flag::SpectateRequested, false},
        {Press::Settings, TouchEventType::Ended, Flag::PlayRequested, false},
        {Press::Settings, TouchEventType::Ended, Flag::Keyboard, false},
    };
    // Every case gets its own layer, so the counters start from zero and no flag is carried over.
    for (const auto& c : cases) {
        FakeLayer* layer = makeLayer();
        HomeGui* home = layer->getHomeGui();
        switch (c.flag) {
            case Flag::None:
                break;
            case Flag::SpectateRequested:
                home->setSpectateRequested(true);
                break;
            case Flag::SettingsOpen:
                home->setSettingsOpen(true);
                break;
            case Flag::PlayRequested:
                home->setPlayRequested(true);
                break;
            case Flag::Keyboard:
                // The keyboard state has no setter here; it is raised by the same event that a
                // real keyboard sends.
                home->textFieldEvent(nullptr, TextFieldEventType::ATTACH_WITH_IME);
                break;
        }
        bool acted = false;
        switch (c.press) {
            case Press::Play:
                home->playButtonPressed(buttonNamed(home, "playButton"), c.phase);
                // The layer counts the calls it receives, so this tells a press that reached the
                // game from one that only changed a flag.
                acted = layer->plays == 1;
                // The flag may be up for either reason: the press raised it or the case did. With
                // PlayRequested raised beforehand it stays true whatever the press does.
                EXPECT_EQ(home->isPlayRequested(), acted || c.flag == Flag::PlayRequested);
                break;
            case Press::Spectate:
                home->spectateButtonPressed(buttonNamed(home, "spectateButton"), c.phase);
                acted = layer->spectates == 1;
                EXPECT_EQ(home->isSpectateRequested(), acted || c.flag == Flag::SpectateRequested);
                break;
            case Press::Settings:
                home->settingsButtonPressed(buttonNamed(home, "settingsButton"), c.phase);
                // Opening the panel from home whitens the screen.
                acted = testsupport::hasNode(home, "whiteLayer");
                // The open flag alone cannot show that the press acted, because one of the states
                // sets it beforehand. The white layer appears only through the press.
                EXPECT_EQ(home->isSettingsOpen(), acted || c.flag == Flag::SettingsOpen);
                break;
        }
        // The loop variable is a reference into the array, so the pointer difference is the row's
        // index, which names the failing case.
        const int caseIndex = static_cast<int>(&c - cases);
        EXPECT_EQ(acted, c.acts) << "case " << caseIndex;
        // An accepted press turns off touches on the nickname field, so typing cannot start once
        // the screen is on its way out. A refused press leaves the field usable, even with a
        // blocking state raised.
        EXPECT_EQ(home->getNicknameField()->isTouchEnabled(), !acted) << "case " << caseIndex;
        layer->removeFromParent();
    }
}

// Sends real touches at the buttons' places on screen, so the whole path from touch to layer is
// covered, unlike the direct handler calls in the table test.
TEST_F(HomeGuiTest, PlayStartsOnTouchDownAndSpectateOnRelease) {
    FakeLayer* layer = makeLayer();
    HomeGui* home = layer->getHomeGui();
    // Both points are taken from the first screen. The second one is laid out the same way, so the
    // play point still hits its button after the layer is replaced.
    const eng::Point2 play = buttonNamed(home, "playButton")->convertToWorldSpaceAR({});
    const eng::Point2 eye = buttonNamed(home, "spectateButton")->convertToWorldSpaceAR({});

    touch(eng::TouchPhase::Began, eye);
    EXPECT_EQ(layer->spectates, 0);
    touch(eng::TouchPhase::Ended, eye);
    EXPECT_EQ(layer->spectates, 1);
    EXPECT_FALSE(home->isShown());

    // Spectating has hidden the first screen, so play needs a new one.
    layer->removeFromParent();
    layer = makeLayer();
    home = layer->getHomeGui();
    touch(eng::TouchPhase::Began, play);
    EXPECT_EQ(layer->plays, 1);
    EXPECT_EQ(layer->getState(), GameLayerBase::kStatePlaying);
    touch(eng::TouchPhase::Ended, play);
    // The release that follows must not start a second game.
    EXPECT_EQ(layer->plays, 1);
}

// Follows the keyboard through attach, typing and detach. The host is asked for immersive mode
// once, on detach, and the buttons work again from then on.
TEST_F(HomeGuiTest, KeyboardBlocksTheButtonsAndItsDetachAsksForImmersiveMode) {
    FakeLayer* layer = makeLayer();
    HomeGui* home = layer->getHomeGui();
    home->textFieldEvent(home->getNicknameField(), TextFieldEventType::ATTACH_WITH_IME);
    EXPECT_TRUE(home->isKeyboardOpen());
    home->playButtonPressed(buttonNamed(home, "playButton"), TouchEventType::Began);
    home->spectateButtonPressed(buttonNamed(home, "spectateButton"), TouchEventType::Ended);
    // The sum is zero only if neither press got through.
    EXPECT_EQ(layer->plays + layer->spectates, 0);

    // Typing is not an attach or detach.
    home->textFieldEvent(home->getNicknameField(), TextFieldEventType::INSERT_TEXT);
    EXPECT_TRUE(home->isKeyboardOpen());
    EXPECT_EQ(sentCount("enableImmersiveMode"), 0);

    home->textFieldEvent(home->getNicknameField(), TextFieldEventType::DETACH_WITH_IME);
    EXPECT_FALSE(home->isKeyboardOpen());
    EXPECT_EQ(sentCount("enableImmersiveMode"), 1);
    home->playButtonPressed(buttonNamed(home, "playButton"), TouchEventType::Began);
    EXPECT_EQ(layer->plays, 1);

    // Once a game was asked for, the keyboard events are not handled.
    home->textFieldEvent(home->getNicknameField(), TextFieldEventType::ATTACH_WITH_IME);
    // The attach event came after play was accepted, so the flag stays down. Handling it would
    // mark the keyboard as open on a screen that is already leaving.
    EXPECT_FALSE(home->isKeyboardOpen());
}

// The nickname is stored both when the keyboard closes and when play is pressed. Each case then
// builds another home screen and checks that its field starts with the stored text.
TEST_F(HomeGuiTest, TheNicknameIsKeptWhenTypingEndsAndAtPlayAndComesBackOnTheNextHomeScreen) {
    const struct {
        const char* what;
        bool byPlay;
        std::string typed;
        // The text expected both in the preferences and in the next screen's field. An emptied
        // field is stored as an empty string; "You" is supplied by getNickname and is not written
        // here.
        std::string kept;
    } cases[] = {
        {"typing ends", false, "Ada", "Ada"},
        {"play", true, "Grace", "Grace"},
        {"cut to its length", false, std::string(30, 'x'), std::string(HomeGui::kMaxNicknameLength, 'x')},
        {"emptied", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLayer* layer = makeLayer();
        HomeGui* home = layer->getHomeGui();
        home->textFieldEvent(home->getNicknameField(), TextFieldEventType::ATTACH_WITH_IME);
        home->getNicknameField()->setString(c.typed);
        if (c.byPlay) {
            // The keyboard was shut without its event reaching the screen.
            home->textFieldEvent(home->getNicknameField(), TextFieldEventType::DETACH_WITH_IME);
            // The detach event has just stored the typed text. Overwriting it means the check
            // below can pass only if play stores the nickname itself.
            eng::UserDefault::getInstance()->setStringForKey(HomeGui::kNicknameKey, "stale");
            home->playButtonPressed(buttonNamed(home, "playButton"), TouchEventType::Began);
        } else {
            home->textFieldEvent(home->getNicknameField(), TextFieldEventType::DETACH_WITH_IME);
        }
        EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey(HomeGui::kNicknameKey), c.kept);
        // As after a mode switch or a new launch: another screen, read from the preferences.
        eng::UserDefault::reset();
        // The singleton was reset just before, so the text must have survived in the stored
        // preferences and not merely in memory.
        EXPECT_EQ(makeLayer()->getHomeGui()->getNicknameField()->getString(), c.kept);
    }
}

// Repeated calls must not repeat their effects: showing a shown screen or hiding a hidden one
// sends no second banner message. It also checks that showing without animation restores
// everything at once.
TEST_F(HomeGuiTest, ShowAndHideTakeEffectOnceEach) {
    HomeGui* home = makeLayer()->getHomeGui();
    eng::Node* background = findNode(home, "homeBackground");
    ASSERT_TRUE(home->isShown());
    EXPECT_EQ(background->getOpacity(), 255);
    // Building the layer has already shown the screen, so whatever was sent on the way is dropped
    // before counting starts.
    clearSent();

    home->showUp(true);
    EXPECT_EQ(sentCount("hideBanner"), 0);
    // No running action means that the second show did not restart the fade in.
    EXPECT_EQ(background->getNumberOfRunningActions(), 0u);

    home->hide(true);
    home->hide(true);
    EXPECT_EQ(sentCount("displayBanner"), 1);
    // The controls go off as soon as hiding begins, not when the fade ends; no frame has been
    // stepped yet.
    EXPECT_FALSE(buttonNamed(home, "playButton")->isEnabled());
    EXPECT_FALSE(home->getNicknameField()->isEnabled());
    EXPECT_FALSE(home->getModeSwitch()->isVisible());
    // One second of frames, enough for the fade out to end.
    step(60);
    EXPECT_EQ(background->getOpacity(), 0);
    EXPECT_EQ(buttonNamed(home, "playButton")->getOpacity(), 0);

    // Changed without posting a notification, so the new number can appear only if showing the
    // screen reads the balance again.
    GameSaveData::getInstance()->setDiamonds(17);
    // Without animation the opacities must be full straight after the call, which is why no frames
    // are stepped here.
    home->showUp(false);
    EXPECT_EQ(sentCount("hideBanner"), 1);
    EXPECT_EQ(background->getOpacity(), 255);
    EXPECT_EQ(buttonNamed(home, "playButton")->getOpacity(), 255);
    EXPECT_TRUE(buttonNamed(home, "playButton")->isEnabled());
    EXPECT_TRUE(home->getModeSwitch()->isVisible());
    EXPECT_EQ(buttonNamed(home, "diamondCounter")->getTitleText(), "17");
}

// Covers two ways of losing the veil: showing the screen again after a hide, and an explicit hide
// that follows at once on a fade in.
TEST_F(HomeGuiTest, ShowUpClearsTheVeil) {
    HomeGui* home = makeLayer()->getHomeGui();
    home->applyWhiteLayerAnimating(228.0f, 0.4f);
    // 30 frames are half a second, past the 0.4 s fade.
    step(30);
    eng::Sprite* veil = spriteNamed(home, "whiteLayer");
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getOpacity(), 228);
    // The veil covers every other child but stays below the store area.
    EXPECT_EQ(veil->getLocalZOrder(), 0);
    // Drawing order is what lets an open store stay bright while the rest of the screen is
    // whitened.
    EXPECT_LT(veil->getLocalZOrder(), findNode(home, "storeClip")->getLocalZOrder());

    home->hide(false);
    home->showUp(true);
    step(60);
    EXPECT_EQ(veil->getOpacity(), 0);

    // The two calls run back to back with no frame between them. The later one has to win,
    // otherwise the fade in would leave the veil visible.
    home->applyWhiteLayerAnimating(228.0f, 0.4f);
    home->hideWhiteLayerAnimating(0.4f);
    step(30);
    EXPECT_FALSE(veil->isVisible());
}

// The button's picture and ring are derived from the active skin. With colours it shows either the
// chosen colour or the random picture; without them both parts take fixed colours.
TEST_F(HomeGuiTest, ColoursButtonFollowsTheActiveSkinsColourList) {
    // Declared first, so the layer outlives the home screen that is created for it.
    SnakeOwner owner;
    eng::RefPtr<HomeGui> home(HomeGui::create(owner.layer.get()));
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->isSinuorSelected());
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    const eng::RGB8 red{200, 10, 10};

    const struct {
        const char* skin;
        bool random;
        const char* picture;
        eng::RGB8 pictureColor;
        eng::RGB8 ringColor;
    } cases[] = {
        {"skin001", false, "shop_color.png", red, kGuiColor1},
        {"skin001", true, "shop_color_random.png", eng::RGB8::white(), kGuiColor1},
        // Without colour choices a stored random flag does not count.
        {"skin002", true, "shop_color.png", HomeGui::kNoColorsPictureColor, HomeGui::kNoColorsRingColor},
    };
    for (const auto& c : cases) {
        // All writes pass true, the flag for snake mode, to match the mode this owner's screen
        // reads.
        GameSaveData* save = GameSaveData::getInstance();
        save->setActiveSkin(c.skin, true);
        // A chosen colour and the random flag are alternatives, so each case stores just one of
        // them.
        if (c.random) {
            save->setActiveSkinRandomColor(true, true);
        } else {
            save->setActiveSkinColor(red, true);
        }
        // Saving alone does not redraw anything; the screen refreshes when it hears this
        // notification.
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kSnakeSkinChanged);
        eng::Sprite* picture = buttonNamed(home, "colorsStoreButton")->getRendererNormal();
        ASSERT_NE(picture, nullptr) << c.skin;
        EXPECT_EQ(picture->getSpriteFrame(), frames->getSpriteFrameByName(c.picture)) << c.skin;
        EXPECT_EQ(picture->getColor(), c.pictureColor) << c.skin;
        EXPECT_EQ(spriteNamed(home, "colorsStoreCircle")->getColor(), c.ringColor) << c.skin;
    }
    // The last case left "skin002" active, and the skins button follows it. The world was not
    // changed, so its button still shows the first world.
    EXPECT_EQ(home->getSkinsButton()->getRendererNormal()->getSpriteFrame(),
              frames->getSpriteFrameByName("icon_skin002.png"));
    EXPECT_EQ(home->getWorldsButton()->getRendererNormal()->getSpriteFrame(),
              frames->getSpriteFrameByName("icon_bg001.png"));
}

// Compares a snake screen with a cells screen. In cells mode the picture is drawn at 0.55 and the
// ring at 1.81; multiplied they give 0.9955, so the two scales nearly cancel out.
TEST_F(HomeGuiTest, CellsSkinPictureShrinksInsideAGrownRing) {
    SnakeOwner snakes;
    eng::RefPtr<HomeGui> snakeHome(HomeGui::create(snakes.layer.get()));
    HomeGui* cellsHome = makeLayer()->getHomeGui();
    const struct {
        HomeGui* home;
        float buttonScale;
        float ringScale;
        eng::Point2 ringAt;
    } cases[] = {
        {snakeHome.get(), 1.0f, 1.0f, {0.0f, 0.0f}},
        {cellsHome, 0.55f, 1.81f, {-10.5f, -10.5f}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.home, nullptr);
        EXPECT_FLOAT_EQ(c.home->getSkinsButton()->getScale(), c.buttonScale);
        EXPECT_FLOAT_EQ(spriteNamed(c.home, "skinsStoreCircle")->getScale(), c.ringScale);
        EXPECT_EQ(spriteNamed(c.home, "skinsStoreCircle")->getPosition(), c.ringAt);
    }
    // A second refresh does not shrink the picture again.
    cellsHome->refreshColorsAndImages();
    // Refreshing must set the scale and not multiply it: a second factor of 0.55 would give
    // 0.3025.
    EXPECT_FLOAT_EQ(cellsHome->getSkinsButton()->getScale(), 0.55f);
}

// The two notifications have separate jobs: the world one recolours the widgets and changes the
// world picture, the diamonds one updates the counter's text.
TEST_F(HomeGuiTest, WorldChangeRetintsTheScreenAndBalanceChangeTheCounter) {
    SnakeOwner owner;
    eng::RefPtr<HomeGui> home(HomeGui::create(owner.layer.get()));
    EXPECT_EQ(buttonNamed(home, "playButton")->getColor(), kGuiColor1);

    // The new world is stored before the post, because the handler reads the active world from the
    // save data.
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg002", true);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
    // The casts give the list a single element type; buttons and sprites have different pointer
    // types, and the loop could not deduce one from them.
    for (eng::Node* node : {static_cast<eng::Node*>(buttonNamed(home, "playButton")),
                            static_cast<eng::Node*>(buttonNamed(home, "settingsButton")),
                            static_cast<eng::Node*>(spriteNamed(home, "topBar")),
                            static_cast<eng::Node*>(spriteNamed(home, "bottomBar")),
                            buttonNamed(home, "diamondCounter")->getChildByName("bankButtonStroke")}) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getColor(), kGuiColor2);
    }
    EXPECT_EQ(buttonNamed(home, "diamondCounter")->getTitleColor(), kGuiColor2);
    EXPECT_EQ(home->getWorldsButton()->getRendererNormal()->getSpriteFrame(),
              eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("icon_bg002.png"));

    GameSaveData::getInstance()->setDiamonds(42);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kDiamondsCountChanged);
    EXPECT_EQ(buttonNamed(home, "diamondCounter")->getTitleText(), "42");

    // Gone with its screen: later posts reach nobody.
    home = nullptr;
    // Dropping the reference may leave one in the autorelease pool. Draining it destroys the
    // screen before the posts below, which would otherwise still have a living listener.
    eng::AutoreleasePool::instance().drain();
    // These posts have no result to check; the test passes if they do not reach the destroyed
    // screen.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kDiamondsCountChanged);
}

// The store area is a clipping window from the bottom bar's top edge to the top of the screen. A
// store parked below that window is cut away, so it seems to rise from behind the bar.
TEST_F(HomeGuiTest, StoreAreaFillsTheScreenAboveTheBottomBar) {
    HomeGui* home = makeLayer()->getHomeGui();
    const eng::Sprite* bar = spriteNamed(home, "bottomBar");
    // The bar is placed by its centre, so half its height is added to reach the top edge and
    // subtracted for the bottom one.
    const float barTop = bar->getPositionY() + bar->getContentSize().height / 2.0f;
    const float storeHeight = kDesignHeight - barTop;
    // The bar's lower edge lies 12 percent of the design width above the bottom of the screen.
    EXPECT_FLOAT_EQ(bar->getPositionY() - bar->getContentSize().height / 2.0f, 2.0f * 0.06f * kDesignWidth);

    const auto* clipNode = findNode<eng::ClippingNode>(home, "storeClip");
    const std::optional<eng::Rect> clip = clipNode->getClippingRect();
    ASSERT_TRUE(clip.has_value());
    const eng::Point2 clipAt = clipNode->getPosition();
    // The clipping rectangle is relative to its node, so the node's position is added to get
    // screen heights.
    EXPECT_NEAR(clipAt.y + clip->minY(), barTop, 1e-3);
    EXPECT_NEAR(clipAt.y + clip->maxY(), kDesignHeight, 1e-3);
    // A store view (origin at its bottom-left corner) lies one store height
    // below the area while hidden and fills it once it has slid up.
    const eng::Node* store = findNode(home, "worldsStore");
    // The clipped area is storeHeight tall, so a store lowered by that amount has its top edge
    // exactly at the bar's top and nothing of it shows.
    EXPECT_NEAR(store->convertToWorldSpace({}).y, barTop - storeHeight, 1e-3);
    home->shopButtonPressed(buttonNamed(home, "worldsStoreButton"), TouchEventType::Ended);
    // The slide has to finish first; before that the store is somewhere between its two resting
    // places.
    step(kSlideFrames);
    ASSERT_EQ(home->getOpenStoreName(), "worlds");
    EXPECT_NEAR(store->convertToWorldSpace({}).y, barTop, 1e-3);
    EXPECT_NEAR(store->convertToWorldSpace({}).x, 0.0f, 1e-3);
}

// The switch displays the mode that is running, not a choice the player has made. Taps therefore
// leave it where it was, along with the layer's state and the running scene.
TEST_F(HomeGuiTest, ModeSwitchKeepsShowingTheRunningMode) {
    FakeLayer* layer = makeLayer();
    HomeGui* home = layer->getHomeGui();
    eng::ui::ControlSwitch* modeSwitch = home->getModeSwitch();
    // Neither mode is recorded until setCurrentPlayMode is called, so the screen must start from
    // the unset value.
    ASSERT_EQ(home->getCurrentPlayMode(), HomeGui::kPlayModeUnset);
    home->setCurrentPlayMode(true);
    EXPECT_TRUE(modeSwitch->isOn());
    EXPECT_EQ(home->getCurrentPlayMode(), HomeGui::kPlayModeSnakes);

    // Tapping the running mode's side changes nothing; the other side has no
    // scene to go to yet, so the switch slides back.
    home->switchToSnakeButtonPressed(nullptr, TouchEventType::Began);
    // The buttons beside the switch react to touch down, so a release on the other side must have
    // no effect.
    home->switchToCellsButtonPressed(nullptr, TouchEventType::Ended);
    EXPECT_TRUE(modeSwitch->isOn());
    home->switchToCellsButtonPressed(nullptr, TouchEventType::Began);
    // Half a second of frames gives the switch time to slide back before it is read again.
    step(30);
    EXPECT_TRUE(modeSwitch->isOn());
    EXPECT_EQ(layer->getState(), GameLayerBase::kStateHome);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene());
}

/// Screen-space box of a node (its parent chain applied).
eng::Rect screenBox(const eng::Node* node) {
    const eng::Size2 size = node->getContentSize();
    // Opposite corners are converted separately, so scaling in the parent chain is included in the
    // size. Two corners describe the box only for nodes that are not rotated.
    const eng::Point2 low = node->convertToWorldSpace({0.0f, 0.0f});
    const eng::Point2 high = node->convertToWorldSpace({size.width, size.height});
    return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// Builds the screen at three shapes and checks that its parts stay in order from top to bottom:
// top bar, diamond counter, play button, then the nickname frame above the bottom bar. Touching
// edges are allowed, overlaps are not.
TEST_F(HomeGuiTest, ElementsStackWithoutOverlapOnPhoneTabletAndLandscapeScreens) {
    // Design sizes the start-up picks for a tall phone, a 4:3 tablet and a landscape phone.
    const struct {
        // Frame and design size share one aspect ratio: 1536 / 2048 and 304.95 / 406.6 are both
        // 0.75, so the picture is scaled without being stretched.
        float frameWidth, frameHeight, designWidth, designHeight;
    } screens[] = {
        {540.0f, 960.0f, kDesignWidth, kDesignHeight},
        {1536.0f, 2048.0f, 304.95f, 406.6f},
        {960.0f, 540.0f, 722.84f, 406.6f},
    };
    constexpr float kNickFrameHalfHeight = 15.0f;  // the fixture's "nick.png" is 30 high
    for (const auto& s : screens) {
        eng::Director* director = eng::Director::getInstance();
        // Both sizes are set before the screen is created, because its positions are worked out
        // from them while it is being built.
        director->setFrameSize({s.frameWidth, s.frameHeight});
        director->setDesignResolutionSize(s.designWidth, s.designHeight);
        // The layer builds a home screen of its own as well; the boxes below belong to this
        // separate one, which is not in the scene.
        eng::RefPtr<HomeGui> home(HomeGui::create(makeLayer()));
        ASSERT_TRUE(home);
        const eng::Rect top = screenBox(spriteNamed(home, "topBar"));
        const eng::Rect counter = screenBox(buttonNamed(home, "diamondCounter"));
        const eng::Rect play = screenBox(buttonNamed(home, "playButton"));
        const eng::Rect bottom = screenBox(spriteNamed(home, "bottomBar"));
        // The field is centred on its frame, so half the frame's height below its position is the
        // frame's lower edge.
        const float nickLow = home->getNicknameField()->getPositionY() - kNickFrameHalfHeight;
        const std::string where = std::to_string(s.designWidth) + " x " + std::to_string(s.designHeight);
        EXPECT_LE(top.maxY(), s.designHeight) << where;
        EXPECT_GE(top.minY(), counter.maxY()) << where;
        EXPECT_GE(counter.minY(), play.maxY()) << where;
        EXPECT_GE(nickLow, bottom.maxY()) << where;
        EXPECT_GE(bottom.minY(), 0.0f) << where;
    }
}

}  // namespace
}  // namespace frontend_test
