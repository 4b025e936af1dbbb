/*
 * Weighs a finished game against the best score kept for its mode in the preferences, and formats
 * its length as clock text.
 */
#include "framework/GameResult.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/UserDefault.h"

namespace {

const char* bestKey(bool snakes) { return snakes ? GameResult::kBestSnakesKey : GameResult::kBestCellsKey; }

}  // namespace

long long GameResult::bestScore(bool snakes) {
    // A negative stored value reads as 0, so a score of 0 cannot count as a new best.
    return std::max(0, eng::UserDefault::getInstance()->getIntegerForKey(bestKey(snakes), 0));
}

GameResult GameResult::record(bool snakes, long long score, std::uint64_t frames, DeathCause cause) {
    GameResult result;
    // The store keeps ints; no real game comes near the limit, but a score
    // beyond it must not wrap into a negative best.
    result.m_score = std::clamp(score, 0LL, static_cast<long long>(INT_MAX));
    // Read before the write below, so that the comparison is with the old best. An equal score is
    // no new best: 40 after 40 writes nothing.
    const long long previous = bestScore(snakes);
    result.m_newBest = result.m_score > previous;
    result.m_best = std::max(previous, result.m_score);
    if (result.m_newBest) {
        eng::UserDefault* preferences = eng::UserDefault::getInstance();
        preferences->setIntegerForKey(bestKey(snakes), static_cast<int>(result.m_best));
        preferences->flush();
    }
    // The division drops the unfinished second: 119 frames give 1.
    result.m_seconds = static_cast<long long>(frames / kFramesPerSecond);
    result.m_endedBy = std::move(cause);
    return result;
}

std::string GameResult::clockText(long long seconds) {
    seconds = std::max(0LL, seconds);
    char text[32];
    const long long hours = seconds / 3600;
    // 3723 seconds are 62 minutes, and 62 % 60 leaves 2 past the hour.
    const long long minutes = seconds / 60 % 60;
    const long long rest = seconds % 60;
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, rest);
    }
    return text;
}
