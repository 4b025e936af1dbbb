/*
 * Tests how a computer player chooses its target point and when it splits, mostly by calling
 * makeDecision() on a situation built by hand. enemyOf() gives a player that senses nothing, and a
 * test then fills the near lists of its cell with the players or diamonds to react to. Random
 * choices are checked either by seeding the shared generator and replaying its draws in the same
 * order, or by counting outcomes over many tries. The last two tests turn to the random placement
 * of a player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "CellsWorldSupport.h"
#include "catalogue/GameData.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::degreesBetween;
using cells_test::kFrame;
using cells_test::listOf;
using cells_test::peekReals;
using cells_test::World;

// Far enough from the four borders that none of them pushes, so a target chosen here comes from
// what the cell senses or from a random heading.
constexpr eng::Point2 kMiddle{1500.0f, 2000.0f};

class EnemyPlayerNodeCellsTest : public ::testing::Test {
protected:
    EnemyPlayerNodeCellsTest() { w.clearDiamonds(); }

    /// A computer player of one cell of `mass` at `at`, with nothing near.
    EnemyPlayerNodeCells* enemyOf(double mass, eng::Point2 at = kMiddle) const {
        EnemyPlayerNodeCells* enemy = w.addEnemy(mass, at);
        enemy->getCells().front()->clearNearObjects();
        return enemy;
    }

    /// A computer player of one cell of `mass` whose rim is `gap` from the
    /// rim of `near`'s cell, straight above it; it is put in that cell's near list.
    EnemyPlayerNodeCells* neighbourOf(const EnemyPlayerNodeCells* near, double mass, float gap) const {
        const BallNodeCells* cell = near->getCells().front();
        // Made at the same spot first, because the distance needs the radius that goes with its
        // mass; it moves up once both radii are known.
        EnemyPlayerNodeCells* other = w.addEnemy(mass, cell->getPosition());
        const auto reach =
            static_cast<float>(cell->getRadius() + other->getCells().front()->getRadius()) + gap;
        World::place(other->getCells().front(), cell->getPosition() + eng::Point2{0.0f, reach});
        // The list is copied, extended and set back, so neighbours added earlier stay in it.
        eng::RefVector<PlayerNodeCells> list = cell->getNearPlayers();
        list.pushBack(other);
        near->getCells().front()->setNearPlayers(list);
        return other;
    }

    /// Runs a decision from a known target with a fresh cooldown.
    static void decide(EnemyPlayerNodeCells* enemy, eng::Point2 target = {}) {
        // Both resets matter when decisions are repeated: a target left over would be swung
        // instead of chosen anew, and a running cooldown would bar a split.
        enemy->setTargetPoint(target);
        enemy->setSplitCooldown(0);
        enemy->makeDecision();
    }

    CellsEnvironment env;
    World w;
};

TEST_F(EnemyPlayerNodeCellsTest, AFullArenaHasNoTwoPlayersOfOneName) {
    // A name of the list that the user plays under.
    w.user()->setName("Captain Wombat");
    // The set starts with the user's name, and insert() reports false for a name it already holds,
    // so a clash with the user counts as well as one between two computer players.
    std::set<std::string> names{w.user()->getName()};
    for (int i = 0; i < GameNodeCells::kMaxEnemies; ++i) {
        const EnemyPlayerNodeCells* enemy = w.addEnemy();
        EXPECT_TRUE(names.insert(enemy->getName()).second) << enemy->getName() << " twice";
    }
}

TEST_F(EnemyPlayerNodeCellsTest, IsMadeFromTheCatalogue) {
    const EnemyPlayerNodeCells* enemy = enemyOf(10.0);
    EXPECT_FALSE(enemy->getName().empty());
    EXPECT_TRUE(enemy->getSkin()["base"]["image"].isString());
    const eng::RGB8 skin = enemy->getSkinColor();
    const float* fill = enemy->getFillColor();
    EXPECT_FLOAT_EQ(fill[0], static_cast<float>(skin.r) / 255.0f);
    EXPECT_FLOAT_EQ(fill[1], static_cast<float>(skin.g) / 255.0f);
    EXPECT_FLOAT_EQ(fill[2], static_cast<float>(skin.b) / 255.0f);
    // The border's red is the fill's red less 0.1, held at 0: a skin red of 25 is 0.098 and gives
    // a border red of 0.
    EXPECT_FLOAT_EQ(enemy->getBorderColor()[0], std::max(0.0f, fill[0] - 0.1f));
    EXPECT_FLOAT_EQ(enemy->getBorderColor()[3], 1.0f);
}

TEST_F(EnemyPlayerNodeCellsTest, DecidesInItsFirstFrameAndThenEvery30To60Frames) {
    EnemyPlayerNodeCells* enemy = enemyOf(100.0);
    std::vector<int> decisions;
    int last = enemy->getDecisionCountdown();
    for (int frame = 1; frame <= 900; ++frame) {
        enemy->update(kFrame);
        // The countdown falls between decisions and is refilled by one, so a rise marks the frame
        // of a decision.
        if (enemy->getDecisionCountdown() > last) decisions.push_back(frame);
        last = enemy->getDecisionCountdown();
    }
    // Even with the longest wait of 60 frames, decisions fall on frames 1, 61 and so on up to 841,
    // which makes 15 within 900.
    ASSERT_GT(decisions.size(), 14u);
    EXPECT_EQ(decisions.front(), 1);
    int shortest = 1000;
    int longest = 0;
    for (std::size_t i = 1; i < decisions.size(); ++i) {
        shortest = std::min(shortest, decisions[i] - decisions[i - 1]);
        longest = std::max(longest, decisions[i] - decisions[i - 1]);
    }
    EXPECT_GE(shortest, 30);
    EXPECT_LE(longest, 60);
    // A fixed wait of, say, 45 frames would satisfy both bounds above; this asks for waits that
    // vary.
    EXPECT_GE(longest - shortest, 10);
}

TEST_F(EnemyPlayerNodeCellsTest, AloneItPicksARandomHeadingAndThenSwingsIt) {
    EnemyPlayerNodeCells* enemy = enemyOf(100.0);
    // The split roll, then the heading's two coordinates.
    eng::SharedRandom::seed(21);
    (void)eng::randomReal(0.0, 1.0);
    // Drawn in two statements because C++ does not fix the order in which function arguments are
    // evaluated, and x has to take the earlier draw.
    const float a = eng::randomReal(-1.0f, 1.0f);
    const float b = eng::randomReal(-1.0f, 1.0f);
    eng::SharedRandom::seed(21);
    decide(enemy);
    EXPECT_EQ(enemy->getTargetPoint(), eng::Point2(a, b).normalized() * 100.0f);

    double widest = 0.0;
    for (int i = 0; i < 200; ++i) {
        const eng::Point2 before = enemy->getTargetPoint();
        // Called directly, since decide() would clear the very heading that is to be swung.
        enemy->makeDecision();
        const eng::Point2 after = enemy->getTargetPoint();
        EXPECT_NEAR(after.length(), 100.0f, 1e-3f);
        const double turn = degreesBetween(before, after);
        EXPECT_LE(turn, 20.0 + 1e-3);
        widest = std::max(widest, turn);
    }
    // Among 200 swings, one above 18 degrees shows that the range is used nearly up to its limit
    // of 20.
    EXPECT_GT(widest, 18.0);
}

// Masses are compared with a factor of 1.176: a threat must exceed 100 * 1.176 = 117.6, and a prey
// of 85 counts because 85 * 1.176 = 99.96 is below 100. The pull falls with the square of the gap,
// so a threat weighs 1000 at 50 and 250 at 100; a prey weighs a tenth of that. The neighbour is
// straight above, so a positive y means chasing and a negative one fleeing.
TEST_F(EnemyPlayerNodeCellsTest, FleesClearlyHeavierCellsAndChasesClearlyLighterOnes) {
    const struct {
        double mass;
        float gap;
        float pull;  // along the line to the neighbour; 0: it does not count
    } cases[] = {
        {110.0, 50.0f, 0.0f},                                // not above 117.6
        {120.0, 50.0f, -1000.0f},                            // a threat, weighed 1000 at a gap of 50
        {120.0, 100.0f, -250.0f}, {120.0, 5.0f, -25000.0f},  // gaps under 10 count as 10
        {85.0, 50.0f, 100.0f},                               // prey: 100 > 99.96
        {85.0, 10.0f, 2500.0f},   {86.0, 50.0f, 0.0f},       // 100 < 101.136
    };
    for (const auto& c : cases) {
        EnemyPlayerNodeCells* enemy = enemyOf(100.0);
        neighbourOf(enemy, c.mass, c.gap);
        // The old heading lies across the line to the neighbour, so an x near 0 shows that the
        // reaction replaced it rather than being added to it.
        decide(enemy, {100.0f, 0.0f});
        const eng::Point2 target = enemy->getTargetPoint();
        if (c.pull == 0.0f) {
            // Nothing to react to: the old heading swung by up to 20 degrees.
            EXPECT_NEAR(target.length(), 100.0f, 1e-3f) << c.mass;
            EXPECT_LE(degreesBetween(target, {1.0f, 0.0f}), 20.0 + 1e-3) << c.mass;
        } else {
            EXPECT_NEAR(target.x, 0.0f, 1e-3f) << c.mass << " " << c.gap;
            EXPECT_NEAR(target.y, c.pull, std::fabs(c.pull) * 1e-5f) << c.mass << " " << c.gap;
        }
    }
}

// The prey must fit half of the cell's mass, which is what a split leaves: from 100, 50 against 42
// * 1.176 = 49.392. The chance is the prey over that half, 42 / 50 = 0.84. With two own cells,
// rolls at 0.54 and then 0.24 come to 0.54 + 0.46 * 0.24 = 0.65, inside the last band.
TEST_F(EnemyPlayerNodeCellsTest, SplitsAtAFittingPreyWithTheChanceOfTheMassRatio) {
    const struct {
        double prey;
        float gap;
        int ownCells;
        double low;
        double high;
    } cases[] = {
        {42.0, 100.0f, 1, 0.80, 0.86},  // 50 > 49.392: q = 0.84
        {43.0, 100.0f, 1, 0.0, 0.0},    // 50 < 50.568
        {42.0, 300.0f, 1, 0.0, 0.0},    // too far
        // A second cell takes 0.3 off, and rolls again at what is left.
        {42.0, 100.0f, 2, 0.61, 0.68},
    };
    for (const auto& c : cases) {
        // Twice the mass for the case of two cells, so that each has 100 after the split and the
        // prey fits as in the first case.
        EnemyPlayerNodeCells* enemy = enemyOf(c.ownCells == 1 ? 100.0 : 200.0);
        if (c.ownCells == 2) {
            BallNodeCells* first = enemy->getCells().front();
            first->setDirection({1.0f, 0.0f}, true);
            enemy->split();
            // The second cell sees nothing and stays out of the first's way.
            World::place(enemy->getCells().at(1), first->getPosition() + eng::Point2{-600.0f, 0.0f});
            enemy->getCells().at(1)->clearNearObjects();
        }
        const EnemyPlayerNodeCells* prey = neighbourOf(enemy, c.prey, c.gap);
        int splits = 0;
        int quick = 0;
        const int tries = 2000;
        for (int i = 0; i < tries; ++i) {
            decide(enemy);
            // decide() has set the cooldown to 0, so a positive value means that this very try
            // chose to split.
            const int cooldown = enemy->getSplitCooldown();
            if (cooldown <= 0) continue;
            ++splits;
            EXPECT_TRUE(enemy->isSplitPending());
            EXPECT_TRUE((cooldown >= 30 && cooldown <= 90) || (cooldown >= 300 && cooldown <= 450))
                << cooldown;
            // The short cooldown should come up in about one split of five; the band around that
            // share is checked after the loop.
            quick += cooldown <= 90 ? 1 : 0;
            // Straight at the prey, whatever else pulls.
            const eng::Point2 at =
                (prey->getCells().front()->getPosition() - enemy->getCells().front()->getPosition());
            EXPECT_EQ(enemy->getTargetPoint(), at.normalized() * 100.0f);
        }
        const double rate = static_cast<double>(splits) / tries;
        EXPECT_GE(rate, c.low) << c.prey << " " << c.ownCells;
        EXPECT_LE(rate, c.high) << c.prey << " " << c.ownCells;
        // The cases that must not split have no share to check, and the division would be 0 / 0.
        if (splits > 0) {
            const double quickShare = static_cast<double>(quick) / splits;
            EXPECT_GT(quickShare, 0.15);
            EXPECT_LT(quickShare, 0.25);
        }
    }
}

TEST_F(EnemyPlayerNodeCellsTest, NoSplitWhileTheCooldownRuns) {
    EnemyPlayerNodeCells* enemy = enemyOf(100.0);
    neighbourOf(enemy, 42.0, 100.0f);
    for (int i = 0; i < 200; ++i) {
        // One frame left is enough to bar a split, and makeDecision() does not count it down. With
        // a chance of 0.84 per decision, 200 in a row without a split could not be luck.
        enemy->setSplitCooldown(1);
        enemy->makeDecision();
        ASSERT_FALSE(enemy->isSplitPending());
        EXPECT_EQ(enemy->getSplitCooldown(), 1);
    }
}

// Both cases choose to split: for the lighter one, half of 30 is 15, above 12 * 1.176 = 14.112,
// with a chance of 12 / 15 = 0.8. A cell of 30 is too light to carry it out, yet update() drops
// the pending split and counts the cooldown down all the same.
TEST_F(EnemyPlayerNodeCellsTest, ADecidedSplitHappensAtTheEndOfTheFrameIfTheCellsAreHeavyEnough) {
    const struct {
        double mass;
        double prey;
        std::size_t cells;
    } cases[] = {{100.0, 42.0, 2}, {30.0, 12.0, 1}};
    for (const auto& c : cases) {
        EnemyPlayerNodeCells* enemy = enemyOf(c.mass);
        neighbourOf(enemy, c.prey, 100.0f);
        // Twenty tries make a miss all but impossible: at a chance of 0.8 it is 0.2^20, about
        // 1e-14.
        for (int i = 0; i < 20 && !enemy->isSplitPending(); ++i) decide(enemy);
        ASSERT_TRUE(enemy->isSplitPending()) << c.mass;
        const int cooldown = enemy->getSplitCooldown();
        // The neighbour list would be refreshed in this frame; keep the prey in it.
        enemy->update(kFrame);
        EXPECT_FALSE(enemy->isSplitPending());
        EXPECT_EQ(enemy->getCells().size(), c.cells) << c.mass;
        EXPECT_EQ(enemy->getSplitCooldown(), cooldown - 1);
    }
}

// Each place lies half way into its margin, 150 of 300 from a side or 225 of 450 from the top or
// bottom, so the push is half of 30.
TEST_F(EnemyPlayerNodeCellsTest, BordersPushBackWithAJitterAcrossThePush) {
    const struct {
        eng::Point2 at;
        eng::Point2 push;    // along the push
        eng::Point2 jitter;  // the axis of the jitter
    } cases[] = {
        {{150.0f, 2000.0f}, {15.0f, 0.0f}, {0.0f, 1.0f}},
        {{2850.0f, 2000.0f}, {-15.0f, 0.0f}, {0.0f, 1.0f}},
        {{1500.0f, 4275.0f}, {0.0f, -15.0f}, {1.0f, 0.0f}},
        {{1500.0f, 225.0f}, {0.0f, 15.0f}, {1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        EnemyPlayerNodeCells* enemy = enemyOf(100.0, c.at);
        // The split roll, then the jitter in [-3, 3) (a tenth of the floor 30).
        const std::vector<double> draws = peekReals(33, 2);
        // peekReals() leaves the generator at its seed, so nothing may draw between it and
        // decide(). A draw of 0.75 gives a jitter of -3 + 6 * 0.75 = 1.5, which is halved to 0.75
        // and tripled to 2.25.
        const double reach = 0.1 * 30.0;
        const double jitter = -reach + (reach - -reach) * draws[1];
        decide(enemy);
        // Half way into the margin; a push under 20 triples the jitter.
        const float across = static_cast<float>(jitter * 0.5) * 3.0f;
        const eng::Point2 expected = c.push + c.jitter * across;
        EXPECT_EQ(enemy->getTargetPoint(), expected) << c.at.x << "," << c.at.y;
    }
}

TEST_F(EnemyPlayerNodeCellsTest, ACornerPushesTwiceOnWhatTheFirstPushLeft) {
    EnemyPlayerNodeCells* enemy = enemyOf(100.0, {150.0f, 225.0f});
    const std::vector<double> draws = peekReals(34, 3);
    const double reach = 0.1 * 30.0;
    const double left = -reach + 2.0 * reach * draws[1];
    const double bottom = -reach + 2.0 * reach * draws[2];
    decide(enemy);
    // Left: (15, 3 j f); bottom adds (j f, 15), and with y still under 20 x triples.
    const float y = static_cast<float>(left * 0.5) * 3.0f + 15.0f;
    // The left jitter adds less than 3 * 0.5 * 3 = 4.5 to y, so y stays under 19.5 and the
    // tripling applies whatever is drawn. It takes in the whole of x, including the 15 from the
    // first push.
    const float x = (15.0f + static_cast<float>(bottom * 0.5)) * 3.0f;
    EXPECT_EQ(enemy->getTargetPoint(), (eng::Point2{x, y}));
}

// The pull is three times the offset to the diamond, so (0, 50) gives (0, 150). With two own cells
// it doubles, and (100, 0) gives 2 * 300 = 600.
TEST_F(EnemyPlayerNodeCellsTest, IsDrawnToTheNearestDiamondOncePerOwnCell) {
    DiamondSystem* diamonds = w.world->getDiamondSystem();
    EnemyPlayerNodeCells* enemy = enemyOf(200.0);
    BallNodeCells* first = enemy->getCells().front();
    diamonds->addDiamond(kMiddle + eng::Point2{100.0f, 0.0f}, 2.0f);
    diamonds->addDiamond(kMiddle + eng::Point2{0.0f, 50.0f}, 2.0f);
    diamonds->addDiamond(kMiddle + eng::Point2{-50.0f, 0.0f}, 2.0f);
    const std::vector<DiamondNode*> all = diamonds->getDiamonds();
    ASSERT_EQ(all.size(), 3u);
    first->setNearDiamonds(listOf<DiamondNode>(all));
    decide(enemy);
    // The first of the two nearest.
    EXPECT_EQ(enemy->getTargetPoint(), (eng::Point2{0.0f, 150.0f}));

    first->setDirection({1.0f, 0.0f}, true);
    enemy->split();
    ASSERT_EQ(enemy->getCells().size(), 2u);
    // The expected pull is measured from the middle, so the cell is put back there after the
    // split.
    first->moveTo(kMiddle);
    first->setNearDiamonds(listOf<DiamondNode>(std::vector<DiamondNode*>{all.front()}));
    // This cell senses no diamond, yet the pull still doubles: the number of own cells counts, not
    // how many of them sense it.
    enemy->getCells().at(1)->clearNearObjects();
    decide(enemy);
    // The one diamond's pull, counted for each of the two cells.
    EXPECT_EQ(enemy->getTargetPoint(), (eng::Point2{600.0f, 0.0f}));
}

TEST_F(EnemyPlayerNodeCellsTest, TheUsersCellsCountOnlyWhileTheUserPlays) {
    BallNodeCells* userCell = w.user()->getCells().front();
    userCell->setMass(1000.0);
    // The enemy's radius of 50, a gap of 50 and the user's own radius put the rims 50 apart, where
    // a threat weighs 1000.
    World::place(userCell,
                 kMiddle + eng::Point2{0.0f, 50.0f + 50.0f + static_cast<float>(userCell->getRadius())});
    for (const bool playing : {false, true}) {
        w.layer->setState(playing ? GameLayerBase::kStatePlaying : GameLayerBase::kStateHome);
        EnemyPlayerNodeCells* enemy = enemyOf(100.0);
        enemy->getCells().front()->setNearPlayers(
            listOf<PlayerNodeCells>(std::vector<PlayerNodeCells*>{w.user()}));
        decide(enemy, {100.0f, 0.0f});
        if (playing) {
            EXPECT_NEAR(enemy->getTargetPoint().x, 0.0f, 1e-3f);
            EXPECT_NEAR(enemy->getTargetPoint().y, -1000.0f, 0.01f);
        } else {
            EXPECT_LE(degreesBetween(enemy->getTargetPoint(), {1.0f, 0.0f}), 20.0 + 1e-3);
        }
    }
}

TEST_F(EnemyPlayerNodeCellsTest, PlacementKeepsClearOfTheUser) {
    BallNodeCells* userCell = w.user()->getCells().front();
    userCell->setMass(100.0);
    // Foretells the first place that setRandomPosition() will draw, x from 600 to 2400 and y from
    // 900 to 3600. The user is put exactly there, so that this draw has to be refused.
    const std::vector<double> first = peekReals(12, 2);
    const eng::Point2 drawn{static_cast<float>(first[0] * 1800.0 + 600.0),
                            static_cast<float>(first[1] * 2700.0 + 900.0)};
    World::place(userCell, drawn);
    EnemyPlayerNodeCells* enemy = enemyOf(10.0);
    // Seeded after enemyOf(), so that numbers drawn while spawning cannot shift the sequence.
    eng::SharedRandom::seed(12);
    enemy->setRandomPosition(0);
    EXPECT_GE(enemy->getPosition().distance(drawn), 250.0f);
}

TEST_F(EnemyPlayerNodeCellsTest, PlacementGivesUpAfterTwentyRedraws) {
    BallNodeCells* userCell = w.user()->getCells().front();
    // This gives a radius of 5 * 300 = 1500. From the user's place the farthest corner that can be
    // drawn is about 1622 away, only 122 past the rim, so no draw is far enough.
    userCell->setMass(90000.0);
    World::place(userCell, {1500.0f, 2250.0f});
    EnemyPlayerNodeCells* enemy = enemyOf(10.0);
    eng::SharedRandom::seed(6);
    enemy->setRandomPosition(0);
    const std::uint32_t next = eng::SharedRandom::next();
    eng::SharedRandom::seed(6);
    // The first draw and 20 redraws make 21 places, each taking four raw numbers, two per
    // coordinate. The same number coming next shows that the search stopped there.
    for (int i = 0; i < 21 * 4; ++i) (void)eng::SharedRandom::next();
    EXPECT_EQ(next, eng::SharedRandom::next());
}

}  // namespace
