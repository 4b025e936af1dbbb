/*
 * Drives the settings panel against a fake layer and heads-up display, and checks what each switch
 * leaves behind: the preference in memory, the preference in the file, and the check mark on the
 * row. One fixture builds the panel as a phone sees it; a second, derived from it, installs a fake
 * desktop host first, so that the same panel comes up with its extra window rows. Tests either
 * call the panel directly or send touches through the scene, and step the scene where a fade has
 * to finish. The host and the preferences are global state, so the order in which the fixtures set
 * up and tear down matters.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "FrontendTestSupport.h"
#include "engine/bridge/HostSettings.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"
#include "frontend/DesktopSettingsRows.h"
#include "frontend/HomeGui.h"
#include "frontend/SettingsNode.h"
#include "frontend/VolumeSlider.h"
#include "host/NotificationNames.h"
#include "support/FindNode.h"

namespace frontend_test {
namespace {

using Row = SettingsNode::Row;

// Fixture with a layer, its display and the panel wired to each other as in the game. The panel is
// created only once the layer has its display, and every test starts with it closed.
class SettingsNodeTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        layer = FakeLayer::create();
        scene()->addChild(layer.get());
        hud = FakeHud::create();
        layer->addChild(hud.get());
        layer->setHud(hud.get());
        settings = SettingsNode::createWithNodeGameLayer(layer.get(), layer.get());
        ASSERT_TRUE(settings);
        layer->addChild(settings.get(), 100);
        layer->setSettings(settings.get());
        // Closed without a fade, so no action is left running when the test begins.
        settings->hide(false);
    }

    /// The preference as written to the file, or `fallback` when the file lacks it.
    [[nodiscard]] bool flushed(const std::string& key, bool fallback) {
        eng::ValueMap values;
        // Reads the file itself and not the preferences in memory, so a toggle that forgot to
        // flush is noticed. A file that can't be parsed also gives `fallback`, so only an expected
        // value that differs from `fallback` proves that something was written.
        const std::string text =
            eng::FileUtils::getInstance()->getStringFromFile(env().writable() + eng::UserDefault::kFileName);
        if (!eng::UserDefault::parse(text, values)) return fallback;
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second.asBool();
    }

    /// A row's widget by the name the state dump shows: `part` is "CheckMark",
    /// "RowButton" or "Caption".
    template <class T>
    T* rowPart(Row row, const char* part) const {
        // Indexed by Row, so the names have to stay in the enum's order. The audio row with
        // "CheckMark" looks for "audioCheckMark".
        static constexpr const char* kRowNames[SettingsNode::kRowCount] = {"audio", "orientation", "action",
                                                                           "joypad"};
        return testsupport::findNode<T>(settings, std::string(kRowNames[row]) + part);
    }

    // The lookup result is used without a null test: a renamed check mark ends in a crash here,
    // not in a failed expectation.
    [[nodiscard]] bool checked(Row row) const { return rowPart<eng::Sprite>(row, "CheckMark")->isVisible(); }

    // The tests hold references of their own, so removing a node from the tree doesn't destroy it
    // until these are cleared as well.
    eng::RefPtr<FakeLayer> layer;
    eng::RefPtr<FakeHud> hud;
    eng::RefPtr<SettingsNode> settings;
};

TEST_F(SettingsNodeTest, FreshInstallChecksAllButAutoRotation) {
    EXPECT_TRUE(checked(SettingsNode::kAudioRow));
    EXPECT_FALSE(checked(SettingsNode::kOrientationRow));
    EXPECT_TRUE(checked(SettingsNode::kActionRow));
    EXPECT_TRUE(checked(SettingsNode::kJoypadRow));
}

TEST_F(SettingsNodeTest, EachToggleFlipsItsKeyFlushesAndMovesItsCheckMark) {
    const struct {
        Row row;
        const char* key;
        // Both the value read when the key is missing and the state the row starts in.
        bool fallback;
        std::function<void(SettingsNode&)> toggle;
    } cases[] = {
        {SettingsNode::kAudioRow, "audio_enabled", true, [](SettingsNode& s) { s.toggleAudio(); }},
        {SettingsNode::kOrientationRow, "auto_orientation_enabled", false,
         [](SettingsNode& s) { s.toggleOrientation(); }},
        {SettingsNode::kActionRow, "action_button_enabled", true, [](SettingsNode& s) { s.toggleAction(); }},
        {SettingsNode::kJoypadRow, "joypad_enabled", true, [](SettingsNode& s) { s.toggleJoypad(); }},
    };
    for (const auto& c : cases) {
        // Two toggles per row: the first leaves the default, the second returns to it. For audio
        // that is false, then true, so each row ends as it began and the next one starts from
        // untouched defaults.
        for (const bool expected : {!c.fallback, c.fallback}) {
            c.toggle(*settings);
            EXPECT_EQ(eng::UserDefault::getInstance()->getBoolForKey(c.key, c.fallback), expected) << c.key;
            EXPECT_EQ(flushed(c.key, c.fallback), expected) << c.key;
            EXPECT_EQ(checked(c.row), expected) << c.key;
        }
    }
    // Audio was switched off and on again above, and the layer has to have followed both changes.
    EXPECT_TRUE(layer->isAudioOn());
}

TEST_F(SettingsNodeTest, AFailedWriteIsSaidOncePerStreakAndTheValuesLandWithTheNextChange) {
    // A directory where the file belongs: no write can replace it.
    const std::string file = env().writable() + eng::UserDefault::kFileName;
    // The inner directory keeps the path from being empty, so a plain remove can't clear it out of
    // the way either.
    std::filesystem::create_directories(file + "/inner");
    const struct {
        std::function<void(SettingsNode&)> toggle;
        bool fails;
        bool warns;
    } steps[] = {
        {[](SettingsNode& s) { s.toggleAudio(); }, true, true},          // the first failure
        {[](SettingsNode& s) { s.toggleJoypad(); }, true, false},        // the streak goes on
        {[](SettingsNode& s) { s.toggleOrientation(); }, false, false},  // the disk has room again
        {[](SettingsNode& s) { s.toggleAction(); }, true, true},         // a new streak
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (!steps[i].fails) std::filesystem::remove_all(file);
        // Needed for the last step only: the successful write before it left a regular file at the
        // path, which has to make room for the blocking directory again. The first two steps find
        // the directory still in place.
        if (steps[i].fails && !std::filesystem::is_directory(file)) {
            std::filesystem::remove(file);
            std::filesystem::create_directories(file + "/inner");
        }
        // Capturing starts after the file system has been prepared, so the text holds what the
        // toggle alone printed.
        testing::internal::CaptureStderr();
        steps[i].toggle(*settings);
        const std::string said = testing::internal::GetCapturedStderr();
        if (steps[i].warns) {
            // The first line break must be the last character, which means exactly one line. Empty
            // output would slip through, since npos equals size_t 0 - 1, but the next check
            // catches it.
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "step " << i << ": " << said;
            // The message must name the full path and the system's reason, which is EISDIR because
            // a directory stands there.
            EXPECT_NE(said.find("'" + file + "' (" + std::strerror(EISDIR) + ")"), std::string::npos)
                << "step " << i << ": " << said;
        } else {
            EXPECT_EQ(said, "") << "step " << i;
        }
        if (!steps[i].fails) {
            // The write that worked holds the two changes that failed before it.
            EXPECT_FALSE(flushed("audio_enabled", true));
            EXPECT_FALSE(flushed("joypad_enabled", true));
            EXPECT_TRUE(flushed("auto_orientation_enabled", false));
        }
    }
    // Meanwhile the game goes on with every value.
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    EXPECT_FALSE(preferences->getBoolForKey("audio_enabled", true));
    EXPECT_FALSE(preferences->getBoolForKey("joypad_enabled", true));
    EXPECT_TRUE(preferences->getBoolForKey("auto_orientation_enabled", false));
    // This change lives in memory alone, as the write in the last step failed.
    EXPECT_FALSE(preferences->getBoolForKey("action_button_enabled", true));
    // Takes the blocking directory away, contents included, so the path can be written again.
    std::filesystem::remove_all(file);
}

TEST_F(SettingsNodeTest, JoypadToggleUpdatesTheLayersFlag) {
    ASSERT_TRUE(layer->isJoypadEnabled());
    settings->toggleJoypad();
    EXPECT_FALSE(layer->isJoypadEnabled());
    settings->toggleJoypad();
    EXPECT_TRUE(layer->isJoypadEnabled());
}

TEST_F(SettingsNodeTest, ActionButtonTurnedOnDuringAGameHidesTheTutorial) {
    // The tutorial is hidden only if a game is running, the button is being turned on and the
    // tutorial is in sight. The first case meets all three conditions, and each of the others
    // breaks exactly one.
    const struct {
        int state;
        bool startsOn;
        bool tutorialShown;
        int hides;
    } cases[] = {
        {GameLayerBase::kStatePlaying, false, true, 1},
        {GameLayerBase::kStatePlaying, false, false, 0},
        {GameLayerBase::kStateHome, false, true, 0},
        {GameLayerBase::kStatePlaying, true, true, 0},
    };
    for (const auto& c : cases) {
        // Set directly, so every case starts from a known value whatever the toggle before it
        // left. The toggle then has to store the opposite.
        eng::UserDefault::getInstance()->setBoolForKey("action_button_enabled", c.startsOn);
        layer->setState(c.state);
        hud->getActionTutorialLabel()->setVisible(c.tutorialShown);
        // The counters add up over the fake's life, so they are cleared after the preparation and
        // just before the toggle.
        hud->tutorialHides = 0;
        hud->visibilityUpdates = 0;
        settings->toggleAction();
        const int caseIndex = static_cast<int>(&c - cases);
        EXPECT_EQ(hud->tutorialHides, c.hides) << "case " << caseIndex;
        // The display is refreshed once per toggle, also in the cases where the tutorial is left
        // alone.
        EXPECT_EQ(hud->visibilityUpdates, 1) << "case " << caseIndex;
        EXPECT_EQ(flushed("action_button_enabled", true), !c.startsOn) << "case " << caseIndex;
    }
}

TEST_F(SettingsNodeTest, ShowingOverAGameKeepsTheHudInSightAndHidingShowsIt) {
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(hud->isVisible());
    // On the home screen the panel hides the display.
    settings->showUp(false);
    EXPECT_FALSE(hud->isVisible());
    settings->hide(false);
    // Closing the panel on the home screen leaves the display hidden, so it is brought back by
    // hand before the game starts.
    layer->showHudNode();
    layer->setState(GameLayerBase::kStatePlaying);

    // Changed without telling the panel, so the mark can only be right if showing the panel reads
    // the preferences again.
    eng::UserDefault::getInstance()->setBoolForKey("audio_enabled", false);
    settings->showUp(true);
    EXPECT_TRUE(settings->isVisible());
    // Over a game the score and the leaderboard stay in sight around the card.
    EXPECT_TRUE(hud->isVisible());
    EXPECT_FALSE(checked(SettingsNode::kAudioRow));
    // Without a desktop host nothing holds the game: the panel fades in.
    EXPECT_FALSE(settings->isHoldingGame());
    // Gives the fade time to finish; the opacity is full only at its end.
    step(30);
    EXPECT_EQ(settings->getOpacity(), 255);

    settings->hide(true);
    // Checked before any step: the display is back as soon as closing begins, not when the fade is
    // over.
    EXPECT_TRUE(hud->isVisible());
    step(30);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(settings->getOpacity(), 0);

    // Hiding a hidden panel touches nothing, not even the display.
    layer->hideHudNode();
    settings->hide(true);
    EXPECT_FALSE(hud->isVisible());
    // No running action means that no second fade was started on the hidden panel.
    EXPECT_EQ(settings->getNumberOfRunningActions(), 0u);
}

TEST_F(SettingsNodeTest, HidingBringsTheHudBackOnlyOverAGameOrSpectating) {
    // On the home screen (and under the game-over panel) the display stays
    // hidden, or it would show through those screens.
    const struct {
        int state;
        bool spectating;
        bool hudShown;
    } cases[] = {
        {GameLayerBase::kStatePlaying, false, true},
        {GameLayerBase::kStateHome, true, true},
        {GameLayerBase::kStateHome, false, false},
    };
    for (const auto& c : cases) {
        layer->setState(c.state);
        if (c.spectating) {
            // Spectating outlasts a case, so it is started or stopped to match the case at hand.
            // The second case leaves it on, and the third has to turn it off first.
            hud->startSpectateMode();
        } else if (hud->isSpectating()) {
            hud->stopSpectateMode();
        }
        // Hidden beforehand, so that a visible display afterwards can only come from the panel's
        // own calls.
        layer->hideHudNode();
        settings->showUp(false);
        settings->hide(false);
        EXPECT_EQ(hud->isVisible(), c.hudShown) << "case " << (&c - cases);
    }
}

TEST_F(SettingsNodeTest, RowButtonsToggleOnReleaseAndTheBackdropCloses) {
    HomeGui* home = layer->getHomeGui();
    // Opened through the home screen's button and not with showUp, because the home screen keeps
    // its own open flag, which is checked further down.
    home->settingsButtonPressed(testsupport::findNode(home, "settingsButton"),
                                eng::ui::TouchEventType::Ended);
    ASSERT_TRUE(settings->isShown());
    step(30);

    // The local origin relative to the anchor point, turned into the world coordinates that
    // touches use.
    const eng::Point2 audio =
        rowPart<eng::ui::Button>(SettingsNode::kAudioRow, "RowButton")->convertToWorldSpaceAR({});
    touch(eng::TouchPhase::Began, audio);
    // Still checked while the finger is down: the row switches on release.
    EXPECT_TRUE(checked(SettingsNode::kAudioRow));
    touch(eng::TouchPhase::Ended, audio);
    EXPECT_FALSE(checked(SettingsNode::kAudioRow));

    // The card takes touches that miss the rows: the panel stays.
    const eng::ui::Layout* card = settings->getCanvas();
    // Four units inside the card's right edge at half height: on the card, but on none of the row
    // buttons.
    const eng::Point2 cardRight = card->convertToWorldSpace(
        {card->getContentSize().width - 4.0f, card->getContentSize().height / 2.0f});
    tap(cardRight);
    EXPECT_TRUE(settings->isShown());
    EXPECT_TRUE(home->isSettingsOpen());

    // Near the top of the screen and above the card, so the touch falls through to the backdrop.
    tap({kDesignWidth / 2.0f, kDesignHeight - 20.0f});
    EXPECT_FALSE(settings->isShown());
    EXPECT_FALSE(home->isSettingsOpen());
    // Closing has to hand input back to the home screen, or the nickname could no longer be
    // edited.
    EXPECT_TRUE(home->getNicknameField()->isTouchEnabled());
}

TEST_F(SettingsNodeTest, EachRowTakesTapsOnlyWithinItsOwnBand) {
    HomeGui* home = layer->getHomeGui();
    home->settingsButtonPressed(testsupport::findNode(home, "settingsButton"),
                                eng::ui::TouchEventType::Ended);
    ASSERT_TRUE(settings->isShown());
    step(30);

    // Offsets from a row's centre, in card units (rows are 38.7 apart): the
    // lower and upper halves of the box and of the band around it.
    for (const float offset : {-18.0f, -11.0f, -6.0f, 0.0f, 6.0f, 11.0f, 18.0f}) {
        for (int k = 0; k < SettingsNode::kRowCount; ++k) {
            const auto row = static_cast<Row>(k);
            const eng::Point2 centre = rowPart<eng::ui::Button>(row, "RowButton")->getPosition();
            const eng::Point2 at = settings->getCanvas()->convertToWorldSpace({centre.x, centre.y + offset});
            bool before[SettingsNode::kRowCount];
            // A fresh snapshot before every tap, as the marks are never reset: each row is tapped
            // once per offset, seven times in all. Only the tapped row may differ from its
            // snapshot.
            for (int j = 0; j < SettingsNode::kRowCount; ++j) before[j] = checked(static_cast<Row>(j));
            tap(at);
            for (int j = 0; j < SettingsNode::kRowCount; ++j) {
                EXPECT_EQ(checked(static_cast<Row>(j)), j == k ? !before[j] : before[j])
                    << "tap " << offset << " from row " << k << ", row " << j;
            }
        }
    }
}

TEST_F(SettingsNodeTest, WorldSkinChangeRetintsCardAndCheckMarksOnly) {
    eng::Sprite* card = settings->getCanvas()->getBackGroundImage();
    ASSERT_NE(card, nullptr);
    // The stand-in layer is no snake layer: the panel follows the cells world.
    EXPECT_EQ(card->getColor(), kGuiColor1);
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg002", false);
    settings->showUp(false);
    // Posted after the new skin is active, so whoever looks the skin up on this notice finds the
    // new one.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
    EXPECT_EQ(card->getColor(), kGuiColor2);
    for (int k = 0; k < SettingsNode::kRowCount; ++k) {
        EXPECT_EQ(rowPart<eng::Sprite>(static_cast<Row>(k), "CheckMark")->getColor(), kGuiColor2);
    }
    // Captions keep their own colour, also as drawn.
    eng::Label* caption = rowPart<eng::Label>(SettingsNode::kAudioRow, "Caption");
    ASSERT_NE(caption, nullptr);
    // The colour as drawn would show a tint handed down from the card, which the caption's own
    // colour would not.
    EXPECT_EQ(caption->getDisplayedColor(), eng::RGB8::white());
}

/// A desktop host as the panel sees it: what it was asked, and its answers.
class FakeHostSettings final : public eng::HostSettings {
public:
    [[nodiscard]] bool isMouseTouch() const override { return mouseTouch; }
    void setMouseTouch(bool touch) override { mouseTouch = touch; }
    [[nodiscard]] bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override { fullScreen = on; }
    // Keeps the last answer and the number of calls, so a test can tell a game that was never held
    // from one that was held and let go.
    void holdGame(bool hold) override {
        held = hold;
        ++holdCalls;
    }

    bool mouseTouch = false;
    bool fullScreen = false;
    bool held = false;
    int holdCalls = 0;
};

/// The panel built while a desktop host offers its settings.
class DesktopSettingsNodeTest : public SettingsNodeTest {
protected:
    void SetUp() override {
        // Has to come before the base set-up, which creates the panel: the host must already be
        // current for the desktop rows to be built.
        eng::HostSettings::setCurrent(&host);
        SettingsNodeTest::SetUp();
    }
    void TearDown() override {
        // The panel and layer are let go while the host is still current, so a panel that holds
        // the game can release it. The global pointer is cleared next, before the host goes away
        // with the fixture.
        settings = nullptr;
        layer = nullptr;
        eng::HostSettings::setCurrent(nullptr);
        SettingsNodeTest::TearDown();
    }
    void open() {
        HomeGui* home = layer->getHomeGui();
        home->settingsButtonPressed(testsupport::findNode(home, "settingsButton"),
                                    eng::ui::TouchEventType::Ended);
        // A failed assertion here leaves only this helper, and the calling test goes on with a
        // closed panel.
        ASSERT_TRUE(settings->isShown());
        step(30);
    }
    [[nodiscard]] static eng::Point2 centreOf(const eng::Node* node) {
        return node->convertToWorldSpaceAR({});
    }

    FakeHostSettings host;
};

TEST_F(DesktopSettingsNodeTest, AWindowDropsAutoRotationButKeepsItsPreferenceAndAddsItsOwnRows) {
    // With the preference on, the row's check mark would normally show, so its absence below is
    // due to the window and not to a switch that is off.
    eng::UserDefault::getInstance()->setBoolForKey(SettingsNode::kOrientationKey, true);
    settings->updateSwitches();
    DesktopSettingsRows* rows = testsupport::findNode<DesktopSettingsRows>(settings, "desktopRows");
    ASSERT_NE(rows, nullptr);
    // The casts give the three widgets one common type, which the braced list needs.
    for (const eng::Node* node :
         {static_cast<const eng::Node*>(rowPart<eng::Sprite>(SettingsNode::kOrientationRow, "CheckMark")),
          static_cast<const eng::Node*>(rowPart<eng::ui::Button>(SettingsNode::kOrientationRow, "RowButton")),
          static_cast<const eng::Node*>(rowPart<eng::Label>(SettingsNode::kOrientationRow, "Caption"))}) {
        EXPECT_FALSE(node->isVisible());
    }
    // Read with false as the fallback, so true can only be the stored value.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey(SettingsNode::kOrientationKey, false));
    // The card fits the screen and holds every row, the phone's ones on their slots.
    const eng::Size2 card = settings->getCanvas()->getContentSize();
    EXPECT_EQ(card, DesktopSettingsRows::cardSize());
    EXPECT_LE(card.height, 406.6f);
    EXPECT_FLOAT_EQ(rowPart<eng::Label>(SettingsNode::kJoypadRow, "Caption")->getPositionY(),
                    DesktopSettingsRows::rowY(DesktopSettingsRows::kJoypadSlot));
    EXPECT_EQ(testsupport::findNode<eng::Label>(rows, "mouseModeValue")->getString(), "Desktop");
    EXPECT_FALSE(testsupport::findNode<eng::Sprite>(rows, "fullScreenMark")->isVisible());
    // No volume has been stored yet, and a missing one counts as full.
    EXPECT_FLOAT_EQ(testsupport::findNode<VolumeSlider>(rows, "soundVolumeSlider")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(testsupport::findNode<VolumeSlider>(rows, "musicVolumeSlider")->getValue(), 1.0f);
}

TEST_F(DesktopSettingsNodeTest, TheMouseModeAndFullScreenRowsAskTheHost) {
    open();
    DesktopSettingsRows* rows = testsupport::findNode<DesktopSettingsRows>(settings, "desktopRows");
    tap(centreOf(testsupport::findNode<eng::ui::Button>(rows, "mouseModeButton")));
    // The tap has to reach the host as well as the label, which read "Desktop" before.
    EXPECT_TRUE(host.mouseTouch);
    EXPECT_EQ(testsupport::findNode<eng::Label>(rows, "mouseModeValue")->getString(), "Touch");
    tap(centreOf(testsupport::findNode<eng::ui::Button>(rows, "fullScreenButton")));
    EXPECT_TRUE(host.fullScreen);
    EXPECT_TRUE(testsupport::findNode<eng::Sprite>(rows, "fullScreenMark")->isVisible());
    // F11 changes it behind the panel's back: the next look shows the truth.
    host.fullScreen = false;
    settings->updateSwitches();
    EXPECT_FALSE(testsupport::findNode<eng::Sprite>(rows, "fullScreenMark")->isVisible());
    // The phone's switches still toggle from anywhere on their row.
    const eng::Point2 joypad = centreOf(rowPart<eng::Label>(SettingsNode::kJoypadRow, "Caption"));
    tap({joypad.x + 40.0f, joypad.y});
    EXPECT_FALSE(checked(SettingsNode::kJoypadRow));
    EXPECT_TRUE(settings->isShown());
}

TEST_F(DesktopSettingsNodeTest, DraggingAVolumeStoresItAsAFractionFlushedWhenLetGo) {
    open();
    VolumeSlider* sound = testsupport::findNode<VolumeSlider>(settings, "soundVolumeSlider");
    const eng::Point2 left = sound->convertToWorldSpace({0.0f, sound->getContentSize().height / 2.0f});
    const float length = sound->getContentSize().width;
    // Pressing at three quarters of the bar sets 0.75 at once, before any movement or release.
    touch(eng::TouchPhase::Began, {left.x + length * 0.75f, left.y});
    EXPECT_NEAR(eng::UserDefault::getInstance()->getFloatForKey(DesktopSettingsRows::kSoundVolumeKey, 1.0f),
                0.75f, 1e-3f);
    // The finger strays 30 units above the bar, and the moves after it must still steer the knob.
    touch(eng::TouchPhase::Moved, {left.x + length * 0.25f, left.y + 30.0f});
    // Past the end the knob stops at the end.
    touch(eng::TouchPhase::Moved, {left.x - 50.0f, left.y});
    EXPECT_FLOAT_EQ(sound->getValue(), 0.0f);
    touch(eng::TouchPhase::Moved, {left.x + length * 0.25f, left.y});
    touch(eng::TouchPhase::Ended, {left.x + length * 0.25f, left.y});
    EXPECT_NEAR(sound->getValue(), 0.25f, 1e-3f);
    // Drops the preferences held in memory, so the 0.25 read next has to come from the file.
    eng::UserDefault::reset();
    EXPECT_NEAR(eng::UserDefault::getInstance()->getFloatForKey(DesktopSettingsRows::kSoundVolumeKey, 1.0f),
                0.25f, 1e-3f);
    // The music volume is a key of its own and stays at its default.
    EXPECT_FLOAT_EQ(
        eng::UserDefault::getInstance()->getFloatForKey(DesktopSettingsRows::kMusicVolumeKey, 1.0f), 1.0f);
    // The effects follow it; a value a hand could write out of range is kept to 0..1.
    EXPECT_NEAR(GameLayerBase::effectVolume(0.8f), 0.2f, 1e-3f);
    eng::UserDefault::getInstance()->setFloatForKey(DesktopSettingsRows::kSoundVolumeKey, 7.0f);
    // The stored 7.0 counts as 1.0, so 0.8 stays 0.8 and does not become 5.6.
    EXPECT_FLOAT_EQ(GameLayerBase::effectVolume(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(DesktopSettingsRows::storedVolume(DesktopSettingsRows::kSoundVolumeKey), 1.0f);
}

TEST_F(DesktopSettingsNodeTest, OpenedDuringAGameThePanelHoldsItAtOnceUntilItCloses) {
    // On the home screen there is nothing to hold.
    open();
    EXPECT_EQ(host.holdCalls, 0);
    layer->hideSettings(false);

    layer->setState(GameLayerBase::kStatePlaying);
    layer->showHudNode();
    layer->showSettings(true);
    EXPECT_TRUE(host.held);
    EXPECT_TRUE(settings->isHoldingGame());
    // A held game runs no fade, so the panel is there at once.
    EXPECT_EQ(settings->getOpacity(), 255);
    EXPECT_TRUE(hud->isVisible());
    layer->hideSettings(true);
    // No step has run since the fading close began: the game goes on at once and doesn't wait for
    // the panel to vanish.
    EXPECT_FALSE(host.held);
    // One call to hold and one to let go. Opening and closing on the home screen added none.
    EXPECT_EQ(host.holdCalls, 2);

    // Gone with the panel open, the game is let go too.
    layer->showSettings(false);
    ASSERT_TRUE(host.held);
    // The panel must really be destroyed for this check, so the tree, the layer and the fixture
    // each give up their reference. Draining the pool then drops any release still pending; a
    // reference left anywhere would keep the game held.
    layer->removeChild(settings.get());
    layer->setSettings(nullptr);
    settings = nullptr;
    eng::AutoreleasePool::instance().drain();
    EXPECT_FALSE(host.held);
}

}  // namespace
}  // namespace frontend_test
