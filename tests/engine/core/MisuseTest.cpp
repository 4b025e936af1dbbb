/*
 * Makes one forbidden engine call per case and checks the two answers to it: a debug build dies
 * with a known message, a release build refuses the call and leaves the state as it was. Each case
 * function sets up its own nodes, scene or scheduler entry, makes the bad call and returns true if
 * nothing changed. The table at the end pairs the functions with their messages and feeds them to
 * a single parameterised test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/actions/ActionManager.h"
#include "engine/actions/MoveBy.h"
#include "engine/core/Misuse.h"
#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/Scheduler.h"

using eng::Node;
using eng::RefPtr;

namespace {

#ifdef NDEBUG
// NDEBUG is the switch that also turns the standard assert off, so the expectation follows the way
// the tests themselves are compiled.
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// One row of the table: the function runs in both builds, but its result counts only in a release
// and the message only in a debug build.
struct MisuseCase {
    const char* name;
    /// Sets up, makes the misuse, and gives whether it left everything as it was.
    std::function<bool()> misuse;
    /// What a debug build stops with.
    const char* message;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const MisuseCase& c) { return out << c.name; }

eng::Director* director() { return eng::Director::getInstance(); }

bool addToItself() {
    RefPtr<Node> node = Node::create();
    node->addChild(node);
    return node->getParent() == nullptr && node->getChildrenCount() == 0;
}

bool addChildOfAnother() {
    RefPtr<Node> first = Node::create();
    RefPtr<Node> second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    second->addChild(child);
    // Three things could go wrong: the child changes parent, is listed twice, or is dropped by the
    // parent it had.
    return child->getParent() == first.get() && second->getChildrenCount() == 0 &&
           first->getChildrenCount() == 1;
}

bool addChildAgain() {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->addChild(child, 5);
    // The second call asks for order 5, so an order still at 0 shows that the refusal came before
    // anything was applied.
    return parent->getChildrenCount() == 1 && child->getLocalZOrder() == 0;
}

bool addAncestor() {
    RefPtr<Node> root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    // `root` is two levels up, so comparing with the direct parent alone would miss it; the whole
    // chain of parents has to be looked at.
    grandchild->addChild(root);  // would make a cycle
    return root->getParent() == nullptr && grandchild->getChildrenCount() == 0;
}

bool removeStranger() {
    RefPtr<Node> parent = Node::create();
    // A child of its own gives the parent something to lose: a removal that took the wrong node
    // would bring the count to 0.
    parent->addChild(Node::create());
    RefPtr<Node> other = Node::create();
    RefPtr<Node> stranger = Node::create();
    other->addChild(stranger);
    parent->removeChild(stranger);
    return parent->getChildrenCount() == 1 && stranger->getParent() == other.get();
}

bool runNullAction() {
    RefPtr<Node> node = Node::create();
    // The refused call hands back null, so a caller that uses the result has to expect it.
    return node->runAction(nullptr) == nullptr && node->getNumberOfRunningActions() == 0;
}

bool runOneActionOnTwoNodes() {
    eng::Scene* scene = eng::Scene::create();
    director()->runWithScene(scene);
    Node* node = Node::create();
    Node* other = Node::create();
    scene->addChild(node);
    scene->addChild(other);
    auto* move = eng::MoveBy::create(1.0f, {10, 0});
    node->runAction(move);
    // The action already belongs to `node`. Accepting it again would give one action two targets,
    // so the target must still be the first node.
    other->runAction(move);
    return other->getNumberOfRunningActions() == 0 && move->getTarget() == node;
}

bool runActionWithoutTarget() {
    RefPtr<eng::Action> move = eng::MoveBy::create(1.0f, {10, 0});
    // Goes to the manager directly, since Node::runAction would supply the node as the target.
    director()->getActionManager().addAction(move, nullptr, false);
    return move->getTarget() == nullptr;
}

bool scheduleUpdateWithoutTarget() {
    eng::Scheduler& scheduler = director()->getScheduler();
    // Compared with the count beforehand and not with 0, so entries the scheduler may already hold
    // do not matter.
    const std::size_t before = scheduler.getUpdateCount();
    scheduler.scheduleUpdate(nullptr, 0, [](float) {});
    return scheduler.getUpdateCount() == before;
}

bool scheduleWithoutCallback() {
    eng::Scheduler& scheduler = director()->getScheduler();
    // Only the address is used, as the key under which the entry would be found.
    const int target = 0;
    scheduler.schedule({}, &target, "tick", 0.0f, 0, 0.0f);
    return !scheduler.isScheduled("tick", &target);
}

bool stepInsideStep() {
    eng::Scene* scene = eng::Scene::createWithPhysics();
    director()->runWithScene(scene);
    eng::PhysicsWorld* world = scene->getPhysicsWorld();
    // Two circles of radius 20 with centres 10 apart overlap from the start, so the first step
    // already brings a contact.
    for (float x : {0.0f, 10.0f}) {
        Node* ball = Node::create();
        ball->setPosition({x, 0.0f});
        eng::PhysicsBody* body = eng::PhysicsBody::createCircle(20.0f);
        // All bits set, so each body asks to be told of contact with any category.
        body->setContactTestBitmask(-1);
        ball->setPhysicsBody(body);
        scene->addChild(ball);
    }
    int calls = 0;
    world->setContactBeginCallback([&](eng::PhysicsBody*, eng::PhysicsBody*) {
        ++calls;
        // The misuse itself: the world is in the middle of a step when it calls back, and is asked
        // to step again.
        world->step(1.0f / 60.0f);
    });
    eng::HeadlessLoop::run(1);
    // One call means the inner step reported no contact of its own. The world must also be
    // unlocked again, or later changes to it would find it still in a step.
    return calls == 1 && !world->isLocked();
}

class MisuseTest : public scenetest::DirectorFixture, public ::testing::WithParamInterface<MisuseCase> {};

// A debug build stops at the call; a release build refuses it and goes on.
TEST_P(MisuseTest, StopsADebugBuildAndChangesNothingInARelease) {
    const MisuseCase& c = GetParam();
    if (kDebugBuild) {
        // The statement runs in a child process, so the death does not end the test run, and its
        // return value is not looked at. The message is matched as a regular expression against
        // what the child wrote to stderr.
        EXPECT_DEATH(c.misuse(), c.message);
    } else {
        EXPECT_TRUE(c.misuse());
    }
}

// The messages are parts of the full output, and two cases share one because both add a child that
// has a parent. The names become part of the test names, so they must be unique and free of blanks
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Engine, MisuseTest,
    ::testing::Values(
        MisuseCase{"AddToItself", addToItself, "a node cannot be its own child"},
        MisuseCase{"AddChildOfAnother", addChildOfAnother, "the child already has a parent"},
        MisuseCase{"AddChildAgain", addChildAgain, "the child already has a parent"},
        MisuseCase{"AddAncestor", addAncestor, "the child is an ancestor of the parent"},
        MisuseCase{"RemoveStranger", removeStranger, "not a child of this node"},
        MisuseCase{"RunNullAction", runNullAction, "Node::runAction: no action"},
        MisuseCase{"RunOneActionOnTwoNodes", runOneActionOnTwoNodes, "the action runs on a node already"},
        MisuseCase{"RunActionWithoutTarget", runActionWithoutTarget, "ActionManager::addAction: no target"},
        MisuseCase{"ScheduleUpdateWithoutTarget", scheduleUpdateWithoutTarget, "scheduleUpdate: no target"},
        MisuseCase{"ScheduleWithoutCallback", scheduleWithoutCallback, "Scheduler::schedule: no callback"},
        MisuseCase{"StepInsideStep", stepInsideStep, "called from inside its own step"}),
    [](const ::testing::TestParamInfo<MisuseCase>& param) { return std::string(param.param.name); });

}  // namespace
