/*
 * Checks the engine clock in its two modes: a virtual time that moves by explicit steps, and the
 * system's wall time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Clock.h"

using eng::Clock;

namespace {

class ClockTest : public ::testing::Test {
protected:
    // The mode is shared by the whole process, so a test left on virtual time would freeze the
    // clock for those after it.
    void TearDown() override { Clock::useWall(); }
};

TEST_F(ClockTest, RunnerEpochIsNewYear2026InUtc) {
    using namespace std::chrono;
    // Computed from the calendar: 20454 days after 1970 at 86400 seconds each make 1767225600.
    const sys_seconds newYear = sys_days{year{2026} / January / 1};
    EXPECT_EQ(Clock::kRunnerEpoch, static_cast<double>(newYear.time_since_epoch().count()));
}

TEST_F(ClockTest, VirtualClockMovesOnlyWhenAdvanced) {
    Clock::useVirtual();
    EXPECT_TRUE(Clock::isVirtual());
    EXPECT_EQ(Clock::now(), Clock::kRunnerEpoch);
    EXPECT_EQ(Clock::now(), Clock::kRunnerEpoch);
    // Sixty steps of 1/60 add up to one second apart from rounding, hence the tolerance below.
    for (int frame = 0; frame < 60; ++frame) Clock::advance(1.0 / 60.0);
    EXPECT_NEAR(Clock::now() - Clock::kRunnerEpoch, 1.0, 1e-6);

    Clock::useVirtual(100.0);
    EXPECT_EQ(Clock::now(), 100.0);
}

TEST_F(ClockTest, WallClockIgnoresAdvanceAndFollowsTheSystem) {
    Clock::useVirtual(5.0);
    Clock::useWall();
    EXPECT_FALSE(Clock::isVirtual());
    // A million seconds is far beyond the five allowed below, so the test fails if wall time takes
    // the step.
    Clock::advance(1.0e6);
    const double system =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(Clock::now(), system, 5.0);
}

}  // namespace
