/*
 * Holds SharedRandom to a stream of numbers that can be repeated: equal seeds give equal draws,
 * raw draws match std::mt19937, and skipping equals drawing and throwing away. The rest checks the
 * ranges, closed for integers and half open for reals, at their extremes. All draws come from one
 * shared generator, so a test seeds it before it relies on particular numbers, and the order of
 * the draws is part of the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/SharedRandom.h"

using eng::SharedRandom;

namespace {

class SharedRandomTest : public ::testing::Test {
protected:
    // The generator outlives the test, so the default seed is put back for whatever runs next.
    void TearDown() override { SharedRandom::seed(SharedRandom::kDefaultSeed); }
};

TEST_F(SharedRandomTest, SameSeedGivesTheSameNumbers) {
    // Mixes the three kinds of draw, so the sequence also depends on each kind using up the same
    // amount of the stream every time.
    auto draw = [] {
        std::vector<double> numbers;
        for (int i = 0; i < 50; ++i) {
            numbers.push_back(SharedRandom::randomInt(-5, 5));
            numbers.push_back(static_cast<double>(SharedRandom::randomReal(0.0f, 1.0f)));
            numbers.push_back(SharedRandom::randomReal(10.0, 20.0));
        }
        return numbers;
    };
    SharedRandom::seed(77);
    std::vector<double> first = draw();
    SharedRandom::seed(77);
    EXPECT_EQ(draw(), first);
    SharedRandom::seed(78);
    EXPECT_NE(draw(), first);
}

TEST_F(SharedRandomTest, NumbersDoNotDependOnTheStandardLibrary) {
    // Pinned results of our own distributions over the standard-defined
    // mt19937 stream; a library's distribution object would give other
    // numbers on another standard library, and replays would drift.
    SharedRandom::seed(1);
    // The values belong to their place in the stream: eight integers, three floats, then two
    // doubles after a single seeding. A draw added or moved here changes all that follow it.
    std::array<int, 8> ints{};
    for (int& value : ints) value = SharedRandom::randomInt(0, 999);
    EXPECT_EQ(ints, (std::array<int, 8>{845, 139, 124, 368, 263, 313, 491, 341}));
    EXPECT_FLOAT_EQ(SharedRandom::randomReal(0.0f, 1.0f), 0.146755874f);
    EXPECT_FLOAT_EQ(SharedRandom::randomReal(0.0f, 1.0f), 0.236088932f);
    EXPECT_FLOAT_EQ(SharedRandom::randomReal(0.0f, 1.0f), 0.092338562f);
    EXPECT_DOUBLE_EQ(SharedRandom::randomReal(0.0, 1.0), 0.39658072729602611);
    EXPECT_DOUBLE_EQ(SharedRandom::randomReal(0.0, 1.0), 0.38791074116200741);
}

TEST_F(SharedRandomTest, RawDrawsAreTheStandardTwistersOverSeveralBlocks) {
    // The state is renewed a block of 624 words at a time; three blocks and a
    // bit cross every renewal there is, from the default seed and from others.
    for (std::uint32_t seed : {SharedRandom::kDefaultSeed, 0u, 1u, 77u, 0xffffffffu}) {
        SharedRandom::seed(seed);
        std::mt19937 reference(seed);
        // 3 * 624 + 5 is 1877 draws, so the last five come from the fourth block.
        for (int i = 0; i < 3 * 624 + 5; ++i)
            ASSERT_EQ(SharedRandom::next(), reference()) << seed << " " << i;
    }
}

TEST_F(SharedRandomTest, SkippedDrawsLeaveTheFollowingOnesAsTheyWere) {
    struct SkipCase {
        int before;
        std::size_t skipped;
    };
    // Within a block, to its very end, across one renewal and across several.
    for (const SkipCase c : {SkipCase{0, 0}, SkipCase{3, 10}, SkipCase{600, 24}, SkipCase{620, 10},
                             SkipCase{1, 624}, SkipCase{5, 2000}}) {
        SharedRandom::seed(21);
        std::mt19937 reference(21);
        for (int i = 0; i < c.before; ++i) {
            SharedRandom::next();
            reference();
        }
        SharedRandom::skip(c.skipped);
        reference.discard(c.skipped);
        // 700 draws are more than a block, so the renewal that follows the skip is checked as
        // well.
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(SharedRandom::next(), reference()) << c.before << " " << c.skipped;
    }
}

TEST_F(SharedRandomTest, IntegersCoverTheClosedRangeAndNothingElse) {
    // With a fixed seed the counts below are the same in every run, so the bounds either hold
    // always or not at all.
    SharedRandom::seed(3);
    std::array<int, 5> counts{};
    for (int i = 0; i < 5000; ++i) {
        int value = SharedRandom::randomInt(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        // Shifts -2 to 2 onto the indices 0 to 4.
        ++counts[static_cast<std::size_t>(value + 2)];
    }
    // 5000 draws over five values make about 1000 each. The margin of 150 is roughly five standard
    // deviations, wide enough for chance but not for a value at an end that comes up half as
    // often.
    for (int count : counts) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

struct IntRangeCase {
    int lo;
    int hi;
};

class SharedRandomIntRangeTest : public SharedRandomTest,
                                 public ::testing::WithParamInterface<IntRangeCase> {};

TEST_P(SharedRandomIntRangeTest, StaysWithinTheBounds) {
    const IntRangeCase c = GetParam();
    // Only the check sorts the bounds; the call below gets them in the order given, so 7 and -3
    // must yield numbers from -3 to 7.
    const int lo = std::min(c.lo, c.hi);
    const int hi = std::max(c.lo, c.hi);
    SharedRandom::seed(9);
    for (int i = 0; i < 200; ++i) {
        int value = SharedRandom::randomInt(c.lo, c.hi);
        ASSERT_GE(value, lo);
        ASSERT_LE(value, hi);
    }
}

// The full int range has 2^32 values, one more than a 32-bit unsigned number can hold, so a width
// computed in 32 bits wraps to 0. The ranges next to INT_MIN and INT_MAX catch overflow at either
// end, and 5 to 5 leaves a single possible value.
INSTANTIATE_TEST_SUITE_P(Ranges, SharedRandomIntRangeTest,
                         ::testing::Values(IntRangeCase{5, 5}, IntRangeCase{0, 1},
                                           IntRangeCase{7, -3},  // given the other way round
                                           IntRangeCase{INT_MIN, INT_MAX}, IntRangeCase{INT_MAX - 1, INT_MAX},
                                           IntRangeCase{INT_MIN, INT_MIN + 2}, IntRangeCase{-1, INT_MAX}));

TEST_F(SharedRandomTest, RealsStayInTheHalfOpenRange) {
    SharedRandom::seed(5);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float value = SharedRandom::randomReal(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Staying in range is not enough: 20000 draws must also come close to both ends, which a
    // stream squeezed into the middle would not.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST_F(SharedRandomTest, RoundingNeverReachesTheUpperBound) {
    // Around 1e8 floats are 8 apart: lo + 8u rounds to hi for every u >= 0.5.
    SharedRandom::seed(11);
    // No float lies between the two bounds, so the lower one is the only result allowed. The
    // doubles repeat this at 1e16, where neighbours are 2 apart.
    const float lo = 1.0e8f;
    const float hi = lo + 8.0f;
    const double dlo = 1.0e16;
    const double dhi = dlo + 2.0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_LT(SharedRandom::randomReal(lo, hi), hi);
        ASSERT_LT(SharedRandom::randomReal(dlo, dhi), dhi);
    }
}

TEST_F(SharedRandomTest, EmptyOrReversedRealRangeGivesTheLowerBound) {
    EXPECT_EQ(SharedRandom::randomReal(2.0f, 2.0f), 2.0f);
    // Unlike the integers, reals do not swap reversed bounds: the first argument is returned as it
    // is.
    EXPECT_EQ(SharedRandom::randomReal(3.0, 1.0), 3.0);
}

}  // namespace
