/*
 * Builds small node trees and checks draw order, ownership, entering and leaving a running scene,
 * cascading colour and opacity, and the maths between node and world space. Probe nodes write
 * their label to the fixture's log when drawn and "~label" when destroyed, so one string list
 * shows both order and lifetime. New nodes are autoreleased: a RefPtr holds those a test needs
 * after removal, while raw pointers rely on the pool or on a parent. Tests about time put nodes
 * into a running scene and step it with frames(), which also drains the pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/Scheduler.h"

using eng::AffineTransform;
using eng::Node;
using eng::Point2;
using eng::RefPtr;
using scenetest::ProbeNode;

namespace {

class NodeTest : public scenetest::DirectorFixture {};

struct ChildSpec {
    const char* label;
    int z;
};

// The children are added in the order listed, so their position is their arrival order. The
// expected list is the whole log, parent included; no "~" entry belongs in it, as the parent still
// holds its children when the log is compared.
struct DrawOrderCase {
    const char* what;
    std::vector<ChildSpec> children;
    std::vector<std::string> expected;  // "P" is the parent
};

// Readable case names in test listings.
void PrintTo(const DrawOrderCase& c, std::ostream* os) { *os << c.what; }

class NodeDrawOrderTest : public NodeTest, public ::testing::WithParamInterface<DrawOrderCase> {};

TEST_P(NodeDrawOrderTest, DrawsByZOrderThenArrival) {
    RefPtr<ProbeNode> parent = ProbeNode::create("P", &log);
    for (const ChildSpec& spec : GetParam().children) {
        parent->addChild(ProbeNode::create(spec.label, &log), spec.z);
    }
    // Visiting the parent directly needs no running scene. The recording renderer only has to be
    // there for draw() to use; the order is read from the log.
    eng::RecordingRenderer renderer;
    parent->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(log, GetParam().expected) << GetParam().what;
}

// Children are sorted by z and, within one z, by arrival. In the second case z 1 holds b, d, f, h
// and z 5 holds a, c, e, g, so a sort that is not stable would mix up either group. In the third,
// b and c at -1 come before P, while a at 0 comes after it: zero counts as above the parent.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeDrawOrderTest,
    ::testing::Values(
        DrawOrderCase{"equal z keeps arrival order", {{"a", 0}, {"b", 0}, {"c", 0}}, {"P", "a", "b", "c"}},
        DrawOrderCase{"ties among many, interleaved with other z",
                      {{"a", 5}, {"b", 1}, {"c", 5}, {"d", 1}, {"e", 5}, {"f", 1}, {"g", 5}, {"h", 1}},
                      {"P", "b", "d", "f", "h", "a", "c", "e", "g"}},
        DrawOrderCase{"negative z draws under the parent",
                      {{"a", 0}, {"b", -1}, {"c", -1}, {"d", 2}},
                      {"b", "c", "P", "a", "d"}}));

// The final z values are b 0, c 2 and a 2. Were a to keep its first arrival position, the tie with
// c would give P, b, a, c instead.
TEST_F(NodeTest, ReorderedChildGoesBehindItsNewEqualsAndStaysSorted) {
    RefPtr<ProbeNode> parent = ProbeNode::create("P", &log);
    ProbeNode* a = ProbeNode::create("a", &log);
    ProbeNode* b = ProbeNode::create("b", &log);
    ProbeNode* c = ProbeNode::create("c", &log);
    parent->addChild(a, 1);
    parent->addChild(b, 2);
    parent->addChild(c, 2);
    a->setLocalZOrder(2);  // now behind b and c in arrival, so drawn above them
    // Zero is not negative, so b moves to the front of the children but still draws after the
    // parent.
    b->setLocalZOrder(0);
    eng::RecordingRenderer renderer;
    parent->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(log, (std::vector<std::string>{"P", "b", "c", "a"}));
}

TEST_F(NodeTest, InvisibleNodeSkipsItsWholeSubtree) {
    RefPtr<ProbeNode> parent = ProbeNode::create("P", &log);
    ProbeNode* hidden = ProbeNode::create("h", &log);
    // The grandchild is itself left visible; it stays out of the log because the walk never goes
    // below its hidden parent.
    hidden->addChild(ProbeNode::create("hc", &log));
    parent->addChild(hidden);
    parent->addChild(ProbeNode::create("v", &log));
    hidden->setVisible(false);
    eng::RecordingRenderer renderer;
    parent->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(log, (std::vector<std::string>{"P", "v"}));
}

TEST_F(NodeTest, ParentRetainsChildrenUntilRemoved) {
    RefPtr<Node> parent = Node::create();
    ProbeNode* child = ProbeNode::create("c", &log);
    parent->addChild(child, 0, 7);
    // Drops the pool's reference, so the count of 1 that follows is the parent's alone.
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(child->referenceCount(), 1u);
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(parent->getChildByTag(7), child);

    // Gives up the last reference, which destroys the child at once without another drain. The
    // pointer dangles from here on, so only the log and the parent are looked at.
    child->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"~c"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, LooksUpChildrenByTagAndName) {
    RefPtr<Node> parent = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    // The type of the third argument decides what is set: an integer is a tag, a string is a name.
    // Lookups that find nothing return null.
    parent->addChild(tagged, 0, 13056365);
    parent->addChild(named, 0, std::string("label"));
    EXPECT_EQ(parent->getChildByTag(13056365), tagged);
    EXPECT_EQ(parent->getChildByName("label"), named);
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    parent->removeChildByTag(13056365);
    EXPECT_EQ(parent->getChildByTag(13056365), nullptr);
}

TEST_F(NodeTest, PlainAddKeepsTheZOrderTagAndNameSetBeforehand) {
    // A segment takes its z-order from its leader before it is added; a cell its tag.
    RefPtr<Node> parent = Node::create();
    Node* segment = Node::create();
    segment->setLocalZOrder(-4);
    segment->setTag(13056365);
    segment->setName("segment");
    // With only the child given, the add must leave all three values alone; falling back to
    // default arguments would wipe them.
    parent->addChild(segment);
    EXPECT_EQ(segment->getLocalZOrder(), -4);
    EXPECT_EQ(parent->getChildByTag(13056365), segment);
    EXPECT_EQ(parent->getChildByName("segment"), segment);

    Node* other = Node::create();
    other->setTag(9);
    // A z-order given in the call wins, but the tag set beforehand still stays.
    parent->addChild(other, 3);
    EXPECT_EQ(other->getLocalZOrder(), 3);
    EXPECT_EQ(other->getTag(), 9);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    eng::Scene* scene = runScene();
    // The RefPtr keeps the branch, and through it the leaf, alive after the removal below, so that
    // both can still be asked whether they run.
    RefPtr<Node> branch = Node::create();
    Node* leaf = Node::create();
    branch->addChild(leaf);
    EXPECT_FALSE(leaf->isRunning());
    // The leaf was attached while nothing was running, so adding the branch to a running scene has
    // to carry the entering down to it.
    scene->addChild(branch);
    EXPECT_TRUE(branch->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    // Skipping cleanup affects schedules and actions, not the exit itself: both nodes must still
    // stop running.
    branch->removeFromParentAndCleanup(false);
    EXPECT_FALSE(branch->isRunning());
    EXPECT_FALSE(leaf->isRunning());
}

// The leaf is two levels below the scene and only its parent is removed, so the cleanup has to
// travel down the tree. The leaf carries one of each kind of attachment: update, keyed timer,
// action and touch listener.
TEST_F(NodeTest, RemovalWithCleanupStopsDescendantsActionsSchedulesAndListeners) {
    eng::Scene* scene = runScene();
    RefPtr<Node> branch = Node::create();
    RefPtr<ProbeNode> leaf = ProbeNode::create("leaf", nullptr);
    branch->addChild(leaf);
    scene->addChild(branch);
    int timerCalls = 0;
    leaf->scheduleUpdate();
    leaf->schedule([&](float) { ++timerCalls; }, "tick");
    leaf->runAction(eng::MoveBy::create(1.0f, {10, 0}));
    // Held here so that it can still be queried once the dispatcher has let go of it.
    RefPtr<eng::EventListenerTouchOneByOne> listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, leaf);

    frames(2);
    // Shows that both callbacks were really live before the removal; without that, the unchanged
    // counts at the end would prove nothing.
    ASSERT_EQ(leaf->updates, 2);
    ASSERT_EQ(timerCalls, 2);

    branch->removeFromParent();
    scene->addChild(branch);  // back in the scene, but everything was dropped
    frames(3);
    EXPECT_EQ(leaf->updates, 2);
    EXPECT_EQ(timerCalls, 2);
    EXPECT_EQ(leaf->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(listener->isRegistered());
}

// Removal without cleanup keeps the update and the action but freezes them. Two updates run before
// it, none in the five frames outside the scene, and one after coming back, which makes three; the
// move goes on from where it stopped.
TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    eng::Scene* scene = runScene();
    RefPtr<ProbeNode> node = ProbeNode::create("n", nullptr);
    scene->addChild(node);
    node->scheduleUpdate();
    node->runAction(eng::MoveBy::create(1.0f, {60, 0}));
    frames(2);
    node->removeFromParentAndCleanup(false);
    const Point2 before = node->getPosition();
    frames(5);
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(node->getPosition(), before);
    scene->addChild(node);
    frames(1);
    EXPECT_EQ(node->updates, 3);
    EXPECT_GT(node->getPosition().x, before.x);
}

// A schedule made on a node outside any running scene is kept but paused. The three frames before
// entering count for nothing, and the first frame inside gives the first update.
TEST_F(NodeTest, SchedulesMadeBeforeEnteringWaitForTheScene) {
    RefPtr<ProbeNode> node = ProbeNode::create("n", nullptr);
    node->scheduleUpdate();
    frames(3);
    EXPECT_EQ(node->updates, 0);
    runScene()->addChild(node);
    frames(1);
    EXPECT_EQ(node->updates, 1);
}

TEST_F(NodeTest, DestroyingANodeThatWasNotCleanedUpDropsItsCallbacks) {
    eng::Scene* scene = runScene();
    // A raw pointer on purpose: a RefPtr would keep the node alive, and its destruction is what is
    // tested. The copy named address is only compared after that, never dereferenced.
    Node* node = Node::create();
    const Node* address = node;
    scene->addChild(node);
    node->schedule([node](float) { node->setTag(1); }, "tick");
    node->runAction(eng::DelayTime::create(5.0f));
    // Leaves the timer and the action registered, in paused form, so it falls to the node's
    // destruction to clear them.
    node->removeFromParentAndCleanup(false);
    frames(1);  // the pool drain frees the node
    // Stale entries would call into freed memory once the address is reused by a running node.
    EXPECT_FALSE(director()->getScheduler().isScheduled("tick", address));
    // Removal without cleanup paused this target, so the pause mark has to go too, along with the
    // timer and the action.
    EXPECT_FALSE(director()->getScheduler().isTargetPaused(address));
    EXPECT_EQ(director()->getActionManager().getNumberOfRunningActionsInTarget(address), 0u);
}

// Both flags are used for opacity and colour alike, but the expected values are opacities; the
// test works out the colour itself.
struct CascadeCase {
    const char* what;
    bool parentCascades;
    bool childCascades;
    std::uint8_t expectedChild;
    std::uint8_t expectedGrandchild;
};

// Readable case names in test listings.
void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.what; }

class NodeCascadeTest : public NodeTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(NodeCascadeTest, OpacityAndColourMultiplyDownCascadingChains) {
    const CascadeCase& c = GetParam();
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(255);
    grandchild->setOpacity(128);
    // Opacities are set before the flags are switched on, while the grandchild's colour is set
    // after them. Displayed values must therefore be right whichever comes first.
    parent->setCascadeOpacityEnabled(c.parentCascades);
    child->setCascadeOpacityEnabled(c.childCascades);
    parent->setColor({128, 255, 0});
    parent->setCascadeColorEnabled(c.parentCascades);
    child->setCascadeColorEnabled(c.childCascades);
    grandchild->setColor({255, 128, 255});

    EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild) << c.what;
    EXPECT_EQ(grandchild->getDisplayedOpacity(), c.expectedGrandchild) << c.what;
    // The parent's flag passes colour on to the child, and the child's flag passes it on to the
    // grandchild, so both are needed. Per channel, 128*255/255 = 128, 255*128/255 = 128 and
    // 0*255/255 = 0. The child's colour is never set and has to act as white.
    const eng::RGB8 expectedColor =
        (c.parentCascades && c.childCascades) ? eng::RGB8{128, 128, 0} : eng::RGB8{255, 128, 255};
    EXPECT_EQ(grandchild->getDisplayedColor(), expectedColor) << c.what;
    // A node's flag concerns its descendants; its own displayed opacity does not change with it.
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
}

// Own opacities are 128, 255 and 128 from the top down. With the whole chain on, the child shows
// 255*128/255 = 128 and the grandchild 128*128/255, about 64. Broken at the child, the grandchild
// keeps its own 128. If only the child cascades, its full 255 leaves the grandchild unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, NodeCascadeTest,
                         ::testing::Values(CascadeCase{"no cascade", false, false, 255, 128},
                                           CascadeCase{"chain broken at child", true, false, 128, 128},
                                           CascadeCase{"whole chain", true, true, 128, 64},
                                           CascadeCase{"only child cascades", false, true, 255, 128}));

// Compares with a tolerance, since rotation goes through float sines and cosines and seldom lands
// on exact values.
void expectNear(Point2 actual, Point2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// For the corner, (-15, -10) from the anchor at (10, 0) is (-5, -10) in the parent. Doubling gives
// (-10, -20), a clockwise quarter turn takes (x, y) to (y, -x), here (-20, 10), and adding (100,
// 200) gives (80, 210).
TEST_F(NodeTest, WorldSpaceFollowsRotationScaleAndAnchor) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90.0f);  // clockwise: local +x points to world -y
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    // Unequal factors, so that swapped axes or scaling in the wrong order would show in the
    // corner.
    child->setScale(3.0f, 1.0f);
    parent->addChild(child);

    // The child's anchor sits at (10, 0) in the parent: world (100, 180).
    expectNear(child->convertToWorldSpace({5, 10}), {100, 180}, "anchor");
    // Its content's bottom-left corner: (-15, -10) from the anchor in parent space.
    expectNear(child->convertToWorldSpace({0, 0}), {80, 210}, "corner");
    expectNear(parent->convertToNodeSpace({100, 180}), {10, 0}, "parent space");
    // This variant measures from the anchor, so (0, 0) here is the same spot as (5, 10) in the
    // plain conversion.
    expectNear(child->convertToWorldSpaceAR({0, 0}), {100, 180}, "anchor-relative");
}

TEST_F(NodeTest, NodeAndWorldSpaceRoundTrip) {
    RefPtr<Node> root = Node::create();
    root->setPosition(-30, 45);
    root->setRotation(-33.0f);
    // Uneven scaling above a rotated child skews it, so the way back needs a true matrix inverse,
    // not just the opposite angle and reciprocal scale. No scale in the chain is zero, as that
    // would have no inverse.
    root->setScale(0.4f, 1.7f);
    Node* middle = Node::create();
    middle->setRotation(210.0f);
    middle->setScale(-1.5f);
    middle->setContentSize({40, 30});
    middle->setAnchorPoint({0.25f, 0.75f});
    middle->setPosition(7, -11);
    root->addChild(middle);
    Node* leaf = Node::create();
    leaf->setRotation(12.5f);
    leaf->setPosition(3, 4);
    middle->addChild(leaf);

    for (Point2 p : {Point2{0, 0}, Point2{12.5f, -3}, Point2{-200, 310}}) {
        expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p, "local round trip");
        expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p, "world round trip");
    }
}

// The scaled size is 40 by 20, centred on (50, 60) by the half anchor, so the box starts at (30,
// 50). After a quarter turn it is 20 by 40 around the same centre and starts at (40, 40).
TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    RefPtr<Node> node = Node::create();
    node->setContentSize({20, 10});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(50, 60);
    node->setScale(2.0f);
    eng::Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 30);
    EXPECT_FLOAT_EQ(box.origin.y, 50);
    EXPECT_FLOAT_EQ(box.size.width, 40);
    EXPECT_FLOAT_EQ(box.size.height, 20);

    node->setRotation(90.0f);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 40, 1e-4);
    EXPECT_NEAR(box.origin.y, 40, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
}

TEST_F(NodeTest, SceneAndLayerCoverTheVisibleSize) {
    // Frame and design size have the same 9:16 shape, so the visible area is the whole design
    // area.
    director()->setFrameSize({1080, 1920});
    director()->setDesignResolutionSize(284.4f, 505.6f);
    EXPECT_EQ(eng::Scene::create()->getContentSize(), eng::Size2(284.4f, 505.6f));
    EXPECT_EQ(eng::Layer::create()->getContentSize(), eng::Size2(284.4f, 505.6f));
    EXPECT_EQ(eng::Layer::create()->getAnchorPoint(), Point2(0, 0));
}

TEST_F(NodeTest, RemovingASiblingFromAnExitHandlerIsSafe) {
    // A node that takes a sibling with it when it leaves, as a panel might take its overlay.
    struct Leaver : Node {
        Node* sibling = nullptr;
        void onExit() override {
            Node::onExit();
            if (sibling != nullptr) sibling->removeFromParent();
        }
    };
    eng::Scene* scene = runScene();
    RefPtr<Leaver> leaver(new Leaver());
    // A new object starts with a reference of its own and the RefPtr adds another; releasing the
    // first leaves the RefPtr as the single owner.
    leaver->release();
    ProbeNode* sibling = ProbeNode::create("s", &log);
    scene->addChild(leaver);
    scene->addChild(sibling);
    leaver->sibling = sibling;
    // Leaves the sibling owned by the scene alone, so its removal in the handler destroys it.
    eng::AutoreleasePool::instance().drain();
    // The leaver comes first in the list, so the sibling vanishes from the list before the walk
    // reaches it. Exactly one "~s" shows that it was destroyed, and only once.
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"~s"}));
}

// The walks down the tree nest; a handler deep down that changes a list an
// outer walk is going through must not disturb that walk, and the same tree
// entered again is walked whole.
TEST_F(NodeTest, AnExitHandlerDeepDownMayRemoveANodeAnOuterWalkHolds) {
    struct Leaver : Node {
        Node* other = nullptr;
        void onExit() override {
            Node::onExit();
            if (other != nullptr) other->removeFromParent();
        }
    };
    eng::Scene* scene = runScene();
    RefPtr<Node> root = Node::create();
    Node* a = Node::create();
    RefPtr<Leaver> deep(new Leaver());
    deep->release();
    Node* a2 = Node::create();
    ProbeNode* b = ProbeNode::create("b", &log);
    Node* b1 = Node::create();
    // The tree is root with a and b; a holds deep and a2, b holds b1. While deep exits, the walk
    // over root's children is still under way with b ahead of it, and the walk over a's children
    // still has a2 to come.
    root->addChild(a);
    a->addChild(deep);
    a->addChild(a2);
    root->addChild(b);
    b->addChild(b1);
    scene->addChild(root);
    // From here b lives only through root, so the handler's removal frees it in the middle of both
    // walks.
    eng::AutoreleasePool::instance().drain();
    deep->other = b;
    root->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"~b"}));
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // a2 comes after deep in the inner list, so it shows whether that walk went on to its end
    // after the change.
    for (const Node* node : {root.get(), a, static_cast<Node*>(deep.get()), a2})
        EXPECT_FALSE(node->isRunning());

    // b has been freed, so the pointer must be cleared before deep can exit again.
    deep->other = nullptr;
    scene->addChild(root);
    for (const Node* node : {root.get(), a, static_cast<Node*>(deep.get()), a2})
        EXPECT_TRUE(node->isRunning());
}

}  // namespace
