/*
 * Checks the timing of the server's steps with made-up times, so nothing sleeps and the results
 * are exact. A clock is started once and then asked, at later and later times, how many steps are
 * due; each answer counts those steps as taken. The last test covers the quantiles of recorded
 * step times.
 */
#include <gtest/gtest.h>

#include "platform/desktop/server/StepClock.h"
#include "platform/desktop/server/StepTimes.h"

namespace {

using desktop::StepClock;
using namespace std::chrono_literals;

TEST(StepClockTest, AStepIsDueEveryPeriodFromTheStart) {
    StepClock clock(10ms, 4);
    const StepClock::Clock::time_point t0{};
    clock.start(t0);
    EXPECT_EQ(clock.stepsDue(t0), 1);
    EXPECT_EQ(clock.stepsDue(t0 + 5ms), 0);
    EXPECT_EQ(clock.nextStepAt(), t0 + 10ms);
    EXPECT_EQ(clock.stepsDue(t0 + 10ms), 1);
    // The step of 20 ms is the one due here; those of 30 and 40 ms are left for the next call.
    EXPECT_EQ(clock.stepsDue(t0 + 29ms), 1);
    // A late wake takes the step it missed right away; the grid stays.
    EXPECT_EQ(clock.stepsDue(t0 + 41ms), 2);
    EXPECT_EQ(clock.nextStepAt(), t0 + 50ms);
    EXPECT_EQ(clock.droppedSteps(), 0);
}

TEST(StepClockTest, AfterAStallOnlyAFewStepsAreCaughtUp) {
    struct Case {
        std::chrono::milliseconds stall;
        int steps;
        long long dropped;
    };
    // The wake comes at 10 ms plus the stall. With 40 ms that is 50 ms: five steps are due, four
    // are taken and one is dropped. With 1000 ms, 101 are due and 97 dropped.
    const Case cases[] = {{30ms, 4, 0}, {39ms, 4, 0}, {40ms, 4, 1}, {1000ms, 4, 97}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stall.count());
        StepClock clock(10ms, 4);
        const StepClock::Clock::time_point t0{};
        clock.start(t0);
        ASSERT_EQ(clock.stepsDue(t0), 1);
        const StepClock::Clock::time_point woke = t0 + 10ms + c.stall;
        EXPECT_EQ(clock.stepsDue(woke), c.steps);
        EXPECT_EQ(clock.droppedSteps(), c.dropped);
        EXPECT_LE(clock.nextStepAt(), woke + 10ms);
        EXPECT_GT(clock.nextStepAt(), woke - 10ms);
        // Back to one a period: no burst follows.
        EXPECT_LE(clock.stepsDue(clock.nextStepAt()), 1);
    }
}

TEST(StepTimesTest, QuantilesByNearestRank) {
    desktop::StepTimes times;
    EXPECT_EQ(times.quantile(0.99), 0.0);
    // Added in falling order, so the quantiles cannot lean on the order of arrival. Each value
    // equals its rank.
    for (int i = 100; i >= 1; --i) times.add(static_cast<double>(i));
    EXPECT_EQ(times.quantile(0.5), 50.0);
    EXPECT_EQ(times.quantile(0.99), 99.0);
    EXPECT_EQ(times.quantile(1.0), 100.0);
    EXPECT_EQ(times.quantile(0.0), 1.0);
}

}  // namespace
