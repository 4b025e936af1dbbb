/*
 * Runs timed actions on a staged node and compares the node's state with worked values after an
 * exact number of frames. Two tables drive most of it: one reads a property at the middle and end
 * of a 1 s action, the other checks which way a rotation turns. Each case sets the start state
 * first and then runs the action, since the expected values count from that state. The single
 * tests cover moves that overlap, instant visibility changes and clones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Show.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SceneTestSupport.h"

using eng::Node;
using eng::RefPtr;

namespace {

using IntervalActionTest = scenetest::NodeOnStageFixture;

// One row of the value table. It holds functions instead of ready actions, so each test builds its
// own action after the node is prepared.
struct ActionCase {
    const char* what;
    std::function<void(Node&)> prepare;
    std::function<eng::Action*()> make;  // a 1 s action
    // Reads back one number only, so a row checks a single property or axis: "move to" compares x
    // and leaves y alone.
    std::function<float(const Node&)> read;
    float atHalf;  // after 30 frames of a 1 s action
    float atEnd;
};

// Readable case names in test listings.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.what; }

class IntervalActionValues : public IntervalActionTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(IntervalActionValues, ReachesHalfwayAndEndOnTime) {
    const ActionCase& c = GetParam();
    c.prepare(*node);
    node->runAction(c.make());
    frames(1);  // the first step shows the start state
    // 30 steps after the one at time 0 give 30/60 of the second, the exact middle.
    frames(30);
    EXPECT_NEAR(c.read(*node), c.atHalf, 1e-3f) << c.what;
    // This brings the total to 60 frames, or 59/60 s, where the action must still be running. The
    // next frame reaches 60/60 and must both set the end value and drop the action.
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.what << ": one frame early";
    frames(1);
    EXPECT_FLOAT_EQ(c.read(*node), c.atEnd) << c.what;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what;
}

// Half values are the start plus half the change: "move by" goes from 20 by -40, so 0 and then
// -20. Fading in gives 127.5 at the middle, and the expected 128 shows that opacity is rounded,
// not cut off. Fading out from 200 passes 100, so it starts at the node's current opacity and not
// at 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntervalActionValues,
    ::testing::Values(
        ActionCase{"move to", [](Node& n) { n.setPosition(10, 0); },
                   [] {
                       return eng::MoveTo::create(1.0f, {110, 50});
                   },
                   [](const Node& n) { return n.getPositionX(); }, 60.0f, 110.0f},
        ActionCase{"move by", [](Node& n) { n.setPosition(10, 20); },
                   [] {
                       return eng::MoveBy::create(1.0f, {0, -40});
                   },
                   [](const Node& n) { return n.getPositionY(); }, 0.0f, -20.0f},
        ActionCase{"scale to", [](Node& n) { n.setScale(0.0f); },
                   [] { return eng::ScaleTo::create(1.0f, 2.0f); },
                   [](const Node& n) { return n.getScaleY(); }, 1.0f, 2.0f},
        ActionCase{"fade to", [](Node& n) { n.setOpacity(0); }, [] { return eng::FadeTo::create(1.0f, 102); },
                   [](const Node& n) { return static_cast<float>(n.getOpacity()); }, 51.0f, 102.0f},
        ActionCase{"fade in", [](Node& n) { n.setOpacity(0); }, [] { return eng::FadeIn::create(1.0f); },
                   [](const Node& n) { return static_cast<float>(n.getOpacity()); }, 128.0f, 255.0f},
        ActionCase{"fade out", [](Node& n) { n.setOpacity(200); }, [] { return eng::FadeOut::create(1.0f); },
                   [](const Node& n) { return static_cast<float>(n.getOpacity()); }, 100.0f, 0.0f},
        ActionCase{"rotate to", [](Node& n) { n.setRotation(0.0f); },
                   [] { return eng::RotateTo::create(1.0f, 90.0f); },
                   [](const Node& n) { return n.getRotation(); }, 45.0f, 90.0f},
        ActionCase{"delay changes nothing", [](Node& n) { n.setPosition(3, 4); },
                   [] { return eng::DelayTime::create(1.0f); },
                   [](const Node& n) { return n.getPositionX(); }, 3.0f, 3.0f}));

// Angles are in degrees. The expected values are not wrapped into one turn, so they also tell the
// direction taken.
struct RotateCase {
    float from;
    float to;
    float expectedHalf;
    float expectedEnd;
};

// Readable case names in test listings.
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class RotateToShortestWay : public IntervalActionTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateToShortestWay, TurnsAtMostHalfATurn) {
    const RotateCase& c = GetParam();
    node->setRotation(c.from);
    node->runAction(eng::RotateTo::create(1.0f, c.to));
    // Frame 31 is the middle of the turn, and the 30 frames after it complete the 61 that 1 s
    // needs.
    frames(31);
    EXPECT_NEAR(node->getRotation(), c.expectedHalf, 1e-3f) << c.from << " -> " << c.to;
    frames(30);
    // The end angle may differ from the target by whole turns: it is where the short way ends.
    EXPECT_NEAR(node->getRotation(), c.expectedEnd, 1e-3f);
}

// The difference is brought to within half a turn and added to the start. From 350 to 10 it is
// -340, which becomes +20, so 360 and then 370; from -90 to 180 it is 270, which becomes -90, so
// -135 and then -180. An exact half turn from 0 goes up, and 720 to 0 is no turn at all, so the
// angle stays at 720.
INSTANTIATE_TEST_SUITE_P(Cases, RotateToShortestWay,
                         ::testing::Values(RotateCase{350, 10, 360, 370}, RotateCase{10, 350, 0, -10},
                                           RotateCase{0, 180, 90, 180}, RotateCase{0, 540, 90, 180},
                                           RotateCase{720, 0, 720, 720}, RotateCase{-90, 180, -135, -180}));

TEST_F(IntervalActionTest, MoveBysOnOneNodeAddUp) {
    node->setPosition(0, 0);
    node->runAction(eng::MoveBy::create(1.0f, {60, 0}));
    // Overlaps the first move for 0.5 s. Both totals come out only if each move adds its own
    // share; writing a position computed from its own start would wipe out the other's progress.
    node->runAction(eng::MoveBy::create(0.5f, {0, 30}));
    frames(61);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 30.0f);
}

TEST_F(IntervalActionTest, ShowAndHideSetVisibility) {
    // Hide and Show have no duration, so one frame each is enough to see the effect.
    node->runAction(eng::Hide::create());
    frames(1);
    EXPECT_FALSE(node->isVisible());
    node->runAction(eng::Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(IntervalActionTest, CloneRunsIndependentlyOnAnotherNode) {
    RefPtr<Node> other = Node::create();
    node->getParent()->addChild(other);
    other->setPosition(100, 0);
    RefPtr<eng::MoveBy> original = eng::MoveBy::create(1.0f, {10, 0});
    node->runAction(original);
    // The clone is taken when the original already runs on node, yet it must start without that
    // target, because an action runs on one node at a time. It moves from its own node's position,
    // 100 to 110.
    other->runAction(original->clone());
    frames(61);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 110.0f);
}

}  // namespace
