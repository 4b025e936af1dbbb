/*
 * Checks the rank that GlobalLeaderboardManager works out for a score from its population, top
 * score and mode. The manager is a singleton, so every test calls reset before relying on its
 * state. A table of cases pins the formula and its limits, and two further tests cover the values
 * reset sets and the effect of a rising top score.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "catalogue/GlobalLeaderboardManager.h"
#include "engine/core/RandomSources.h"

namespace {

struct RankCase {
    int mode;
    int population;
    int topScore;
    long long score;
    int rank;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RankCase.
void PrintTo(const RankCase& c, std::ostream* out) {
    *out << "mode " << c.mode << " population " << c.population << " top " << c.topScore << " score "
         << c.score;
}

// The ranks for ordinary scores fit population * -log10(score / top + 0.01) / 2, rounded down and
// at least 1. For 100 of 8000 that is -log10(0.0225) / 2 * 90000 = 74151.8, so 74151. The last
// case gives the mode's cap of 100000, not the population of 90000.
class RankForScore : public ::testing::TestWithParam<RankCase> {};

INSTANTIATE_TEST_SUITE_P(
    GlobalLeaderboardManager, RankForScore,
    ::testing::Values(RankCase{2, 90000, 8000, 0, 90000}, RankCase{2, 90000, 8000, 100, 74151},
                      RankCase{2, 90000, 8000, 7919, 2}, RankCase{2, 90000, 8000, 7920, 1},
                      RankCase{2, 90000, 8000, 1000000000000LL, 1}, RankCase{1, 180000, 8000, 0, 180000},
                      RankCase{2, 90000, 8500, 0, 90000}, RankCase{2, 90000, 8500, 1000, 40229},
                      // Clamped to the cap of the mode; any mode but 1 has the snakes cap.
                      RankCase{2, 250000, 8000, 0, 100000}, RankCase{1, 450000, 8000, 0, 200000},
                      RankCase{7, 250000, 8000, 0, 100000},
                      // A score so negative that the ratio turns negative ranks last, not undefined.
                      RankCase{2, 90000, 8000, -1000, 100000}));

TEST_P(RankForScore, MatchesTheFormula) {
    GlobalLeaderboardManager* manager = GlobalLeaderboardManager::getInstance();
    // Must come first, since reset replaces both the population and the top score.
    manager->reset(GetParam().mode);
    manager->setPopulation(GetParam().population);
    manager->setTopScore(GetParam().topScore);
    EXPECT_EQ(manager->getRankForScore(GetParam().score), GetParam().rank);
}

TEST(GlobalLeaderboardManager, ResetDrawsThePopulationOfTheMode) {
    eng::seedRandomSources(99);
    GlobalLeaderboardManager* manager = GlobalLeaderboardManager::getInstance();
    for (int i = 0; i < 2000; ++i) {
        manager->reset(1);
        EXPECT_GE(manager->getPopulation(), 160000);
        EXPECT_LE(manager->getPopulation(), 199999);
        manager->reset(2);
        EXPECT_GE(manager->getPopulation(), 80000);
        EXPECT_LE(manager->getPopulation(), 99999);
        EXPECT_EQ(manager->getTopScore(), 8000);
    }
}

TEST(GlobalLeaderboardManager, RisingTopScoreRanksTheSameScoreWorse) {
    GlobalLeaderboardManager* manager = GlobalLeaderboardManager::getInstance();
    manager->reset(2);
    manager->setPopulation(90000);
    const int before = manager->getRankForScore(4000);
    manager->updateMaxScore();
    EXPECT_EQ(manager->getTopScore(), 8500);
    // The ranks go from about 13159 to 14320, as 4000 is a smaller share of 8500 than of 8000.
    EXPECT_GT(manager->getRankForScore(4000), before);
    manager->reset(2);
    EXPECT_EQ(manager->getTopScore(), 8000);
}

}  // namespace
