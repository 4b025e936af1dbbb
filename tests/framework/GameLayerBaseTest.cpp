/*
 * Checks the part of the game layer that paces interstitials and reports state changes, using a
 * subclass with no screens or world. The fixture puts its own sink on the message bridge and keeps
 * the envelopes that mention interstitials; playOneGame triggers one round and turns them into
 * short names. The pacing depends on a counter and a frequency kept in the user preferences, so
 * tests set those values first and read the counter back afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/bridge/MessageBridge.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "framework/GameLayerBase.h"
#include "persistence/ServicesTestSupport.h"

namespace {

/// The shared half alone: no screens, no world.
class BareLayer : public GameLayerBase {
public:
    [[nodiscard]] bool isSnakeMode() const override { return false; }
    [[nodiscard]] int getDiamondsThisGame() const override { return 0; }
    void setStaticMode(bool) override {}
    void startGame() override {}

    std::vector<int> changes;

protected:
    // Stores the state that was left, not the one entered, so the list trails the calls by one.
    void didChangeState(int previous) override { changes.push_back(previous); }
};

class GameLayerBaseTest : public ::testing::Test {
protected:
    GameLayerBaseTest() : layer(new BareLayer()) {
        // The new object starts with one reference and the RefPtr adds its own; releasing the
        // first leaves the RefPtr as sole owner.
        layer->release();
        eng::MessageBridge::getInstance().setHostSink([this](const std::string& envelope) {
            if (envelope.find("Interstitial") != std::string::npos) sent.push_back(envelope);
        });
    }
    // The sink captures this fixture, so it is taken off the bridge before the members it writes
    // to are destroyed.
    ~GameLayerBaseTest() override { eng::MessageBridge::getInstance().reset(); }

    /// One game as the layers run it: pacing at the start and at the end.
    std::vector<std::string> playOneGame() {
        // Envelopes of the previous game are dropped, so the result covers one game.
        sent.clear();
        layer->loadInterstitialIfNeeded();
        layer->displayInterstitialIfNeeded();
        std::vector<std::string> names;
        for (const std::string& envelope : sent) {
            names.push_back(envelope.find("loadInterstitial") != std::string::npos ? "load" : "display");
        }
        return names;
    }

    test_support::ServicesEnvironment services;
    eng::RefPtr<BareLayer> layer;
    std::vector<std::string> sent;
};

using Games = std::vector<std::vector<std::string>>;

TEST_F(GameLayerBaseTest, InterstitialsAreLoadedAGameAheadAndShownEveryThirdGame) {
    Games games;
    for (int i = 0; i < 6; ++i) games.push_back(playOneGame());
    // Games count from 1. Game 3 displays, so game 2 loads ahead for it; games 5 and 6 repeat
    // this. Six games move the counter from 1 to 7.
    EXPECT_EQ(games, (Games{{}, {"load"}, {"display"}, {}, {"load"}, {"display"}}));
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("zk_interstitial_counter", 1), 7);
}

TEST_F(GameLayerBaseTest, TheGamesCounterStopsAtTheIntLimit) {
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    // With a frequency of 1 both messages are due in each game, whatever the counter holds, so the
    // test can look at the limit alone.
    preferences->setDoubleForKey("zk_interstitialFrequency", 1.0);
    for (const int stored : {INT_MAX - 1, INT_MAX}) {
        preferences->setIntegerForKey("zk_interstitial_counter", stored);
        EXPECT_EQ(playOneGame(), (std::vector<std::string>{"load", "display"})) << stored;
        // INT_MAX - 1 moves up by one and INT_MAX stays where it is, so the counter never wraps to
        // a negative number.
        EXPECT_EQ(preferences->getIntegerForKey("zk_interstitial_counter", 1), INT_MAX) << stored;
    }
}

TEST_F(GameLayerBaseTest, TheHostsFrequencyIsTakenAsAWholeNumberOfAtLeastOne) {
    struct Case {
        double stored;
        Games expected;
    };
    // 2.9 is cut to 2: game 1 loads, game 2 displays, game 3 loads. Rounding to 3 would have left
    // game 1 empty. Zero and -4 are raised to 1 and behave like the 1.0 case.
    for (const Case& c : {Case{2.9, {{"load"}, {"display"}, {"load"}}},
                          Case{1.0, {{"load", "display"}, {"load", "display"}, {"load", "display"}}},
                          Case{0.0, {{"load", "display"}, {"load", "display"}, {"load", "display"}}},
                          Case{-4.0, {{"load", "display"}, {"load", "display"}, {"load", "display"}}}}) {
        // Each case starts again at game 1, because the games of the case before have moved the
        // counter on.
        eng::UserDefault::getInstance()->setIntegerForKey("zk_interstitial_counter", 1);
        eng::UserDefault::getInstance()->setDoubleForKey("zk_interstitialFrequency", c.stored);
        Games games;
        for (int i = 0; i < 3; ++i) games.push_back(playOneGame());
        EXPECT_EQ(games, c.expected) << c.stored;
    }
}

TEST_F(GameLayerBaseTest, SettingTheSameStateCallsNoHook) {
    EXPECT_EQ(layer->getState(), GameLayerBase::kStateHome);
    layer->setState(GameLayerBase::kStateHome);
    EXPECT_TRUE(layer->changes.empty());
    layer->setState(GameLayerBase::kStatePlaying);
    layer->setState(GameLayerBase::kStatePlaying);
    layer->setState(GameLayerBase::kStateLeaving);
    // Five calls give two entries: the repeated home and playing calls are ignored, and the
    // entries name the states left on the way to playing and to leaving.
    EXPECT_EQ(layer->changes, (std::vector<int>{GameLayerBase::kStateHome, GameLayerBase::kStatePlaying}));
}

}  // namespace
