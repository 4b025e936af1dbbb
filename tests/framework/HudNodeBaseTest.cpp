/*
 * Drives the shared part of the HUD through a bare subclass that owns real labels, then reads the
 * labels and the rank arrow back to check text, visibility, rotation and colour. The fixture makes
 * a fresh HUD for each test. The clock and the leaderboard manager outlive a test, so the fixture
 * returns the clock to wall time and the rank test resets the manager itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/GlobalLeaderboardManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/HudNodeBase.h"

namespace {

/// A display with only the labels the shared half works on, and no layer.
class BareHud : public HudNodeBase {
public:
    BareHud() {
        m_timerLabel = eng::Label::create();
        m_scoreLabel = eng::Label::create();
        m_globalRankLabel = eng::Label::create();
        m_rankArrow = eng::Sprite::create();
        // The arrow starts hidden, so the rank test can tell that the update itself made it
        // visible.
        m_rankArrow->setVisible(false);
        m_diamondsLabel = eng::Label::create();
    }
    void moveActionButton(bool) override {}
    void showActionTutorial() override {}
    void hideActionTutorial() override {}
    void updateActionButtonVisibility() override {}
    void updateActionButtonColor() override {}
    // Zero stands for "no rank yet" as well: the spectating test reads it from a HUD that was
    // never ranked.
    void resetScore() override {
        m_score = 0;
        m_lastGlobalRank = 0;
    }
    void updateLeaderboard() override {}
    void buttonActionHandler(eng::Ref*, eng::ui::TouchEventType) override {}
};

class HudNodeBaseTest : public ::testing::Test {
protected:
    // The RefPtr takes its own reference, so the one that came with new is released here and hud
    // is left as the sole owner.
    HudNodeBaseTest() : hud(new BareHud()) { hud->release(); }
    // This body runs before hud is destroyed, so the pool is drained while the HUD still holds its
    // labels.
    ~HudNodeBaseTest() override {
        eng::Clock::useWall();
        eng::AutoreleasePool::instance().drain();
    }
    eng::RefPtr<BareHud> hud;
};

struct CountdownCase {
    long long remaining;
    const char* text;
};

TEST_F(HudNodeBaseTest, TheCountdownShowsWhatRemainsUntilTheFixedMoment) {
    for (const CountdownCase& c :
         {CountdownCase{0, "next update in 00:00:00"}, CountdownCase{-1, "next update coming soon"},
          CountdownCase{3661, "next update in 01:01:01"},
          CountdownCase{360000, "next update in 100:00:00"}}) {
        // Setting the clock this far before the moment leaves exactly c.remaining seconds. 3661 is
        // one hour, one minute and one second; 360000 is 100 hours, so the hours field grows past
        // two digits. Zero still shows a countdown, and only a moment already past changes the
        // wording.
        eng::Clock::useVirtual(static_cast<double>(HudNodeBase::kNextUpdateMoment - c.remaining));
        hud->updateTimerLabel();
        EXPECT_EQ(hud->getTimerLabel()->getString(), c.text) << c.remaining;
    }
}

struct DiamondCase {
    const char* shown;
    const char* after;
};

TEST_F(HudNodeBaseTest, TheDiamondCounterCountsUpFromWhatItShows) {
    for (const DiamondCase& c :
         {DiamondCase{"Diamonds: -", "Diamonds: 1"}, DiamondCase{"Diamonds: 41", "Diamonds: 42"},
          DiamondCase{"Diamonds: 0", "Diamonds: 1"}}) {
        // The count is taken from the label's own text: writing "Diamonds: 41" is enough to make
        // the next increase give 42. The dash placeholder counts as zero.
        hud->getDiamondsLabel()->setString(c.shown);
        hud->increaseDiamondCount(nullptr);
        EXPECT_EQ(hud->getDiamondsLabel()->getString(), c.after) << c.shown;
    }
    // Setting a count writes it as given, with no clamp at zero.
    hud->setDiamondCount(-3);
    EXPECT_EQ(hud->getDiamondsLabel()->getString(), "Diamonds: -3");
}

TEST_F(HudNodeBaseTest, SpectatingKeepsTheScoreOffScreenButCountsIt) {
    hud->addScore(7);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "Score: 7");
    hud->startSpectateMode();
    EXPECT_TRUE(hud->isSpectating());
    EXPECT_FALSE(hud->getGlobalRankLabel()->isVisible());
    EXPECT_FALSE(hud->getDiamondsLabel()->isVisible());
    // The 5 points are added to the hidden total while the label keeps its spectating text, which
    // is why 7 + 5 = 12 appears after stopping.
    hud->addScore(5);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "Spectate");

    hud->stopSpectateMode();
    EXPECT_FALSE(hud->isSpectating());
    EXPECT_EQ(hud->getScoreLabel()->getString(), "Score: 12");
    EXPECT_TRUE(hud->getGlobalRankLabel()->isVisible());
    EXPECT_TRUE(hud->getDiamondsLabel()->isVisible());
    // The arrow waits for the next rank update.
    EXPECT_FALSE(hud->getRankArrow()->isVisible());
}

TEST_F(HudNodeBaseTest, TheRankArrowTurnsRedWhenTheRankWorsens) {
    GlobalLeaderboardManager* ranks = GlobalLeaderboardManager::getInstance();
    ranks->setPopulation(100000);
    ranks->setTopScore(8000);

    // With no score yet there is no rank to show, so the label gets a dash and the arrow stays
    // hidden.
    hud->updateGlobalRankLabel();
    EXPECT_EQ(hud->getGlobalRankLabel()->getString(), "Global Rank: -");
    EXPECT_FALSE(hud->getRankArrow()->isVisible());

    hud->addScore(50);
    hud->updateGlobalRankLabel();
    // The rank is read back instead of being written as a number, so the test does not depend on
    // the manager's formula.
    const int first = hud->getLastGlobalRank();
    EXPECT_EQ(hud->getGlobalRankLabel()->getString(), "Global Rank: " + std::to_string(first));
    EXPECT_TRUE(hud->getRankArrow()->isVisible());
    // The last rank was still 0, so the first real rank counts as a worse one: the arrow is turned
    // upside down and red.
    EXPECT_EQ(hud->getRankArrow()->getRotation(), 180.0f);
    EXPECT_EQ(hud->getRankArrow()->getColor(), (eng::RGB8{255, 0, 0}));

    hud->addScore(5000);
    hud->updateGlobalRankLabel();
    // A higher score may leave the rank equal but must not make it a larger number.
    EXPECT_LE(hud->getLastGlobalRank(), first);
    EXPECT_EQ(hud->getRankArrow()->getRotation(), 0.0f);
    EXPECT_EQ(hud->getRankArrow()->getColor(), (eng::RGB8{0, 255, 0}));

    // Unchanged counts as better or equal.
    hud->updateGlobalRankLabel();
    EXPECT_EQ(hud->getRankArrow()->getColor(), (eng::RGB8{0, 255, 0}));

    // The manager is a singleton, so the population and top score set above would otherwise carry
    // over into later tests.
    ranks->reset(GlobalLeaderboardManager::kModeSnakes);
}

TEST_F(HudNodeBaseTest, WhileSpectatingTheRankIsNotUpdated) {
    hud->addScore(100);
    hud->startSpectateMode();
    hud->updateGlobalRankLabel();
    EXPECT_EQ(hud->getLastGlobalRank(), 0);
}

}  // namespace
