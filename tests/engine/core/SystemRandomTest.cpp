/*
 * Checks SystemRandom in its two modes, a seeded stream that repeats and the system source that
 * does not, along with its bounded draw and the joint seeding with SharedRandom. The mode is
 * static state that outlives a test, so the fixture returns to the system source afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RandomSources.h"
#include "engine/core/SharedRandom.h"
#include "engine/core/SystemRandom.h"

using eng::SystemRandom;

namespace {

class SystemRandomTest : public ::testing::Test {
protected:
    void TearDown() override {
        SystemRandom::useSystemSource();
        // `seedRandomSources` reseeds the shared generator as well, so that one has to be restored
        // too.
        eng::SharedRandom::seed(eng::SharedRandom::kDefaultSeed);
    }
    static std::vector<std::uint32_t> draws(int count) {
        std::vector<std::uint32_t> values;
        for (int i = 0; i < count; ++i) values.push_back(SystemRandom::next());
        return values;
    }
};

TEST_F(SystemRandomTest, SeededSourceRepeatsAndSystemSourceDoesNot) {
    SystemRandom::seed(1234);
    EXPECT_TRUE(SystemRandom::isSeeded());
    std::vector<std::uint32_t> first = draws(16);
    SystemRandom::seed(1234);
    EXPECT_EQ(draws(16), first);
    SystemRandom::seed(1235);
    EXPECT_NE(draws(16), first);

    SystemRandom::useSystemSource();
    EXPECT_FALSE(SystemRandom::isSeeded());
    // Eight 32-bit draws from arc4random agree by chance with odds of 2^-256.
    EXPECT_NE(draws(8), draws(8));
}

TEST_F(SystemRandomTest, UniformBelowStaysBelowTheBound) {
    SystemRandom::seed(8);
    // No number lies below 0, so this bound is a special case with the result 0.
    EXPECT_EQ(SystemRandom::uniformBelow(0), 0u);
    EXPECT_EQ(SystemRandom::uniformBelow(1), 0u);
    std::vector<int> counts(3);
    for (int i = 0; i < 3000; ++i) {
        std::uint32_t value = SystemRandom::uniformBelow(3);
        ASSERT_LT(value, 3u);
        ++counts[value];
    }
    for (int count : counts) EXPECT_GT(count, 850);
    // This bound is just over half of 2^32, so nearly half of the raw 32-bit values lie at or
    // above it and cannot be returned as they are.
    for (int i = 0; i < 100; ++i) ASSERT_LT(SystemRandom::uniformBelow(0x80000001u), 0x80000001u);
}

TEST_F(SystemRandomTest, OneSeedMakesBothSourcesRepeatWithUnrelatedStreams) {
    // Draws from the two sources in turn, so the comparison covers both.
    auto run = [] {
        std::vector<std::uint32_t> values;
        for (int i = 0; i < 8; ++i) {
            values.push_back(eng::SharedRandom::next());
            values.push_back(SystemRandom::next());
        }
        return values;
    };
    eng::seedRandomSources(42);
    std::vector<std::uint32_t> first = run();
    eng::seedRandomSources(42);
    EXPECT_EQ(run(), first);

    // Seeded again so that both streams are compared from their start; equal sequences would mean
    // one seed gives both sources the same numbers.
    eng::seedRandomSources(42);
    std::vector<std::uint32_t> shared;
    std::vector<std::uint32_t> system;
    for (int i = 0; i < 8; ++i) {
        shared.push_back(eng::SharedRandom::next());
        system.push_back(SystemRandom::next());
    }
    EXPECT_NE(shared, system);
}

}  // namespace
