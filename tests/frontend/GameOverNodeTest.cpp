#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "FrontendTestSupport.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "framework/GameResult.h"
#include "frontend/GameOverNode.h"
#include "frontend/HomeGui.h"
#include "host/NotificationNames.h"
#include "support/FindNode.h"

namespace frontend_test {
namespace {

/// The panel's widgets by the names the state dump shows.
eng::Label* labelNamed(eng::Node* panel, const char* name) {
    // Callers use the result without a null check, so the names must match those the panel gives
    // its widgets.
    return testsupport::findNode<eng::Label>(panel, name);
}
eng::ui::Button* buttonNamed(eng::Node* panel, const char* name) {
    return testsupport::findNode<eng::ui::Button>(panel, name);
}
eng::Sprite* spriteNamed(eng::Node* panel, const char* name) {
    return testsupport::findNode<eng::Sprite>(panel, name);
}

/// (frame, text) each time the count label changed.
using Steps = std::vector<std::pair<int, std::string>>;

class GameOverNodeTest : public FrontendTest {
protected:
    void SetUp() override {
        // The base goes first because it provides the catalogues and pictures that the screens are
        // built from.
        FrontendTest::SetUp();
        // The home screen is created from this owner's layer and the panel from the home screen,
        // which fixes the order of creation.
        owner = std::make_unique<SnakeOwner>();
        home = HomeGui::create(owner->layer.get());
        ASSERT_TRUE(home);
        scene()->addChild(home.get());
        home->showUp(false);
        panel = GameOverNode::createWithHomeGui(home.get());
        ASSERT_TRUE(panel);
        // Starts hidden. Counting and polling go on regardless, and several tests rely on that;
        // only key handling needs the panel visible.
        panel->setVisible(false);
        scene()->addChild(panel.get(), 1000);
    }
    void TearDown() override {
        // The fixture's references go in the reverse order of creation, before the base drains the
        // autorelease pool.
        panel = nullptr;
        home = nullptr;
        owner.reset();
        FrontendTest::TearDown();
    }

    [[nodiscard]] std::string count() const { return labelNamed(panel, "diamondCountLabel")->getString(); }

    /// Runs `frames` frames and records every change of the count label.
    Steps watchCount(int frames) {
        // Starts with the text at frame 0, so a label that never changes gives exactly one entry.
        // The label is read once a frame; two changes within one frame would be recorded as one.
        Steps steps{{0, count()}};
        for (int frame = 1; frame <= frames; ++frame) {
            step();
            if (count() != steps.back().second) steps.emplace_back(frame, count());
        }
        return steps;
    }

    static std::vector<std::string> texts(const Steps& steps) {
        std::vector<std::string> out;
        for (const auto& s : steps) out.push_back(s.second);
        return out;
    }

    [[nodiscard]] bool videoEnabled() const {
        // Being enabled is not enough: the button must also be at full opacity, because the panel
        // dims it when it has nothing to offer.
        return buttonNamed(panel, "videoButton")->isEnabled() &&
               buttonNamed(panel, "videoButton")->getOpacity() == 255;
    }

    void videoReady() {
        // Plays the host's answer to a "canShowAds" message.
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kIncentVideoReady);
    }
    void videoNotReady() {
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kIncentVideoNotReady);
    }
    void reward() {
        // The amount is not what gets paid. The tests below expect the diamonds earned in the game
        // to be added, whatever the 1 says.
        eng::BoxedValue* amount = eng::BoxedValue::create(eng::Value(1.0f));
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kUnityAdsReward, amount);
    }

    std::unique_ptr<SnakeOwner> owner;
    eng::RefPtr<HomeGui> home;
    eng::RefPtr<GameOverNode> panel;
};

TEST_F(GameOverNodeTest, NothingEarnedShowsPlusZeroAtOnce) {
    owner->setEarned(0);
    panel->updateCounter();
    EXPECT_EQ(count(), "+0");
    // One entry means that the label did not change in a second and a half.
    EXPECT_EQ(watchCount(90).size(), 1u);
    videoReady();
    // A video that doubles nothing is not offered, even when the host has one ready.
    EXPECT_FALSE(videoEnabled());
    EXPECT_EQ(buttonNamed(panel, "videoButton")->getOpacity(), GameOverNode::kDisabledOpacity);
}

TEST_F(GameOverNodeTest, CountUpTakesAboutASecondWhateverTheTarget) {
    const struct {
        int earned;
        int framesPerStep;
    } cases[] = {{5, 12}, {2, 30}, {20, 3}};
    for (const auto& c : cases) {
        owner->setEarned(c.earned);
        panel->updateCounter();
        // 90 frames are enough for the slowest case. With one extra frame for each step, 20
        // diamonds need at most 20 * 4 = 80.
        const Steps steps = watchCount(90);
        // The extra entry is the "+0" shown at once. The check is fatal because the loops below
        // index by the expected size.
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(c.earned + 1)) << c.earned;
        for (int i = 0; i <= c.earned; ++i) {
            EXPECT_EQ(steps[static_cast<std::size_t>(i)].second, "+" + std::to_string(i)) << c.earned;
        }
        // Each wait is 1 / target seconds; a newly started action counts from the frame after.
        for (std::size_t i = 1; i < steps.size(); ++i) {
            const int gap = steps[i].first - steps[i - 1].first;
            EXPECT_GE(gap, c.framesPerStep) << c.earned << " step " << i;
            EXPECT_LE(gap, c.framesPerStep + 1) << c.earned << " step " << i;
        }
        // The internal count is back at 0 once the target is reached, although the label keeps
        // showing the total.
        EXPECT_EQ(panel->getShownCount(), 0);
        EXPECT_EQ(panel->getMultiplier(), 1);
    }
}

TEST_F(GameOverNodeTest, TheCountIsWhatTheOwningLayerReportsWhateverItsMode) {
    // Held by a reference because this layer never joins the scene.
    eng::RefPtr<FakeLayer> other(FakeLayer::create());
    other->diamondsThisGame = 3;
    eng::RefPtr<HomeGui> otherHome(HomeGui::create(other.get()));
    ASSERT_TRUE(otherHome);
    ASSERT_FALSE(otherHome->isSinuorSelected());
    eng::RefPtr<GameOverNode> otherPanel(GameOverNode::createWithHomeGui(otherHome.get()));
    ASSERT_TRUE(otherPanel);
    scene()->addChild(otherPanel.get());
    otherPanel->updateCounter();
    std::vector<std::string> shown{labelNamed(otherPanel, "diamondCountLabel")->getString()};
    // A loop of its own, since watchCount reads the fixture's panel. Three steps of 20 or 21
    // frames fit within 90.
    for (int frame = 0; frame < 90; ++frame) {
        step();
        if (labelNamed(otherPanel, "diamondCountLabel")->getString() != shown.back())
            shown.push_back(labelNamed(otherPanel, "diamondCountLabel")->getString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"+0", "+1", "+2", "+3"}));
    // Leaves the scene before the local references go, so the panel does not outlive the home
    // screen and layer it was made from.
    otherPanel->removeFromParent();
}

TEST_F(GameOverNodeTest, RewardPaysTheGameOnceMoreAndCountsToDouble) {
    GameSaveData::getInstance()->setDiamonds(7);
    owner->setEarned(5);
    panel->updateCounter();
    // Five steps take at most 5 * 13 = 65 frames, so the first count is complete by now.
    watchCount(70);
    ASSERT_EQ(count(), "+5");

    reward();
    // The balance of 7 grows by the 5 earned in this game.
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), 12);
    // Read back without a frame or a wait in between, so the reward must already be in the file
    // when the notification returns.
    eng::RefPtr<GameSaveData> fromFile(GameSaveData::createFromFile());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getDiamonds(), 12);
    EXPECT_FALSE(videoEnabled());
    EXPECT_EQ(panel->getMultiplier(), 2);

    const Steps steps = watchCount(90);
    std::vector<std::string> expected;
    // The target is now 5 * 2 = 10 and the count starts again from "+0", not from the "+5" already
    // shown.
    for (int i = 0; i <= 10; ++i) expected.push_back("+" + std::to_string(i));
    EXPECT_EQ(texts(steps), expected);
    // Steps of 0.1 s (6 frames, and the frame an action starts on).
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i].first - steps[i - 1].first, 6) << i;
        EXPECT_LE(steps[i].first - steps[i - 1].first, 7) << i;
    }
    // The doubling ends with the count, so it cannot carry over to the next game.
    EXPECT_EQ(panel->getMultiplier(), 1);
}

TEST_F(GameOverNodeTest, RewardOnABalanceNearTheIntLimitStopsAtTheLimit) {
    // Adding 5 would pass the limit by 3. The balance has to stop at INT_MAX, as an overflow could
    // turn it negative.
    GameSaveData::getInstance()->setDiamonds(INT_MAX - 2);
    owner->setEarned(5);
    reward();
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), INT_MAX);
    eng::RefPtr<GameSaveData> fromFile(GameSaveData::createFromFile());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getDiamonds(), INT_MAX);
}

TEST_F(GameOverNodeTest, RewardWithNothingEarnedLeavesTheNextCountUnDoubled) {
    GameSaveData::getInstance()->setDiamonds(3);
    owner->setEarned(0);
    // Nothing was earned, so nothing is paid, and the doubling must not wait for a later game: the
    // next count ends at "+2", not "+4".
    reward();
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), 3);
    owner->setEarned(2);
    panel->updateCounter();
    EXPECT_EQ(texts(watchCount(90)), (std::vector<std::string>{"+0", "+1", "+2"}));
}

TEST_F(GameOverNodeTest, RewardDuringACountUpRestartsIt) {
    owner->setEarned(4);
    panel->updateCounter();
    // With 4 diamonds a step takes 15 or 16 frames, so after 20 the label has passed "+1" and the
    // count is still running.
    step(20);
    reward();
    const Steps steps = watchCount(90);
    EXPECT_EQ(steps.back().second, "+8");
    // One chain only: every step stays its 1/8 s apart (7.5 frames, and the
    // frame an action starts on).
    for (std::size_t i = 1; i < steps.size(); ++i) {
        // If the interrupted count were still running beside the new one, their steps would mix
        // and some gaps would fall below 7 frames.
        EXPECT_GE(steps[i].first - steps[i - 1].first, 7) << i;
        EXPECT_LE(steps[i].first - steps[i - 1].first, 9) << i;
    }
}

TEST_F(GameOverNodeTest, VideoButtonOnlyForAnUnrequestedVideoAfterEarning) {
    // No count is started here: the button depends on what was earned, not on the label.
    owner->setEarned(3);
    EXPECT_FALSE(videoEnabled());
    videoReady();
    EXPECT_TRUE(videoEnabled());
    // A ready video slows the polling, and the answer that none is ready brings the shorter
    // interval back.
    EXPECT_FLOAT_EQ(panel->getPollInterval(), GameOverNode::kPollReadySeconds);

    clearSent();
    panel->incentButtonPressed(buttonNamed(panel, "videoButton"), eng::ui::TouchEventType::Began);
    EXPECT_EQ(sentCount("showIncentVideo"), 0);
    panel->incentButtonPressed(buttonNamed(panel, "videoButton"), eng::ui::TouchEventType::Ended);
    // A second release before any answer must not ask for another video.
    panel->incentButtonPressed(buttonNamed(panel, "videoButton"), eng::ui::TouchEventType::Ended);
    EXPECT_EQ(sentCount("showIncentVideo"), 1);

    // A later answer that a video is ready does not offer it again.
    videoReady();
    EXPECT_FALSE(videoEnabled());

    videoNotReady();
    EXPECT_FALSE(videoEnabled());
    EXPECT_FLOAT_EQ(panel->getPollInterval(), GameOverNode::kPollSeconds);

    // A new game offers it again once the host says so.
    panel->reset();
    // Reset forgets the request but does not bring the button back; that takes a new answer from
    // the host.
    EXPECT_FALSE(panel->isVideoRequested());
    EXPECT_FALSE(videoEnabled());
    videoReady();
    EXPECT_TRUE(videoEnabled());
}

TEST_F(GameOverNodeTest, PollsTheHostEverySecondAndEveryFiveOnceAVideoIsReady) {
    clearSent();
    // Two polls a second apart fall within 120 frames, and the extra frame allows for the start of
    // the timer.
    step(121);
    EXPECT_EQ(sentCount("canShowAds"), 2);
    videoReady();
    clearSent();
    // Ten seconds hold two polls at five second intervals; at the old pace there would be about
    // ten.
    step(600);
    EXPECT_EQ(sentCount("canShowAds"), 2);
    videoNotReady();
    clearSent();
    step(181);
    EXPECT_EQ(sentCount("canShowAds"), 3);
}

TEST_F(GameOverNodeTest, ResetAsksTheHostAndTintsWithTheModesGuiColour) {
    // The owner is the snake mode's layer, so the world is set for that mode.
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg002", true);
    clearSent();
    panel->reset();
    EXPECT_EQ(sentCount("canShowAds"), 1);
    EXPECT_EQ(spriteNamed(panel, "gameOverPanel")->getColor(), kGuiColor2);
    // The outlines are the GUI colour with 10 added to each channel, here {230, 90, 20}.
    const eng::RGB8 lighter{240, 100, 30};
    EXPECT_EQ(spriteNamed(panel, "homeButtonOutline")->getColor(), lighter);
    EXPECT_EQ(spriteNamed(panel, "videoButtonOutline")->getColor(), lighter);
    EXPECT_EQ(buttonNamed(panel, "videoButton")->getChildByName("x2")->getColor(), kGuiColor2);

    // Channels stop at 255.
    panel->refreshWithColor({250, 0, 255});
    // 250 + 10 would be 260, which wraps to 4 in a byte and would turn a bright outline dark in
    // that channel.
    EXPECT_EQ(spriteNamed(panel, "homeButtonOutline")->getColor(), (eng::RGB8{255, 10, 255}));
}

TEST_F(GameOverNodeTest, HomeButtonBringsBackTheHomeScreen) {
    observe(NotificationNames::kGameOverBackToHome);
    // As the play button leaves it.
    home->setPlayRequested(true);
    home->getNicknameField()->setTouchEnabled(false);
    home->hide(false);
    panel->setVisible(true);

    // Pressing down does nothing; the button acts on release.
    panel->homeButtonPressed(buttonNamed(panel, "homeButton"), eng::ui::TouchEventType::Began);
    EXPECT_TRUE(panel->isVisible());
    panel->homeButtonPressed(buttonNamed(panel, "homeButton"), eng::ui::TouchEventType::Ended);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(home->isShown());
    EXPECT_FALSE(home->isPlayRequested());
    EXPECT_TRUE(home->getNicknameField()->isTouchEnabled());
    EXPECT_EQ(posted(), (std::vector<std::string>{NotificationNames::kGameOverBackToHome}));
    // The home screen fades in rather than appearing at once.
    EXPECT_EQ(testsupport::findNode(home, "playButton")->getOpacity(), 0);
    step(60);
    EXPECT_EQ(testsupport::findNode(home, "playButton")->getOpacity(), 255);
}

TEST_F(GameOverNodeTest, ShowsWhatEndedTheGameItsScoreTheBestAndTheTime) {
    using Kind = DeathCause::Kind;
    // The order matters, as each game is recorded before the next. 343 is the first score and so
    // the best, which makes 120 fall short of it. The 90 is a new best because the cells mode
    // keeps its own. Times drop the part second: 83 * 60 + 5 frames are 83 seconds, shown as 1:23,
    // and 30 frames show as 0:00.
    const struct {
        bool snakes;
        long long score;
        std::uint64_t frames;
        DeathCause cause;
        const char* causeText;
        const char* bestText;
        const char* timeText;
    } games[] = {
        {true, 343, 83 * 60 + 5, DeathCause(Kind::Crashed, "Gecko Jr"), "Crashed into Gecko Jr", "New best!",
         "Time 1:23"},
        {true, 120, 30, DeathCause(Kind::Eaten, "Biscuit"), "Eaten by Biscuit", "Best 343", "Time 0:00"},
        {false, 90, 600, DeathCause(Kind::Wall, ""), "Hit the wall", "New best!", "Time 0:10"},
    };
    for (const auto& g : games) {
        panel->showResult(GameResult::record(g.snakes, g.score, g.frames, g.cause));
        EXPECT_EQ(labelNamed(panel, "causeLabel")->getString(), g.causeText);
        EXPECT_EQ(labelNamed(panel, "scoreLabel")->getString(), std::to_string(g.score));
        EXPECT_EQ(labelNamed(panel, "bestLabel")->getString(), g.bestText);
        EXPECT_EQ(labelNamed(panel, "timeLabel")->getString(), g.timeText);
    }
}

TEST_F(GameOverNodeTest, ALongNameIsShrunkToStayOnThePanel) {
    // A second panel is made after this path is added, because the fixture's panel was already
    // built without it.
    eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
    eng::RefPtr<GameOverNode> real(GameOverNode::createWithHomeGui(home.get()));
    ASSERT_TRUE(real);
    real->showResult(
        GameResult::record(true, 1, 0, DeathCause(DeathCause::Kind::Eaten, std::string(24, 'W'))));
    const eng::Label* cause = labelNamed(real, "causeLabel");
    // The content size ignores the label's own scale, so the two are multiplied to get the width
    // as drawn.
    EXPECT_LE(cause->getContentSize().width * cause->getScale(),
              spriteNamed(real, "gameOverPanel")->getContentSize().width);
    // Keeps the first check honest: a name shrunk to almost nothing would fit as well.
    EXPECT_GT(cause->getScale(), 0.1f);
}

TEST_F(GameOverNodeTest, KeysMoveTheFocusAmongTheButtonsThatCanBePressed) {
    using Focus = GameOverNode::Focus;
    using eng::KeyCode;
    // A hidden panel does not handle keys.
    panel->setVisible(true);
    panel->showResult(GameResult::record(true, 1, 0, DeathCause()));
    EXPECT_EQ(panel->getFocus(), Focus::PlayAgain);
    // Requires that the key was taken, even where the focus has nowhere to go, and returns the
    // focus afterwards.
    const auto press = [this](KeyCode key) {
        EXPECT_TRUE(panel->handleKey(key));
        return panel->getFocus();
    };
    // Without a video to offer, its button is passed over.
    EXPECT_EQ(press(KeyCode::Up), Focus::PlayAgain);
    EXPECT_EQ(press(KeyCode::Tab), Focus::Home);
    EXPECT_EQ(press(KeyCode::Tab), Focus::PlayAgain);
    EXPECT_EQ(press(KeyCode::Left), Focus::Home);
    // The arrows stop at the edge, while Tab goes round.
    EXPECT_EQ(press(KeyCode::Left), Focus::Home);
    EXPECT_EQ(press(KeyCode::Right), Focus::PlayAgain);

    owner->setEarned(2);
    videoReady();
    // With a video on offer, Tab visits it between play again and home, and Up reaches it from
    // either of the lower buttons.
    EXPECT_EQ(press(KeyCode::Tab), Focus::Video);
    EXPECT_EQ(press(KeyCode::Tab), Focus::Home);
    EXPECT_EQ(press(KeyCode::Up), Focus::Video);
    EXPECT_EQ(press(KeyCode::Down), Focus::PlayAgain);
    EXPECT_EQ(press(KeyCode::Up), Focus::Video);
    // Only the focused button wears the ring.
    for (eng::ui::Button* button : {buttonNamed(panel, "videoButton"), buttonNamed(panel, "homeButton"),
                                    buttonNamed(panel, "playAgainButton")}) {
        EXPECT_EQ(button->getChildByName("focus")->isVisible(), button == buttonNamed(panel, "videoButton"));
    }
    // A video that goes away takes the focus with it.
    videoNotReady();
    EXPECT_EQ(panel->getFocus(), Focus::PlayAgain);
    EXPECT_TRUE(buttonNamed(panel, "playAgainButton")->getChildByName("focus")->isVisible());

    panel->setVisible(false);
    // The key is left unhandled, so it remains available to whatever is on screen instead.
    EXPECT_FALSE(panel->handleKey(KeyCode::Tab));
}

/// The panel of a stand-in layer that counts its games, opened as a game over opens it.
class GameOverKeysTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        layer = FakeLayer::create();
        ASSERT_TRUE(layer);
        scene()->addChild(layer.get());
        layer->makeGameOverNode();
        panel = layer->getGameOverNode();
        ASSERT_NE(panel, nullptr);
        // Starts a first game through the home screen, which leaves it hidden with its play
        // request set, as it would be when a game ends.
        layer->getHomeGui()->pressPlayFromKey();
        ASSERT_EQ(layer->plays, 1);
        layer->setState(GameLayerBase::kStateHome);
        panel->setVisible(true);
        panel->showResult(GameResult::record(false, 10, 60, DeathCause()));
    }
    void TearDown() override {
        layer = nullptr;
        FrontendTest::TearDown();
    }
    // The layer acts on the release of a key. Going through it also tests how it shares keys
    // between the panel and the home screen.
    void key(eng::KeyCode code) { layer->onKeyReleased(code, nullptr); }

    eng::RefPtr<FakeLayer> layer;
    // Borrowed from the layer, so it is not for use after TearDown.
    GameOverNode* panel = nullptr;
};

TEST_F(GameOverKeysTest, ReturnSpaceRAndBackPressAfterAMomentAndNotBefore) {
    // focusHome moves the focus to the home button before the key is tried, and playsAgain is the
    // expected outcome.
    const struct {
        eng::KeyCode key;
        bool focusHome;
        bool playsAgain;
    } cases[] = {
        {eng::KeyCode::Return, false, true},
        {eng::KeyCode::Space, false, true},
        {eng::KeyCode::R, true, true},  // R plays again whatever has the focus
        {eng::KeyCode::Return, true, false},
        {eng::KeyCode::Space, true, false},
        // The back key goes home whatever has the focus, and never asks to quit.
        {eng::KeyCode::Back, false, false},
        {eng::KeyCode::Backspace, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Read afresh for each case, because the layer is shared and earlier cases have started
        // games.
        const int plays = layer->plays;
        layer->setState(GameLayerBase::kStateHome);
        panel->setVisible(true);
        // Showing a result starts the waiting time again, so every case can check the early press.
        panel->showResult(GameResult::record(false, 10, 60, DeathCause()));
        // Moving the focus is not held back by the delay: this comes before the wait, and the
        // later Return and Space depend on it.
        if (c.focusHome) key(eng::KeyCode::Left);
        // A press left over from the game that just ended does nothing.
        key(c.key);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(layer->plays, plays);
        step(GameOverNode::kKeyDelayFrames);
        key(c.key);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(layer->plays, plays + (c.playsAgain ? 1 : 0));
        EXPECT_EQ(layer->getState(), c.playsAgain ? GameLayerBase::kStatePlaying : GameLayerBase::kStateHome);
        EXPECT_EQ(layer->getHomeGui()->isShown(), !c.playsAgain);
        // The back key is used up by the panel and never reaches the host.
        EXPECT_EQ(sentCount("backButtonReceiver"), 0);
        if (!c.playsAgain) {
            // Home: from there Return plays as it always did.
            EXPECT_FALSE(layer->getHomeGui()->isPlayRequested());
            key(eng::KeyCode::Return);
            EXPECT_EQ(layer->plays, plays + 1);
        }
    }
}

TEST_F(GameOverKeysTest, PlayAgainStartsTheNextGameAtOnceAndLiftsTheDarkLayer) {
    // The dark layer is put up first so that there is something for play again to lift.
    layer->applyGameOverLayer(102.0f, 0.0f);
    step(2);
    panel->playAgainButtonPressed(buttonNamed(panel, "playAgainButton"), eng::ui::TouchEventType::Began);
    EXPECT_TRUE(panel->isVisible());
    panel->playAgainButtonPressed(buttonNamed(panel, "playAgainButton"), eng::ui::TouchEventType::Ended);
    EXPECT_FALSE(panel->isVisible());
    // One game from SetUp and one from the button; the press without a release added none.
    EXPECT_EQ(layer->plays, 2);
    EXPECT_EQ(layer->getState(), GameLayerBase::kStatePlaying);
    // The home screen never shows in between, and still holds the play request.
    EXPECT_FALSE(layer->getHomeGui()->isShown());
    EXPECT_TRUE(layer->getHomeGui()->isPlayRequested());
    // The dark layer gets half a second to go, so it need not vanish in the frame of the press.
    step(30);
    EXPECT_FALSE(layer->getGameOverLayer()->isVisible());
}

}  // namespace
}  // namespace frontend_test
