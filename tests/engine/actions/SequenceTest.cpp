/*
 * Checks how a sequence of actions hands control and time from one step to the next, using calls
 * that log their name with the frame they ran in. run() raises the counter before it steps the
 * stage, so a call that runs in that step logs the new number. The first frame steps to time 0, so
 * a step due after t seconds runs in the first frame k with (k - 1) / 60 >= t.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SceneTestSupport.h"

using eng::CallFunc;
using eng::DelayTime;
using eng::Sequence;

namespace {

class SequenceTest : public scenetest::NodeOnStageFixture {
protected:
    /// A call that logs its name with the frame it ran in.
    CallFunc* mark(const std::string& name) {
        // The call captures the fixture, so it must not run once the test object is gone.
        return CallFunc::create([this, name] { log.push_back(name + "@" + std::to_string(frame)); });
    }
    void run(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            frames(1);
        }
    }

    int frame = 0;
};

// The 0.1 s wait is six frames of 1/60 s, so b follows a in frame 1 + 6 = 7; the empty sequences
// add no frame of their own.
TEST_F(SequenceTest, EmptyFirstStepDoesNotStallTheRest) {
    node->runAction(Sequence::create(
        {Sequence::create({}), mark("a"), DelayTime::create(0.1f), Sequence::create({}), mark("b")}));
    run(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@7"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstStep) {
    node->runAction(Sequence::create({}));
    run(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, LeftoverTimeCarriesIntoTheNextStep) {
    // Three 0.01 s waits fit in two frames; a sequence that starts each step on
    // a frame boundary would need three.
    node->runAction(Sequence::create({DelayTime::create(0.01f), mark("1"), DelayTime::create(0.01f),
                                      mark("2"), DelayTime::create(0.01f), mark("3")}));
    run(4);
    EXPECT_EQ(log, (std::vector<std::string>{"1@2", "2@3", "3@3"}));
}

TEST_F(SequenceTest, CountdownWithShrinkingWaitsTakesTheirSumInTime) {
    // A purchase countdown from 10: waits of 0.018, 0.016, ... 0.002 s and none after the last.
    std::vector<eng::FiniteTimeAction*> steps;
    const int n = 10;
    for (int i = 1; i <= n; ++i) {
        steps.push_back(mark(std::to_string(n - i)));
        // For i = 1 this is 0.02 * 0.9 = 0.018 s; for i = 10 it is zero and no wait is added.
        const float wait = 0.02f * (1.0f - static_cast<float>(i) / n);
        if (wait > 0.0f) steps.push_back(DelayTime::create(wait));
    }
    steps.push_back(mark("done"));
    node->runAction(Sequence::create(steps));
    run(8);
    // Marks at 0, 0.018, 0.034, 0.048, 0.060, 0.070, 0.078, 0.084, 0.088 and 0.090 s; frame k
    // steps to (k - 1) / 60 s, so several marks share a frame and none is late.
    EXPECT_EQ(log, (std::vector<std::string>{"9@1", "8@3", "7@4", "6@4", "5@5", "4@6", "3@6", "2@7", "1@7",
                                             "0@7", "done@7"}));
}

TEST_F(SequenceTest, StepsRunInOrderWithExactDurations) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create({eng::MoveTo::create(0.5f, {30, 0}), mark("moved"),
                                      eng::ScaleTo::create(0.25f, 2.0f), mark("scaled")}));
    // Half a second is 30 frames after the first, so the move ends in frame 31; the 0.25 s scale
    // takes 15 more and ends in frame 46.
    run(31);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"moved@31"}));
    run(15);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"moved@31", "scaled@46"}));
}

TEST_F(SequenceTest, CallThatRemovesItsOwnNodeEndsTheSequenceSafely) {
    std::vector<std::string> destroyed;
    auto* probe = scenetest::ProbeNode::create("p", &destroyed);
    node->getParent()->addChild(probe);
    // The call is due at 0.05 s, in frame 4, and removes the node whose sequence is still running;
    // the step after it must not run.
    probe->runAction(Sequence::create(
        {DelayTime::create(0.05f), CallFunc::create([probe] { probe->removeFromParent(); }), mark("after")}));
    run(10);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"~p"}));
    EXPECT_TRUE(log.empty());
}

// One null among the steps makes create() return null rather than a shorter sequence.
TEST_F(SequenceTest, NullStepGivesNoSequence) {
    EXPECT_EQ(Sequence::create({DelayTime::create(1.0f), nullptr}), nullptr);
}

}  // namespace
