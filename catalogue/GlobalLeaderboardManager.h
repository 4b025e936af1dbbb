#pragma once

#include "engine/scene/Node.h"

/// The offline "global rank": a made-up population and a reference top score
/// that rises during a game, mapped to a rank by a logarithmic formula.
class GlobalLeaderboardManager : public eng::Node {
public:
    static constexpr int kModeCells = 1;
    static constexpr int kModeSnakes = 2;

    static GlobalLeaderboardManager* getInstance();

    bool init();

    /// A new game's estimate: draws the population for `mode` (1 Cells, any
    /// other value Snakes) and puts the top score back to 8000.
    void reset(int mode);
    /// Raises the top score by 500: the same score slowly ranks worse.
    void updateMaxScore();
    /// Between 1 and the mode's cap (200000 Cells, 100000 Snakes).
    [[nodiscard]] int getRankForScore(long long score) const;

    [[nodiscard]] int getPopulation() const { return m_population; }
    [[nodiscard]] int getTopScore() const { return m_topScore; }
    [[nodiscard]] int getMode() const { return m_mode; }
    /// For tests and tools that need a known estimate.
    void setPopulation(int population) { m_population = population; }
    void setTopScore(int topScore) { m_topScore = topScore; }

private:
    int m_population = 100000;
    int m_topScore = 8000;
    int m_mode = kModeSnakes;
};
