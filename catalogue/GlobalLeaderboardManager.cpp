/*
 * Estimates a rank from a score with no server: reset draws a population and restores the top
 * score, updateMaxScore raises that score, and getRankForScore maps a score onto the two.
 */
#include "catalogue/GlobalLeaderboardManager.h"

#include <cmath>

#include "engine/core/SharedRandom.h"

namespace {

constexpr int kInitialTopScore = 8000;
constexpr int kTopScoreStep = 500;

}  // namespace

GlobalLeaderboardManager* GlobalLeaderboardManager::getInstance() {
    static GlobalLeaderboardManager* instance = [] {
        auto* manager = new GlobalLeaderboardManager();
        manager->init();
        return manager;
    }();
    return instance;
}

bool GlobalLeaderboardManager::init() {
    reset(kModeSnakes);
    return true;
}

void GlobalLeaderboardManager::reset(int mode) {
    m_mode = mode;
    const double u = eng::SharedRandom::randomReal(0.0, 1.0);
    // Cells draws from 160000 up to 200000, Snakes from 80000 up to 100000.
    m_population = mode == kModeCells ? static_cast<int>(u * 40000.0 + 160000.0)
                                      : static_cast<int>(u * 20000.0 + 80000.0);
    m_topScore = kInitialTopScore;
}

void GlobalLeaderboardManager::updateMaxScore() { m_topScore += kTopScoreStep; }

int GlobalLeaderboardManager::getRankForScore(long long score) const {
    // The added hundredth keeps the logarithm finite at score 0. With a top score of 8000, score 0
    // gives 80 / 8000 = 0.01 and so the whole population as rank; 720 gives 0.1 and half of it;
    // 7920 gives 1 and rank 1.
    const double shifted = static_cast<double>(score) + static_cast<double>(m_topScore / 100);
    const double ratio = shifted / static_cast<double>(m_topScore);
    const double estimate = -std::log10(ratio) * static_cast<double>(m_population) * 0.5;
    const int cap = m_mode == kModeCells ? 200000 : 100000;
    if (estimate <= 1.0) return 1;
    if (estimate > static_cast<double>(cap)) return cap;
    // A NaN estimate (a ratio below zero) fails both tests above and would be
    // undefined to convert: it ranks last.
    if (std::isnan(estimate)) return cap;
    return static_cast<int>(std::floor(estimate));
}
