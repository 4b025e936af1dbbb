/*
 * Drives a scheduler by hand, with neither director nor nodes, in fixed steps of a sixtieth of a
 * second. Callbacks are registered under plain addresses and write to local strings, counters or
 * lists of frame numbers, which are then compared exactly. Two kinds of entry are covered: one
 * update per target, ordered by priority, and timers told apart by target and key. Much of the
 * checking concerns changes made from inside a callback, while the scheduler is still going
 * through its entries.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace {

using eng::Scheduler;

// A sixtieth has no exact float form, so sums of these steps drift slightly from round seconds;
// the timer cases count on the scheduler coping with that.
constexpr float kDt = 1.0f / 60.0f;

// Distinct addresses to serve as targets.
struct Targets {
    // The bytes themselves are never read, only their addresses; indices run from 0 to 7.
    char slots[8] = {};
    const void* operator[](int i) const { return &slots[i]; }
};

void stepFrames(Scheduler& scheduler, int count) {
    for (int i = 0; i < count; ++i) scheduler.update(kDt);
}

// Lower priorities run first and equal ones by arrival: b and e at -5, then a, c and f at 0, then
// d at 10.
TEST(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    Scheduler scheduler;
    Targets t;
    std::string order;
    const struct {
        char name;
        int priority;
    } entries[] = {{'a', 0}, {'b', -5}, {'c', 0}, {'d', 10}, {'e', -5}, {'f', 0}};
    int index = 0;
    for (const auto& e : entries) {
        // Each entry gets its own target, as a second update for the same target would replace the
        // first. The name is copied into the callback, while the order string is shared by
        // reference.
        scheduler.scheduleUpdate(t[index++], e.priority, [&order, name = e.name](float) { order += name; });
    }
    scheduler.update(kDt);
    EXPECT_EQ(order, "beacfd");
}

// Entries of targets that stopped are used again for new ones: the order and
// the callbacks must be those of entries made new, whether the stop came
// inside a step or between steps.
TEST(SchedulerTest, TargetsThatStopAndStartAgainKeepArrivalOrder) {
    Scheduler scheduler;
    Targets t;
    std::string order;
    auto mark = [&order](char name) { return [&order, name](float) { order += name; }; };
    scheduler.scheduleUpdate(t[0], 0, mark('a'));
    // Stops itself from inside its own callback, while the step is under way; t[0] is stopped
    // between steps further down.
    scheduler.scheduleUpdate(t[1], 0, [&](float) {
        order += 'b';
        scheduler.unscheduleUpdate(t[1]);
    });
    scheduler.scheduleUpdate(t[2], 0, mark('c'));
    scheduler.update(kDt);
    scheduler.unscheduleUpdate(t[0]);
    scheduler.scheduleUpdate(t[3], 0, mark('d'));
    // t[1] and t[0] return in the opposite of their first order and with capital letters, so a
    // leftover position or an old callback would show. The second step must give c, d, B, A after
    // the first step's a, b, c.
    scheduler.scheduleUpdate(t[1], 0, mark('B'));
    scheduler.scheduleUpdate(t[0], 0, mark('A'));
    scheduler.update(kDt);
    EXPECT_EQ(order, "abccdBA");
    EXPECT_EQ(scheduler.getUpdateCount(), 4u);
}

TEST(SchedulerTest, ReschedulingAnUpdateWithNewPriorityMovesIt) {
    Scheduler scheduler;
    Targets t;
    std::string order;
    scheduler.scheduleUpdate(t[0], 0, [&](float) { order += 'a'; });
    scheduler.scheduleUpdate(t[1], 0, [&](float) { order += 'b'; });
    // Replaces the first entry of t[0] instead of adding one: its old callback is gone, and the
    // higher priority puts it behind b.
    scheduler.scheduleUpdate(t[0], 1, [&](float) { order += 'A'; });
    scheduler.update(kDt);
    EXPECT_EQ(order, "bA");
}

// Repeat counts the runs after the first, so 2 means three calls. A delay takes the place of the
// first interval; without one, the first call comes after a full interval.
struct TimerCase {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> expectedFrames;  // 1-based frames in which the callback ran
};

// Readable case names in test listings.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.what; }

class SchedulerTimerTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerTest, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    Targets t;
    std::vector<int> fired;
    // Declared outside the loop because the callback captures it by reference and records
    // whichever frame is being stepped.
    int frame = 0;
    scheduler.schedule([&](float) { fired.push_back(frame); }, t[0], "k", c.interval, c.repeat, c.delay);
    for (frame = 1; frame <= c.frames; ++frame) scheduler.update(kDt);
    EXPECT_EQ(fired, c.expectedFrames) << c.what;
}

// With delay 0.5 and interval 0.25, the first call falls on frame 30 and the next 15 frames later,
// on 45. The 181 frames of the one-second case leave one to spare, so a third call coming a frame
// late would show up as 181. An interval of 0.001 would fit about 16 times into a frame, yet gives
// one call per frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimerTest,
    ::testing::Values(
        TimerCase{"every frame", 0.0f, eng::kRepeatForever, 0.0f, 4, {1, 2, 3, 4}},
        // Sixty float steps of 1/60 must make a full second, not fall just short of it.
        TimerCase{"every second", 1.0f, eng::kRepeatForever, 0.0f, 181, {60, 120, 180}},
        TimerCase{"repeat 2 runs three times", 0.0f, 2, 0.0f, 6, {1, 2, 3}},
        TimerCase{"once after a delay", 0.0f, 0, 0.5f, 60, {30}},
        TimerCase{"delay, then interval", 0.25f, 1, 0.5f, 60, {30, 45}},
        TimerCase{"interval shorter than a frame fires once per frame", 0.001f, 2, 0.0f, 5, {1, 2, 3}}));

TEST(SchedulerTest, CallbackReceivesTimeSinceItsLastCall) {
    Scheduler scheduler;
    Targets t;
    std::vector<float> dts;
    scheduler.schedule([&](float dt) { dts.push_back(dt); }, t[0], "k", 0.1f, eng::kRepeatForever, 0.0f);
    // A tenth of a second is six frames, so 13 frames hold two calls and one spare frame.
    stepFrames(scheduler, 13);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 0.1f, 1e-6f);  // frame 6
    EXPECT_NEAR(dts[1], 0.1f, 1e-6f);  // frame 12: the leftover of frame 6 counts towards it
}

TEST(SchedulerTest, UnschedulingLaterEntriesDuringAStepSkipsThemAtOnce) {
    Scheduler scheduler;
    Targets t;
    std::string calls;
    // Runs first in the step and removes an update and a timer that are still to come in it. In
    // the second step both are already gone, so unscheduling something absent must do no harm.
    scheduler.scheduleUpdate(t[0], 0, [&](float) {
        calls += 'a';
        scheduler.unscheduleUpdate(t[1]);
        scheduler.unschedule("timer", t[2]);
    });
    scheduler.scheduleUpdate(t[1], 0, [&](float) { calls += 'b'; });
    scheduler.schedule([&](float) { calls += 'c'; }, t[2], "timer", 0.0f, eng::kRepeatForever, 0.0f);
    stepFrames(scheduler, 2);
    EXPECT_EQ(calls, "aa");
    EXPECT_FALSE(scheduler.isScheduled("timer", t[2]));
}

TEST(SchedulerTest, CallbackMayUnscheduleItselfAndEverythingElse) {
    Scheduler scheduler;
    Targets t;
    int selfCalls = 0;
    int otherCalls = 0;
    scheduler.schedule(
        [&](float) {
            ++selfCalls;
            // Removes the entry whose callback is running along with "other", which is waiting
            // later in the same step; hence one call for the first and none for the second.
            scheduler.unscheduleAllForTarget(t[0]);
        },
        t[0], "self", 0.0f, eng::kRepeatForever, 0.0f);
    scheduler.schedule([&](float) { ++otherCalls; }, t[0], "other", 0.0f, eng::kRepeatForever, 0.0f);
    // Empties the whole scheduler while the step is still going through it.
    scheduler.schedule([&](float) { scheduler.unscheduleAll(); }, t[1], "all", 0.0f, eng::kRepeatForever,
                       0.0f);
    stepFrames(scheduler, 3);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST(SchedulerTest, EntriesAddedDuringAStepStartInTheNextOne) {
    Scheduler scheduler;
    Targets t;
    std::string calls;
    // In the second step this registers both again. The timer still runs in that step, since its
    // key already exists and is not treated as a new entry.
    scheduler.scheduleUpdate(t[0], 0, [&](float) {
        calls += 'a';
        scheduler.scheduleUpdate(t[1], -1, [&](float) { calls += 'b'; });
        scheduler.schedule([&](float) { calls += 'c'; }, t[2], "k", 0.0f, eng::kRepeatForever, 0.0f);
    });
    scheduler.update(kDt);
    EXPECT_EQ(calls, "a");
    scheduler.update(kDt);
    EXPECT_EQ(calls, "abac");  // b's lower priority puts it first from now on
}

TEST(SchedulerTest, ReschedulingAKeyChangesOnlyItsInterval) {
    Scheduler scheduler;
    Targets t;
    std::vector<int> fired;
    int frame = 0;
    auto callback = [&](float) { fired.push_back(frame); };
    scheduler.schedule(callback, t[0], "checkForAds", 1.0f, eng::kRepeatForever, 0.0f);
    for (frame = 1; frame <= 90; ++frame)
        scheduler.update(kDt);  // fired at 60; 30 frames into the next second
    // Thirty frames have passed since the last call. Five seconds are 300 frames, counted from
    // that call at 60, which gives 360; a timer started afresh would fire at 390, still inside the
    // loop and so noticed.
    scheduler.schedule(callback, t[0], "checkForAds", 5.0f, eng::kRepeatForever, 0.0f);
    for (; frame <= 400; ++frame) scheduler.update(kDt);
    // The running timer keeps its elapsed time: 5 s after its last call, then every 5 s.
    EXPECT_EQ(fired, (std::vector<int>{60, 360}));
}

TEST(SchedulerTest, PausedTargetsNeitherRunNorAdvance) {
    Scheduler scheduler;
    Targets t;
    std::vector<int> fired;
    int frame = 0;
    scheduler.schedule([&](float) { fired.push_back(frame); }, t[0], "k", 0.5f, eng::kRepeatForever, 0.0f);
    int updates = 0;
    scheduler.scheduleUpdate(t[0], 0, [&](float) { ++updates; });
    // One pause holds back both the timer and the update of the target.
    scheduler.pauseTarget(t[0]);
    for (frame = 1; frame <= 40; ++frame) scheduler.update(kDt);
    scheduler.resumeTarget(t[0]);
    // Goes on from frame 41, giving 40 updates. The half second, 30 frames, starts counting only
    // now, so the timer fires at 70; its next call, at 100, lies past the end.
    for (; frame <= 80; ++frame) scheduler.update(kDt);
    EXPECT_EQ(updates, 40);
    EXPECT_EQ(fired, (std::vector<int>{70}));
}

// Removing "a" from t[0] must spare "b" on the same target and "a" on another. Both of those add
// to b, so two frames make 4; matching by key alone would leave 2.
TEST(SchedulerTest, TimersOfOneTargetAreIndependentByKey) {
    Scheduler scheduler;
    Targets t;
    int a = 0;
    int b = 0;
    scheduler.schedule([&](float) { ++a; }, t[0], "a", 0.0f, eng::kRepeatForever, 0.0f);
    scheduler.schedule([&](float) { ++b; }, t[0], "b", 0.0f, eng::kRepeatForever, 0.0f);
    scheduler.schedule([&](float) { ++b; }, t[1], "a", 0.0f, eng::kRepeatForever, 0.0f);
    scheduler.unschedule("a", t[0]);
    stepFrames(scheduler, 2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 4);
}

}  // namespace
