/*
 * Checks how the action manager steps the actions of many nodes, frame by frame, and what happens
 * when they are stopped, added or lose their node during a step. Nodes are stepped in the order in
 * which their first running action arrived. Callbacks write letters, frame numbers or destructor
 * entries to a log, from which the tests read order and lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SceneTestSupport.h"

using eng::Node;
using eng::RefPtr;
using scenetest::ProbeNode;

namespace {

class ActionManagerTest : public scenetest::DirectorFixture {
protected:
    // The base set-up has to run first, as the scene is started on it. The node is put into that
    // running scene because actions of a node outside it do not advance.
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    eng::Scene* scene = nullptr;
    RefPtr<Node> node;
};

TEST_F(ActionManagerTest, StopsOneByActionByTagOrAll) {
    auto* a = eng::MoveBy::create(1.0f, {1, 0});
    auto* b = eng::MoveBy::create(1.0f, {0, 1});
    auto* c = eng::DelayTime::create(1.0f);
    b->setTag(5);
    node->runAction(a);
    node->runAction(b);
    node->runAction(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(node->getActionByTag(5), b);

    node->stopAction(a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Stopping also clears the action's link to its node.
    EXPECT_EQ(a->getTarget(), nullptr);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(2);  // nothing left to step
}

// Nodes whose actions ended leave their places to nodes that come later:
// targets are still stepped in the order their first action arrived.
TEST_F(ActionManagerTest, NodesWhoseActionsEndedAndNewOnesKeepArrivalOrder) {
    std::string order;
    RefPtr<Node> second = Node::create();
    RefPtr<Node> third = Node::create();
    scene->addChild(second);
    scene->addChild(third);
    auto once = [&order](char name) { return eng::CallFunc::create([&order, name] { order += name; }); };
    node->runAction(once('a'));
    second->runAction(eng::DelayTime::create(10.0f));  // keeps its place
    second->runAction(once('b'));
    // This frame gives "ab". The first node has nothing left and loses its place, while the long
    // delay keeps that of the second.
    frames(1);
    third->runAction(once('c'));
    second->runAction(once('b'));
    node->runAction(once('A'));
    // The order is now second, third, first, which adds "bcA", although the second node's call was
    // added after the third's.
    frames(1);
    EXPECT_EQ(order, "abbcA");
    // Stopping everything gives up the second node's place too, so the first node, which gets its
    // new action earlier, leads again with "XY".
    second->stopAllActions();
    node->runAction(once('X'));
    second->runAction(once('Y'));
    frames(1);
    EXPECT_EQ(order, "abbcAXY");
}

TEST_F(ActionManagerTest, ActionRunFromAnActionStartsInTheNextFrame) {
    std::vector<int> callFrames;
    int frame = 0;
    node->runAction(eng::CallFunc::create(
        [&] { node->runAction(eng::CallFunc::create([&] { callFrames.push_back(frame); })); }));
    // The loop variable is the one the inner callback reads. The outer call runs in frame 1, and
    // the action it adds waits for frame 2.
    for (frame = 1; frame <= 3; ++frame) frames(1);
    EXPECT_EQ(callFrames, (std::vector<int>{2}));
}

TEST_F(ActionManagerTest, ActionOfANodeOutsideTheSceneWaitsUntilItEnters) {
    RefPtr<Node> loose = Node::create();
    loose->setPosition(0, 0);
    loose->runAction(eng::MoveBy::create(0.5f, {30, 0}));
    frames(40);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose);
    // The first frame only starts the move, and 30 more at 60 a second make up its 0.5 seconds.
    // The 40 frames spent outside the scene count for nothing.
    frames(31);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 30.0f);
}

TEST_F(ActionManagerTest, CallThatRemovesAnotherAnimatedNodeIsSafe) {
    auto* victim = ProbeNode::create("victim", &log);
    scene->addChild(victim);
    // The killer's actions arrive first, so it steps before the victim in the same frame
    // and frees the victim while the manager is still walking its targets.
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.05f), eng::CallFunc::create([victim] { victim->removeFromParent(); })}));
    // This never ends by itself, so the victim still has a running action when it is freed.
    victim->runAction(eng::RepeatForever::create(eng::MoveBy::create(0.1f, {1, 0})));
    frames(10);
    // A single entry shows that the node was destroyed, and only once.
    EXPECT_EQ(log, (std::vector<std::string>{"~victim"}));
}

TEST_F(ActionManagerTest, NodeFreedByStoppingAllActionsMidStepIsSafe) {
    auto* probe = ProbeNode::create("p", &log);
    scene->addChild(probe);
    probe->runAction(eng::MoveBy::create(1.0f, {10, 0}));
    probe->runAction(eng::CallFunc::create([probe] {
        // The running callback belongs to one of the actions being stopped, with another before
        // and one after it. Leaving the parent then frees the node, so the step must not touch
        // node or actions freed under it.
        probe->stopAllActions();
        probe->removeFromParent();
    }));
    probe->runAction(eng::MoveBy::create(1.0f, {0, 10}));
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"~p"}));
}

}  // namespace
