/*
 * Checks actions that run another action several times or without end. Results are read from call
 * counters and from the node's position or scale after an exact number of frames. The frame counts
 * assume 60 a second and one extra frame at the start, in which no time has passed yet.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SceneTestSupport.h"

namespace {

using RepeatTest = scenetest::NodeOnStageFixture;

// One row of the counting test. An `innerDelay` of 0 means an inner action without duration, and
// `expectedDone` says whether the node should have no action left after `frames`.
struct RepeatCase {
    const char* what;
    float innerDelay;
    unsigned times;
    int frames;
    int expectedCalls;
    bool expectedDone;
};

// Readable case names in test listings.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.what; }

class RepeatCount : public RepeatTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCount, RunsTheInnerActionTheGivenNumberOfTimes) {
    const RepeatCase& c = GetParam();
    int calls = 0;
    eng::FiniteTimeAction* call = eng::CallFunc::create([&calls] { ++calls; });
    // A bare call has no duration, so its repeats can all fall in one frame. With a delay in
    // front, each round takes time.
    eng::FiniteTimeAction* inner =
        c.innerDelay > 0.0f ? static_cast<eng::FiniteTimeAction*>(
                                  eng::Sequence::create({eng::DelayTime::create(c.innerDelay), call}))
                            : call;
    node->runAction(eng::Repeat::create(inner, c.times));
    frames(static_cast<std::uint64_t>(c.frames));
    EXPECT_EQ(calls, c.expectedCalls) << c.what;
    EXPECT_EQ(node->getNumberOfRunningActions() == 0u, c.expectedDone) << c.what;
}

// A delay of 0.1 seconds is 6 frames. After 13 frames, the start and 12 steps, two rounds are
// done; after 25, all four. The 60 frame row shows that the count then stands still.
INSTANTIATE_TEST_SUITE_P(Cases, RepeatCount,
                         ::testing::Values(RepeatCase{"instant inner, all at once", 0.0f, 3, 1, 3, true},
                                           RepeatCase{"zero times", 0.0f, 0, 1, 0, true},
                                           RepeatCase{"timed inner, half way", 0.1f, 4, 13, 2, false},
                                           RepeatCase{"timed inner, complete", 0.1f, 4, 25, 4, true},
                                           RepeatCase{"timed inner, later frames add nothing", 0.1f, 4, 60, 4,
                                                      true}));

TEST_F(RepeatTest, RepeatedMovesAccumulate) {
    node->setPosition(0, 0);
    node->runAction(eng::Repeat::create(eng::MoveBy::create(0.25f, {10, 0}), 3));
    // Three rounds of 0.25 seconds are 45 frames, plus the starting one. Each round moves on from
    // where the last ended, giving 30, not 10.
    frames(46);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(RepeatTest, ForeverPulsesWithAFixedPeriod) {
    // The tutorial pulse: scale to 0.8 over 0.3 s, then to 0.7 over 0.3 s, forever.
    node->setScale(0.7f);
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.3f, 0.8f), eng::ScaleTo::create(0.3f, 0.7f)})));
    std::vector<float> peaksAndTroughs;
    // Frame 1 shows the start and each 18 frames later, 0.3 seconds, a turning point: frames 1, 19
    // and so on up to 181, which makes 11 samples. The narrow tolerance would expose time lost or
    // gained between rounds.
    for (int frame = 1; frame <= 1 + 36 * 5; ++frame) {
        frames(1);
        if ((frame - 1) % 18 == 0) peaksAndTroughs.push_back(node->getScale());
    }
    ASSERT_EQ(peaksAndTroughs.size(), 11u);
    for (std::size_t i = 0; i < peaksAndTroughs.size(); ++i) {
        EXPECT_NEAR(peaksAndTroughs[i], i % 2 == 0 ? 0.7f : 0.8f, 1e-4f) << "sample " << i;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(RepeatTest, ForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    node->runAction(
        eng::RepeatForever::create(eng::Sequence::create({eng::CallFunc::create([&] { ++calls; })})));
    // Without a duration there is no time to divide into rounds, so the endless repeat makes one
    // round a frame instead of looping within one.
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(RepeatTest, StoppingForeverFromItsOwnCallIsSafe) {
    int calls = 0;
    eng::Action* forever = nullptr;
    // The callback captures the pointer by reference, so it sees the value assigned here and not
    // the null it held when the callback was made.
    forever = node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(0.05f), eng::CallFunc::create([&] {
                                   if (++calls == 2) node->stopAction(forever);
                               })})));
    // A round takes about 3 frames, so 30 leave room for many more calls if the stop failed.
    frames(30);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(RepeatTest, NullInnerGivesNoRepeat) {
    // With no inner action the factories return null, which callers must expect.
    EXPECT_EQ(eng::Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(eng::RepeatForever::create(nullptr), nullptr);
}

}  // namespace
