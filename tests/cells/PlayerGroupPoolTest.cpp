/*
 * Checks which group number a player gets for its object id. An id up to the limit is its own
 * group; beyond it the pool hands out the lowest group given back, or the last group when none is
 * free. The first test drives a bare pool, the second a whole scene whose ids are used up.
 */
#include <gtest/gtest.h>

#include <set>

#include "cells/CellsSceneSupport.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameNodeCells.h"
#include "cells/PlayerGroupPool.h"
#include "engine/core/RefPtr.h"

namespace {

using cells_test::CellsScene;

TEST(PlayerGroupPoolTest, IdsAreTheGroupsUntilTheLimitThenGroupsGivenBackLowestFirst) {
    PlayerGroupPool pool;
    constexpr int kMax = PlayerGroupPool::kMaxGroup;
    const struct {
        const char* what;
        int release;  // 0: none
        int id;       // 0: no take
        int group;
    } steps[] = {
        {"a fresh id", 0, 1, 1},
        {"the last id that fits", 0, kMax, kMax},
        {"ids within the limit are never recycled", 7, 8, 8},
        {"past the limit, a given-back group", 0, kMax + 1, 7},
        {"the lowest of those given back", 300, 0, 0},
        {"", 12, 0, 0},
        {"first the lower", 0, kMax + 2, 12},
        {"then the next", 0, kMax + 3, 300},
        {"a group given back twice is free once", 5, 0, 0},
        {"", 5, kMax + 4, 5},
        {"none free: the last group", 0, kMax + 5, kMax},
        {"nothing out of range is kept", 0, 0, 0},
    };
    // The rows share one pool, so their order matters, and a row releases before it takes. Groups
    // 300 and 12 are given back in that order, yet come out as 12, then 300.
    for (const auto& step : steps) {
        if (step.release != 0) pool.release(step.release);
        if (step.id != 0) {
            EXPECT_EQ(pool.take(step.id), step.group) << step.what;
        }
    }
    pool.release(0);
    pool.release(-3);
    pool.release(kMax + 1);
    // Zero also shows that 7, 12, 300 and 5 were each used up by the rows above.
    EXPECT_EQ(pool.getFreeCount(), 0u);
}

TEST(PlayerGroupPoolTest, LivePlayersNeverShareAGroupAfterTheIdsPassTheLimit) {
    CellsScene s;
    // As if the scene had run for hours: every id that fits is spent.
    while (s.layer->getNextObjectId() <= PlayerGroupPool::kMaxGroup) (void)s.layer->takeNextObjectId();
    GameNodeCells* world = s.world();
    // Generations of computer players come and go.
    for (int round = 0; round < 3; ++round) {
        // Removal comes first: with no group given back, the new players would all fall to the
        // last group.
        world->removeEnemies();
        while (static_cast<int>(world->getEnemies().size()) < GameLayerCells::kStartingEnemies)
            world->spawnEnemy(0);
        s.step();
        // Starting from the user's group makes a clash with the user fail as well.
        std::set<int> groups{s.user()->getGroupId()};
        for (const EnemyPlayerNodeCells* enemy : world->getEnemies()) {
            const int group = enemy->getGroupId();
            EXPECT_GE(group, 1) << "round " << round;
            EXPECT_LE(group, PlayerGroupPool::kMaxGroup) << "round " << round;
            EXPECT_TRUE(groups.insert(group).second) << "group " << group << " twice in round " << round;
        }
    }
}

}  // namespace
