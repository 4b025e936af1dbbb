// The fixed steps of a window run: 60 a second of the pacing clock whatever
// the display does, at most a handful per displayed frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "platform/desktop/window/FixedStepper.h"

namespace {

using desktop::FixedStepper;
using std::chrono::nanoseconds;

/// A pacing clock that the test moves.
struct FakeClock {
    FixedStepper::TimePoint now{};
    FixedStepper::TimeSource source() {
        return [this] { return now; };
    }
};

nanoseconds seconds(double value) {
    return std::chrono::duration_cast<nanoseconds>(std::chrono::duration<double>(value));
}

struct RateCase {
    const char* name;
    /// The time between displayed frame `i` and the next.
    std::function<nanoseconds(int i, std::mt19937& jitter)> frameTime;
};

std::string caseName(const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; }

class FixedStepperRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(FixedStepperRateTest, AMinuteOfFramesIsAMinuteOfStepsAndNoFrameTakesMoreThanTheCap) {
    FakeClock clock;
    FixedStepper stepper(clock.source());
    std::mt19937 jitter(7);
    const FixedStepper::TimePoint end = clock.now + std::chrono::seconds(60);
    std::int64_t steps = 0;
    int frames = 0;
    for (int i = 0; clock.now < end; ++i) {
        const int due = stepper.stepsForFrame();
        ASSERT_GE(due, 0);
        ASSERT_LE(due, FixedStepper::kMaxStepsPerFrame) << "frame " << i;
        steps += due;
        ++frames;
        clock.now += GetParam().frameTime(i, jitter);
    }
    EXPECT_NEAR(static_cast<double>(steps), 3600.0, 1.0) << frames << " frames";
    EXPECT_EQ(stepper.stepsDropped(), 0u);
    EXPECT_EQ(stepper.stepsTaken(), static_cast<std::uint64_t>(steps));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FixedStepperRateTest,
    ::testing::Values(RateCase{"hz144", [](int, std::mt19937&) { return seconds(1.0 / 144.0); }},
                      RateCase{"hz30", [](int, std::mt19937&) { return seconds(1.0 / 30.0); }},
                      RateCase{"hz60", [](int, std::mt19937&) { return seconds(1.0 / 60.0); }},
                      RateCase{"hz59_94", [](int, std::mt19937&) { return seconds(1001.0 / 60000.0); }},
                      RateCase{"hz240", [](int, std::mt19937&) { return seconds(1.0 / 240.0); }},
                      RateCase{"hz75", [](int, std::mt19937&) { return seconds(1.0 / 75.0); }},
                      // Frames anywhere from 2 to 40 ms, as a busy machine without vsync gives them.
                      RateCase{"jittery",
                               [](int, std::mt19937& jitter) {
                                   return nanoseconds(std::uniform_int_distribution<std::int64_t>(
                                       2'000'000, 40'000'000)(jitter));
                               }},
                      // A 144 Hz display whose frames come up to 1.5 ms early or late.
                      RateCase{"hz144_jitter",
                               [](int, std::mt19937& jitter) {
                                   return seconds(1.0 / 144.0) +
                                          nanoseconds(std::uniform_int_distribution<std::int64_t>(
                                              -1'500'000, 1'500'000)(jitter));
                               }}),
    caseName);

TEST(FixedStepperTest, ADisplayAtTheStepRateTakesOneStepEveryFrameDespiteJitter) {
    // Frames that land on the step boundaries would alternate none and two
    // steps; half a step of phase keeps 4 ms of jitter either way harmless.
    FakeClock clock;
    FixedStepper stepper(clock.source());
    std::mt19937 jitter(3);
    const FixedStepper::TimePoint start = clock.now;
    for (int i = 0; i < 600; ++i) {
        clock.now = start + seconds(i / 60.0) +
                    nanoseconds(std::uniform_int_distribution<std::int64_t>(-4'000'000, 4'000'000)(jitter));
        if (i == 0) clock.now = start;
        ASSERT_EQ(stepper.stepsForFrame(), 1) << "frame " << i;
    }
}

TEST(FixedStepperTest, TheFirstFrameStepsOnceAndTheClockGoingBackGivesNothing) {
    FakeClock clock;
    clock.now += std::chrono::hours(5);
    FixedStepper stepper(clock.source());
    EXPECT_EQ(stepper.stepsForFrame(), 1);
    EXPECT_EQ(stepper.stepsForFrame(), 0);
    clock.now -= std::chrono::seconds(3);
    EXPECT_EQ(stepper.stepsForFrame(), 0);
    // Time counts again from where the clock now stands.
    clock.now += seconds(1.0 / 60.0);
    EXPECT_EQ(stepper.stepsForFrame(), 1);
}

TEST(FixedStepperTest, AStallGivesAtMostTheCapAndTheBacklogIsDropped) {
    struct Case {
        double stallSeconds;
        int maxSteps;
        int expectedAfterStall;
    };
    const Case cases[] = {
        {0.05, 5, 3},    // within the cap: all of it is caught up
        {0.5, 5, 5},     // half a second: capped
        {30.0, 5, 5},    // a debugger stop
        {7200.0, 5, 5},  // longer than the longest gap the stepper counts
        {0.5, 1, 1},     // a cap of one step: never any catch-up
        {0.5, 60, 30},   // a large cap catches half a second up in one frame
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FixedStepper stepper(clock.source(), 60, c.maxSteps);
        const auto frame = seconds(1.0 / 144.0);
        int before = 0;
        for (int i = 0; i < 144; ++i, clock.now += frame) before += stepper.stepsForFrame();
        EXPECT_NEAR(before, 60, 1);
        clock.now += seconds(c.stallSeconds);
        EXPECT_EQ(stepper.stepsForFrame(), c.expectedAfterStall) << c.stallSeconds;
        // Then the ordinary pace again, not a burst of what was dropped.
        int after = 0;
        for (int i = 0; i < 144; ++i) {
            clock.now += frame;
            const int due = stepper.stepsForFrame();
            EXPECT_LE(due, 1) << c.stallSeconds << " frame " << i;
            after += due;
        }
        EXPECT_NEAR(after, 60, 1) << c.stallSeconds;
    }
}

}  // namespace
