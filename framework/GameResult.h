#pragma once

#include <cstdint>
#include <string>

#include "framework/DeathCause.h"

/// The game that just ended as the game-over panel tells it: its score, the
/// mode's best score so far (kept in the preferences, one per mode), how long
/// the user's player lived and what ended it.
class GameResult {
public:
    static constexpr const char* kBestSnakesKey = "best_score_snakes";
    static constexpr const char* kBestCellsKey = "best_score_cells";
    static constexpr std::uint64_t kFramesPerSecond = 60;

    GameResult() = default;

    /// A finished game of `frames` frames: the mode's best score rises to
    /// `score` (and is flushed) when it beats it.
    [[nodiscard]] static GameResult record(bool snakes, long long score, std::uint64_t frames,
                                           DeathCause cause);
    /// The mode's best score so far; 0 before the first game.
    [[nodiscard]] static long long bestScore(bool snakes);

    [[nodiscard]] long long getScore() const { return m_score; }
    /// The best score with this game counted.
    [[nodiscard]] long long getBest() const { return m_best; }
    /// This game set the best score (a score above 0 that beat the old one).
    [[nodiscard]] bool isNewBest() const { return m_newBest; }
    /// Whole seconds alive.
    [[nodiscard]] long long getSeconds() const { return m_seconds; }
    [[nodiscard]] const DeathCause& getEndedBy() const { return m_endedBy; }

    /// "0:07", "12:30", "1:02:03".
    [[nodiscard]] static std::string clockText(long long seconds);

private:
    long long m_score = 0;
    long long m_best = 0;
    bool m_newBest = false;
    long long m_seconds = 0;
    DeathCause m_endedBy;
};
