/*
 * Checks how a finished game is summed up: the text for its cause, the best score of each mode and
 * the time alive. GameResult::record clamps the score, compares it with the stored best and writes
 * a new one to the preferences, so each recorded game affects the next in the same mode.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/UserDefault.h"
#include "framework/DeathCause.h"
#include "framework/GameResult.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using Kind = DeathCause::Kind;

TEST(DeathCauseTest, SaysWhatEndedTheGame) {
    // No cause gives an empty text, the wall needs no name, and the two UTF-8 bytes in the third
    // name must come through unchanged.
    const struct {
        DeathCause cause;
        const char* text;
    } cases[] = {
        {DeathCause(), ""},
        {DeathCause(Kind::Eaten, "Biscuit Jr"), "Eaten by Biscuit Jr"},
        {DeathCause(Kind::Crashed, "Zo\xC3\xAB"), "Crashed into Zo\xC3\xAB"},
        {DeathCause(Kind::Wall, ""), "Hit the wall"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.cause.describe(), c.text);
}

class GameResultTest : public ::testing::Test {
protected:
    test_support::ServicesEnvironment services;
};

TEST_F(GameResultTest, TheBestScoreIsKeptPerModeAndOnlyRises) {
    const struct {
        bool snakes;
        long long score;
        long long best;
        bool newBest;
    } games[] = {
        {true, 0, 0, false},      // nothing scored sets no best
        {true, 343, 343, true},   //
        {true, 120, 343, false},  // a lower score leaves it
        {false, 80, 80, true},    // the other mode has its own
        {true, 343, 343, false},  // equal is no new best
        {true, 500, 500, true},   //
        {false, -5, 80, false},   // a score cannot go below nothing
    };
    // The rows depend on their order, as each best carries over: -5 counts as 0 and leaves the 80
    // set earlier.
    for (const auto& g : games) {
        const GameResult result = GameResult::record(g.snakes, g.score, 0, DeathCause());
        EXPECT_EQ(result.getBest(), g.best) << g.snakes << " " << g.score;
        EXPECT_EQ(result.isNewBest(), g.newBest) << g.snakes << " " << g.score;
    }
    // Written through to the preferences file.
    eng::UserDefault::reset();
    EXPECT_EQ(GameResult::bestScore(true), 500);
    EXPECT_EQ(GameResult::bestScore(false), 80);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(GameResult::kBestSnakesKey), 500);
}

TEST_F(GameResultTest, AScoreBeyondTheStoreStopsAtItsLimit) {
    // 2 to the power of 40 is far above INT_MAX, and the result's own score is cut as well as the
    // stored best.
    const GameResult result = GameResult::record(false, 1LL << 40, 0, DeathCause());
    EXPECT_EQ(result.getScore(), INT_MAX);
    EXPECT_EQ(GameResult::bestScore(false), INT_MAX);
}

TEST_F(GameResultTest, TimeAliveIsWholeSecondsOfFramesAndReadsAsAClock) {
    // Sixty frames make a second and the rest is dropped: 450 frames give 7. Hours appear only
    // when reached: 3723 = 3600 + 2 x 60 + 3 reads 1:02:03.
    const struct {
        std::uint64_t frames;
        long long seconds;
        const char* clock;
    } cases[] = {
        {0, 0, "0:00"},           {59, 0, "0:00"},          {60, 1, "0:01"},
        {7 * 60 + 30, 7, "0:07"}, {750 * 60, 750, "12:30"}, {3723 * 60, 3723, "1:02:03"},
    };
    for (const auto& c : cases) {
        const GameResult result = GameResult::record(true, 1, c.frames, DeathCause(Kind::Crashed, "Ada"));
        EXPECT_EQ(result.getSeconds(), c.seconds) << c.frames;
        EXPECT_EQ(GameResult::clockText(result.getSeconds()), c.clock) << c.frames;
        EXPECT_EQ(result.getEndedBy(), DeathCause(Kind::Crashed, "Ada"));
    }
}

}  // namespace
