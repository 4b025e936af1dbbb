/*
 * Drives small physics scenes through the engine's frame loop and checks where circle bodies end
 * up, which contacts are reported and how many bodies the world counts. Each test starts with a
 * running scene and an empty arena node, adds balls, configures them through their bodies, steps
 * with frames(n) and reads the node positions back. Larger rules are covered by tables of cases
 * that run through one shared test body. Expected positions come from the radii and the slop,
 * because resolved circles rest slightly overlapped instead of exactly touching. The last test
 * compares two identical runs bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneTestSupport.h"

using eng::Node;
using eng::PhysicsBody;
using eng::PhysicsWorld;
using eng::Point2;
using eng::RefPtr;

namespace {

constexpr float kRadius = 20.0f;
// Box2D's linear slop (0.005 m) in world units: resolved contacts keep this much overlap.
constexpr float kSlop = 0.005f * PhysicsWorld::kUnitsPerMetre;

/// A running physics scene with an arena node that holds the bodies, as the game does.
class PhysicsWorldTest : public scenetest::DirectorFixture {
protected:
    // Builds a new scene, arena and world on every call and overwrites both pointers. The
    // determinism test relies on this by calling it a second time in mid-test.
    void SetUp() override {
        DirectorFixture::SetUp();
        eng::Scene* scene = eng::Scene::createWithPhysics();
        director()->runWithScene(scene);
        arena = Node::create();
        scene->addChild(arena);
        world = scene->getPhysicsWorld();
    }

    /// A node with one circle on the arena; the arena holds it.
    Node* addBall(Point2 position, float radius = kRadius) {
        // The position and body are set before the node enters the arena, so the body joins the
        // world at its intended place and the first step already sees it there.
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(PhysicsBody::createCircle(radius));
        arena->addChild(node);
        return node;
    }

    // Measured in the parent's space, so it only makes sense for siblings. Under a scaled arena
    // the result is still in the arena's own units, the ones the radii use.
    static float distance(const Node* a, const Node* b) {
        return a->getPosition().distance(b->getPosition());
    }

    // Neither pointer owns anything: the scene holds the arena and hands out the world. Tests that
    // swap the scene or drop its physics don't touch `world` afterwards.
    Node* arena = nullptr;
    PhysicsWorld* world = nullptr;
};

// ---- filtering ------------------------------------------------------------------

struct FilterCase {
    const char* what;
    int groupA;
    int categoryA;
    int collisionA;
    int groupB;
    int categoryB;
    int collisionB;
    bool collide;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the failing
// case; otherwise it would print the struct as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

class PhysicsFilterTest : public PhysicsWorldTest, public ::testing::WithParamInterface<FilterCase> {};

// Sets the filters before the first step, so even the first contact is judged by them. The balls
// start 10 apart with radii of 20, an overlap of 30, so a pair that may collide has to move
// visibly.
TEST_P(PhysicsFilterTest, OverlappingBodiesSeparateJustWhenBox2DsRuleLetsThemCollide) {
    const FilterCase& c = GetParam();
    Node* a = addBall({100, 100});
    Node* b = addBall({110, 100});
    a->getPhysicsBody()->setGroup(c.groupA);
    a->getPhysicsBody()->setCategoryBitmask(c.categoryA);
    a->getPhysicsBody()->setCollisionBitmask(c.collisionA);
    b->getPhysicsBody()->setGroup(c.groupB);
    b->getPhysicsBody()->setCategoryBitmask(c.categoryB);
    b->getPhysicsBody()->setCollisionBitmask(c.collisionB);
    frames(60);
    if (c.collide) {
        // The bound is 40 - 0.5 = 39.5, one slop looser than the expected rest distance of 39.75.
        EXPECT_GE(distance(a, b), 2 * kRadius - 2 * kSlop) << c.what;
    } else {
        // Exact equality is fair here: without a contact, velocity or gravity, nothing may write a
        // different position back to the node, not even by rounding.
        EXPECT_EQ(a->getPosition(), Point2(100, 100)) << c.what;
        EXPECT_EQ(b->getPosition(), Point2(110, 100)) << c.what;
    }
}

// Equal non-zero groups decide alone, positive for collide and negative for not. Otherwise each
// category must share a bit with the other's mask: category 0x2 against mask 0x1 gives 0, so that
// pair passes through. Category 0x10000 has no bits left in its low 16 and matches no mask. Groups
// 40000 and 50000 both exceed the 16-bit maximum of 32767, clamp to it and so count as the same
// positive group.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsFilterTest,
    ::testing::Values(
        FilterCase{"defaults: every category in every mask", 0, -1, -1, 0, -1, -1, true},
        FilterCase{"one player's bodies: same positive group, masks 0", 3, 0, 0, 3, 0, 0, true},
        FilterCase{"two players' bodies: different positive groups, masks 0", 3, 0, 0, 4, 0, 0, false},
        FilterCase{"same negative group beats matching masks", -2, -1, -1, -2, -1, -1, false},
        FilterCase{"different negative groups fall back to the masks", -2, -1, -1, -3, -1, -1, true},
        FilterCase{"a category outside the other's mask", 0, 0x2, -1, 0, 0x1, 0x1, false},
        FilterCase{"matching categories and masks", 0, 0x2, 0x1, 0, 0x1, 0x2, true},
        FilterCase{"only the low 16 bits of a mask count", 0, 0x10000, -1, 0, -1, -1, false},
        FilterCase{"groups beyond 16 bits clamp into one group", 40000, 0, 0, 50000, 0, 0, true}));

// ---- pushing apart --------------------------------------------------------------

struct SeparationCase {
    const char* what;
    float radius;
    float offset;  // between the two centres, along x
    bool transformedArena;
};

void PrintTo(const SeparationCase& c, std::ostream* os) { *os << c.what; }

class PhysicsSeparationTest : public PhysicsWorldTest,
                              public ::testing::WithParamInterface<SeparationCase> {};

// Follows the pair frame by frame instead of only looking at the end, so a violent first push that
// happens to settle correctly still fails.
TEST_P(PhysicsSeparationTest, OverlapsAreResolvedABoundedAmountPerFrameThenStayPut) {
    const SeparationCase& c = GetParam();
    if (c.transformedArena) {
        // Simulation happens in the arena's own space: none of this may matter.
        arena->setPosition(300, -200);
        arena->setScale(2.5f, 0.5f);
        arena->setRotation(30);
    }
    Node* a = addBall({200, 300}, c.radius);
    Node* b = addBall({200 + c.offset, 300}, c.radius);
    // Box2D corrects at most 0.2 m (10 units) per contact and position
    // iteration, shared equally by equal bodies.
    const float maxPushPerFrame = 0.5f * 10.0f * PhysicsWorld::kPositionIterations + 1e-3f;

    // The deepest case has to open from 20 to 299.75 units. At 10 units per position iteration
    // that takes at least 28 iterations, so the settling phase must span several frames.
    constexpr int kSettleFrames = 120;
    for (int frame = 0; frame < kSettleFrames; ++frame) {
        // Sampled before each frame, because the limit applies to the movement within one frame
        // and not to the total.
        const Point2 beforeA = a->getPosition();
        const Point2 beforeB = b->getPosition();
        frames(1);
        ASSERT_LE(a->getPosition().distance(beforeA), maxPushPerFrame) << c.what << ", frame " << frame;
        ASSERT_LE(b->getPosition().distance(beforeB), maxPushPerFrame) << c.what << ", frame " << frame;
        // The correction may approach touching but not pass it; a pair thrown apart would fail
        // here even if it came to rest later.
        ASSERT_LE(distance(a, b), 2 * c.radius + 1e-3f) << c.what << ": pushed beyond touching";
    }
    // For radius 20 this is 39.75, for radius 16 it is 31.75 and for radius 150 it is 299.75,
    // whatever the starting offset was.
    EXPECT_NEAR(distance(a, b), 2 * c.radius - kSlop, 0.05f) << c.what;
    // Both centres start at y 300, so the push runs purely along x and must leave y alone, also
    // under the rotated arena.
    EXPECT_FLOAT_EQ(a->getPosition().y, 300.0f) << c.what;
    EXPECT_FLOAT_EQ(b->getPosition().y, 300.0f) << c.what;

    // Settled: nothing accumulated, so nothing moves any more.
    const Point2 settledA = a->getPosition();
    const Point2 settledB = b->getPosition();
    // Far more frames than settling takes, with exact comparisons after them, so that even a tiny
    // drift per step would add up and show.
    frames(300);
    EXPECT_EQ(a->getPosition(), settledA) << c.what;
    EXPECT_EQ(b->getPosition(), settledB) << c.what;
    // Pushing apart corrects positions only; a velocity left over from it would carry the body on
    // after the overlap is gone.
    EXPECT_EQ(a->getPhysicsBody()->getVelocity(), Point2()) << c.what;
}

// The smallest offset is 0.5 and not 0, so the centres still define a direction to push in. The
// transformed case uses the default radius, which lets its result be compared with the
// untransformed ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSeparationTest,
    ::testing::Values(SeparationCase{"slight overlap", kRadius, 35.0f, false},
                      SeparationCase{"almost on top of each other", kRadius, 0.5f, false},
                      SeparationCase{"large circles, deep overlap", 150.0f, 20.0f, false},
                      SeparationCase{"small circles", 16.0f, 20.0f, false},
                      SeparationCase{"under a moved, scaled and rotated parent", kRadius, 10.0f, true}));

// A static body takes no share of the correction, so the ball covers the whole distance itself.
// Moving the wall's node must also carry its body along.
TEST_F(PhysicsWorldTest, AStaticBodyPushesWithoutBeingMovedAndFollowsItsNode) {
    Node* wall = addBall({100, 100});
    wall->getPhysicsBody()->setDynamic(false);
    Node* ball = addBall({120, 100});
    frames(60);
    EXPECT_EQ(wall->getPosition(), Point2(100, 100));
    // 100 + 40 - 0.25 = 139.75.
    EXPECT_NEAR(ball->getPosition().x, 100 + 2 * kRadius - kSlop, 0.05f);

    // Moved past the ball's centre, so the ball now goes the other way.
    wall->setPosition(150, 100);
    // The ball rests at 139.75, now left of the wall's centre at 150, so it is pushed left to 150
    // - 40 + 0.25 = 110.25.
    frames(60);
    EXPECT_EQ(wall->getPosition(), Point2(150, 100));
    EXPECT_NEAR(ball->getPosition().x, 150 - 2 * kRadius + kSlop, 0.05f);
}

// Checks that pushes translate a body without rotating it. The pusher sits straight above the
// right end, so the contact direction is vertical and x must stay exactly 100.
TEST_F(PhysicsWorldTest, AnOffCentrePushMovesTheBodyWithoutTurningIt) {
    // A dumbbell, pushed down at its right end only.
    Node* dumbbell = addBall({100, 100}, 10.0f);
    // Drops the circle that createCircle made at the node's centre; only the two ends at -40 and
    // +40 remain.
    dumbbell->getPhysicsBody()->removeAllShapes();
    dumbbell->getPhysicsBody()->addCircleShape(10.0f, {-40, 0});
    dumbbell->getPhysicsBody()->addCircleShape(10.0f, {40, 0});
    Node* pusher = addBall({140, 120}, 15.0f);
    pusher->getPhysicsBody()->setDynamic(false);
    frames(120);
    // Were it free to turn, part of the push would go into turning, and the right
    // end would no longer sit 40 units from the node.
    EXPECT_EQ(dumbbell->getPosition().x, 100.0f);
    // The right end at y 100 and the pusher at y 120 overlap by 5. They rest 10 + 15 - 0.25 =
    // 24.75 apart, which puts the dumbbell at y 95.25.
    EXPECT_NEAR(dumbbell->getPosition().y, 120.0f - (10.0f + 15.0f - kSlop), 0.05f);
}

// ---- enabling -------------------------------------------------------------------

TEST_F(PhysicsWorldTest, ADisabledBodyIsIgnoredUntilReEnabledWhereItsNodeNowIs) {
    Node* a = addBall({100, 100});
    Node* b = addBall({300, 100});
    b->getPhysicsBody()->setEnabled(false);
    // One step with the body disabled before its node moves, so the later position is one the
    // world first has to pick up on re-enabling.
    frames(1);
    b->setPosition(110, 100);  // moved by the game while disabled
    frames(30);
    EXPECT_EQ(a->getPosition(), Point2(100, 100));
    EXPECT_EQ(b->getPosition(), Point2(110, 100));
    // Disabling takes a body out of the collisions but not out of the world, so it still counts.
    EXPECT_EQ(world->getBodyCount(), 2u);

    // The pair now overlaps by 30 from centres 100 and 110, the node's current place and not the
    // 300 where the body was disabled.
    b->getPhysicsBody()->setEnabled(true);
    frames(60);
    EXPECT_NEAR(distance(a, b), 2 * kRadius - kSlop, 0.05f);
    // Equal bodies share the push equally, so the sum of their x stays at 100 + 110 = 210 while
    // they separate.
    EXPECT_NEAR(a->getPosition().x + b->getPosition().x, 210.0f, 1e-3f);
}

// ---- position and velocity ------------------------------------------------------

TEST_F(PhysicsWorldTest, AGameWriteTeleportsTheBodyAndTheNodeTakesItsPositionAfterTheStep) {
    Node* mover = addBall({100, 100});
    Node* target = addBall({400, 100});
    frames(1);
    EXPECT_FLOAT_EQ(mover->getPosition().x, 100.0f);

    // Dropped right next to the target: a push between the two, not a sweep across the gap.
    mover->setPosition(370, 100);
    // The balls are 30 apart and overlap by 10. A single frame is enough to see the direction of
    // both pushes: mover back to the left, target on to the right.
    frames(1);
    EXPECT_LT(mover->getPosition().x, 370.0f);
    EXPECT_GT(target->getPosition().x, 400.0f);
    // The pushes are equal and opposite, so the sum stays 370 + 400 = 770. Any movement left over
    // from the jump of 270 units would upset it.
    EXPECT_NEAR(mover->getPosition().x + target->getPosition().x, 770.0f, 1e-3f);
}

// The limits hold the node's centre, not its rim: a ball of radius 20 may sit with its centre on x
// 0.
TEST_F(PhysicsWorldTest, APushPastTheLimitsLeavesTheNodeOnTheEdgeEveryStep) {
    // Overlapping balls on the left edge of a 0..500 square: the push would
    // carry the left one's centre out of it.
    Node* held = addBall({2, 100});
    Node* pusher = addBall({20, 100});
    // Static, so it keeps pushing at full strength. Unlimited, the held ball would end at 20 -
    // 39.75 = -19.75.
    pusher->getPhysicsBody()->setDynamic(false);
    held->getPhysicsBody()->setPositionLimits({0, 0, 500, 500});
    // The same pair without limits, 200 units higher so that the two pairs never touch. It shows
    // that the push itself does lead past the edge.
    Node* free = addBall({2, 300});
    Node* freePusher = addBall({20, 300});
    freePusher->getPhysicsBody()->setDynamic(false);
    for (int frame = 0; frame < 30; ++frame) {
        frames(1);
        // After every step, before any game code could put it back.
        EXPECT_EQ(held->getPosition(), Point2(0, 100)) << frame;
    }
    // Without limits the same push goes past the edge.
    EXPECT_LT(free->getPosition().x, -5.0f);
    // Pushed away from the edge it moves on freely, and without limits again
    // it follows the push.
    pusher->setPosition(-10, 100);
    // The pusher is now left of the held ball, which goes to -10 + 40 - 0.25 = 29.75, well inside
    // the limits.
    frames(60);
    EXPECT_NEAR(held->getPosition().x, -10 + 2 * kRadius - kSlop, 0.05f);
    held->getPhysicsBody()->clearPositionLimits();
    // At 30 the pusher is just right of the ball at 29.75, so the push goes left to 30 - 40 + 0.25
    // = -9.75. That lies outside the old limits and proves they are gone.
    pusher->setPosition(30, 100);
    frames(60);
    EXPECT_NEAR(held->getPosition().x, 30 - 2 * kRadius + kSlop, 0.05f);
}

TEST_F(PhysicsWorldTest, AVelocityMovesTheNodeEveryStep) {
    Node* ball = addBall({100, 100});
    // Velocity is in units per second at 60 steps per second: 30 steps are half a second, so the
    // ball moves by (60, -30) to (160, 70). The unchanged velocity afterwards shows that nothing
    // damps it.
    ball->getPhysicsBody()->setVelocity({120, -60});
    frames(30);
    EXPECT_NEAR(ball->getPosition().x, 160.0f, 1e-2f);
    EXPECT_NEAR(ball->getPosition().y, 70.0f, 1e-2f);
    EXPECT_EQ(ball->getPhysicsBody()->getVelocity(), Point2(120, -60));
}

// The position correction must move the runner aside without feeding back into the velocity that
// the game gave it.
TEST_F(PhysicsWorldTest, PushesDoNotChangeTheVelocityTheGameSet) {
    Node* runner = addBall({100, 100});
    Node* blocker = addBall({130, 100});
    blocker->getPhysicsBody()->setDynamic(false);
    runner->getPhysicsBody()->setVelocity({0, 60});
    // A second at 60 units per second carries the runner about 60 units up, beyond the 40 at which
    // the two circles touch, so the following frames are free of contact.
    frames(60);
    // Deflected along the blocker, yet on its own course at its own speed once past it.
    EXPECT_EQ(runner->getPhysicsBody()->getVelocity(), Point2(0, 60));
    // How far the runner was deflected is not predicted; its position here is only the reference
    // for the next 60 frames, in which it must move straight up by 60.
    const Point2 past = runner->getPosition();
    frames(60);
    EXPECT_NEAR(runner->getPosition().x, past.x, 1e-3f);
    EXPECT_NEAR(runner->getPosition().y, past.y + 60.0f, 1e-2f);
}

struct GravityCase {
    const char* what;
    // Empty means that setGravity isn't called at all, so the case sees the world's default and
    // not a zero written by the test.
    std::optional<Point2> gravity;
    bool bodyGravity;
    Point2 expectedMove;  // over 60 steps
};

void PrintTo(const GravityCase& c, std::ostream* os) { *os << c.what; }

class PhysicsGravityTest : public PhysicsWorldTest, public ::testing::WithParamInterface<GravityCase> {};

// Each step moves a body by g / 60 / 60, and the velocity gained is put back. For g = -600 that is
// -1/6 per step and -10 over 60 steps; if velocity built up, the fall would be about 305.
TEST_P(PhysicsGravityTest, GravityMovesBodiesByGTimesDtSquaredPerStep) {
    const GravityCase& c = GetParam();
    if (c.gravity) world->setGravity(*c.gravity);
    Node* ball = addBall({100, 100});
    ball->getPhysicsBody()->setGravityEnabled(c.bodyGravity);
    frames(60);
    EXPECT_NEAR(ball->getPosition().x, 100.0f + c.expectedMove.x, 1e-2f) << c.what;
    EXPECT_NEAR(ball->getPosition().y, 100.0f + c.expectedMove.y, 1e-2f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsGravityTest,
                         ::testing::Values(GravityCase{"default gravity is none", std::nullopt, true, {0, 0}},
                                           GravityCase{"set gravity, put back with the velocity each step",
                                                       Point2(0, -600),
                                                       true,
                                                       {0, -600.0f / 60 / 60 * 60}},
                                           GravityCase{
                                               "a body with gravity off", Point2(0, -600), false, {0, 0}}));

// ---- shapes ---------------------------------------------------------------------

struct Circle {
    float radius;
    // Relative to the node's position: an offset of (40, 0) on the node at x 100 puts the circle
    // at x 140.
    Point2 offset;
};

struct ShapeCase {
    const char* what;
    std::vector<Circle> rebuilt;
    // Whether the other ball, at x 160 with radius 20, ends up further right.
    bool pushes;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class PhysicsShapeTest : public PhysicsWorldTest, public ::testing::WithParamInterface<ShapeCase> {};

// Changes the shapes of a body that has already been stepped, so the new circles must reach the
// running simulation and the old one must be gone.
TEST_P(PhysicsShapeTest, RebuiltShapesAreWhatCollides) {
    const ShapeCase& c = GetParam();
    Node* body = addBall({100, 100}, 10.0f);
    Node* other = addBall({160, 100});
    frames(1);
    // With radii 10 and 20 at 60 apart there is a gap of 30, so any later movement comes from the
    // rebuilt shapes.
    ASSERT_EQ(other->getPosition(), Point2(160, 100));

    body->getPhysicsBody()->removeAllShapes();
    for (const Circle& circle : c.rebuilt)
        body->getPhysicsBody()->addCircleShape(circle.radius, circle.offset);
    EXPECT_EQ(body->getPhysicsBody()->getShapeCount(), c.rebuilt.size()) << c.what;
    frames(30);
    EXPECT_EQ(other->getPosition().x > 160.0f, c.pushes) << c.what;
}

// Radius 50 + 20 exceeds the distance of 60, so it pushes. A small circle offset by 40 is only 20
// from the other centre, less than 10 + 20, and pushes too; offset by -40 it is 100 away. A body
// with no shapes touches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsShapeTest,
    ::testing::Values(ShapeCase{"no shape at all", {}, false},
                      ShapeCase{"a small circle again", {{10, {}}}, false},
                      ShapeCase{"a larger circle", {{50, {}}}, true},
                      ShapeCase{"an offset circle reaching the other body", {{10, {}}, {10, {40, 0}}}, true},
                      ShapeCase{
                          "an offset circle reaching away from it", {{10, {}}, {10, {-40, 0}}}, false}));

// ---- joining and leaving --------------------------------------------------------

TEST_F(PhysicsWorldTest, BodiesJoinWhenTheirNodesEnterAndLeaveWhenTheyExit) {
    // Held by RefPtr because these nodes spend part of the test without a parent to keep them
    // alive.
    RefPtr<Node> group = Node::create();
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    a->setPhysicsBody(PhysicsBody::createCircle(kRadius));
    b->setPhysicsBody(PhysicsBody::createCircle(kRadius));
    group->addChild(a);
    group->addChild(b);
    // The nodes have a parent, but that group isn't in the running scene yet, and only entering it
    // makes the bodies join.
    EXPECT_EQ(world->getBodyCount(), 0u);
    EXPECT_EQ(a->getPhysicsBody()->getWorld(), nullptr);

    arena->addChild(group);
    EXPECT_EQ(world->getBodyCount(), 2u);
    EXPECT_EQ(a->getPhysicsBody()->getWorld(), world);
    EXPECT_EQ(a->getPhysicsBody()->getNode(), a.get());

    a->removeFromParent();
    EXPECT_EQ(world->getBodyCount(), 1u);
    EXPECT_EQ(a->getPhysicsBody()->getWorld(), nullptr);
    // Leaving the scene takes the child's body out of the world even though the group is removed
    // without cleanup and b stays its child.
    group->removeFromParentAndCleanup(false);
    EXPECT_EQ(world->getBodyCount(), 0u);
    frames(2);

    // The group brings b back and a comes back directly under the arena. Two bodies show that each
    // joined once.
    arena->addChild(group);
    arena->addChild(a);
    EXPECT_EQ(world->getBodyCount(), 2u);
    frames(2);
    EXPECT_EQ(world->getBodyCount(), 2u);
}

TEST_F(PhysicsWorldTest, SettingReplacingAndDroppingABodyOnARunningNode) {
    Node* node = addBall({100, 100});
    // Keeps the replaced body alive, so that its world and node can still be asked for after the
    // node lets go of it.
    RefPtr<PhysicsBody> first = node->getPhysicsBody();
    EXPECT_EQ(world->getBodyCount(), 1u);

    RefPtr<PhysicsBody> second = PhysicsBody::createCircle(kRadius);
    node->setPhysicsBody(second);
    // Still 1: the old body leaves as the new one joins.
    EXPECT_EQ(world->getBodyCount(), 1u);
    EXPECT_EQ(first->getWorld(), nullptr);
    EXPECT_EQ(first->getNode(), nullptr);
    EXPECT_EQ(second->getWorld(), world);

    // A body set on another node moves there.
    Node* other = addBall({300, 100});
    other->setPhysicsBody(second);
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    EXPECT_EQ(second->getNode(), other);
    // There were two bodies, the second one on `node` and the other ball's own. The latter is
    // replaced and the former moves over, which leaves one.
    EXPECT_EQ(world->getBodyCount(), 1u);

    other->setPhysicsBody(nullptr);
    EXPECT_EQ(world->getBodyCount(), 0u);
    EXPECT_EQ(second->getWorld(), nullptr);
    frames(2);
}

TEST_F(PhysicsWorldTest, OnlyAScenesOwnPhysicsWorldTakesBodies) {
    eng::Scene* plain = eng::Scene::create();
    EXPECT_EQ(plain->getPhysicsWorld(), nullptr);
    director()->replaceScene(plain);
    // Gives the scene switch a frame to take place, so that the ball enters a scene that is
    // already running.
    frames(1);
    Node* ball = Node::create();
    ball->setPhysicsBody(PhysicsBody::createCircle(kRadius));
    plain->addChild(ball);
    EXPECT_EQ(ball->getPhysicsBody()->getWorld(), nullptr);
    frames(2);
}

TEST_F(PhysicsWorldTest, DroppingTheWorldLeavesItsBodiesWithoutOne) {
    // The reference keeps the node usable after removeFromParent below, where its body is dropped
    // with no world left to leave.
    RefPtr<Node> a = addBall({100, 100});
    addBall({110, 100});
    frames(1);
    director()->getRunningScene()->setPhysics(nullptr);
    EXPECT_EQ(a->getPhysicsBody()->getWorld(), nullptr);
    frames(2);
    a->removeFromParent();
    a->setPhysicsBody(nullptr);
}

// ---- removal at awkward times ---------------------------------------------------

TEST_F(PhysicsWorldTest, NodesRemovedDuringTheFramesUpdateAreGoneBeforeTheStep) {
    Node* stays = addBall({100, 100});
    // The probe writes "~leaves" to the log when it is destroyed, which tells actual destruction
    // from mere removal.
    Node* leaves = scenetest::ProbeNode::create("leaves", &log);
    leaves->setPosition(110, 100);
    leaves->setPhysicsBody(PhysicsBody::createCircle(kRadius));
    arena->addChild(leaves);
    frames(3);
    const Point2 pushed = stays->getPosition();
    // Makes sure the two balls really interacted first; otherwise the unchanged position checked
    // later would prove nothing.
    ASSERT_NE(pushed, Point2(100, 100));

    // Also one that joined in the same frame and never made it into a step.
    arena->scheduleOnce(
        [&](float) {
            // Overlaps the ball that stays, so if its body reached a step it would push that ball.
            Node* late = addBall({90, 100});
            leaves->removeFromParent();
            late->removeFromParent();
        },
        0.0f, "remove");
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"~leaves"}));
    EXPECT_EQ(world->getBodyCount(), 1u);
    // The scheduled removal runs in the frame's update, ahead of the physics step, so this frame's
    // step must already see one body alone.
    EXPECT_EQ(stays->getPosition(), pushed);
    frames(10);
    EXPECT_EQ(stays->getPosition(), pushed);
}

struct LockedCase {
    const char* what;
    // What the contact callback does, once; `spare` is a ball elsewhere on the arena.
    std::function<void(PhysicsBody* a, PhysicsBody* b, Node* spare)> action;
    // Each case starts with three bodies: a, b and the spare.
    std::size_t bodiesAfter;
    // Whether b is left alone after that first step; none when the action removed b.
    std::optional<bool> bStill;
};

void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.what; }

class PhysicsLockedTest : public PhysicsWorldTest, public ::testing::WithParamInterface<LockedCase> {};

// Runs one action from within the contact callback, while the world is locked, then checks the
// state after that step and again 60 frames later.
TEST_P(PhysicsLockedTest, ChangesFromInsideTheStepAreSafeAndTakeEffectAfterIt) {
    const LockedCase& c = GetParam();
    Node* spare = addBall({400, 400});
    Node* a = addBall({100, 100});
    Node* b = addBall({130, 100});
    PhysicsBody* bodyA = a->getPhysicsBody();
    PhysicsBody* bodyB = b->getPhysicsBody();
    // Set on one body only, which is enough for the pair to be reported.
    bodyA->setContactTestBitmask(-1);
    int calls = 0;
    bool lockedInCallback = false;
    // Box2D picks the order of the pair; the action wants to know which is which.
    world->setContactBeginCallback([&](PhysicsBody*, PhysicsBody*) {
        // Later calls are counted but don't repeat the action, so the check for exactly one call
        // can still notice them.
        if (++calls > 1) return;
        lockedInCallback = world->isLocked();
        c.action(bodyA, bodyB, spare);
    });
    frames(1);
    EXPECT_EQ(calls, 1) << c.what;
    EXPECT_TRUE(lockedInCallback) << c.what;
    EXPECT_FALSE(world->isLocked()) << c.what;
    EXPECT_EQ(world->getBodyCount(), c.bodiesAfter) << c.what;

    // The callback captures this test's locals by reference, so it is taken off before they go out
    // of scope.
    world->setContactBeginCallback(nullptr);
    // Taken after the first step, which may itself have moved b. When the action removed b, the
    // node may be gone and must not be read.
    const Point2 bAfterStep = c.bStill ? b->getPosition() : Point2();
    frames(60);
    EXPECT_EQ(world->getBodyCount(), c.bodiesAfter) << c.what;
    if (c.bStill) {
        EXPECT_EQ(b->getPosition() == bAfterStep, *c.bStill) << c.what;
    }
}

// The counts start from 3. Disabling a body, dropping its shapes, regrouping or moving it keeps it
// in the world; the new ball makes 4. Giving a's body to the spare replaces the spare's own and
// leaves 2. Only the new ball, placed on a, adds to the push on b, so that is the one case where b
// moves on.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLockedTest,
    ::testing::Values(
        LockedCase{"remove and destroy both nodes",
                   [](PhysicsBody* a, PhysicsBody* b, Node*) {
                       a->getNode()->removeFromParent();
                       b->getNode()->removeFromParent();
                   },
                   1, std::nullopt},
        LockedCase{"remove one and destroy the spare",
                   [](PhysicsBody* a, PhysicsBody*, Node* spare) {
                       a->getNode()->removeFromParent();
                       spare->removeFromParent();
                   },
                   1, true},
        LockedCase{"add a new ball on top of one",
                   [](PhysicsBody* a, PhysicsBody*, Node* spare) {
                       Node* ball = Node::create();
                       ball->setPosition(a->getNode()->getPosition());
                       ball->setPhysicsBody(PhysicsBody::createCircle(kRadius));
                       // The spare's parent is the arena, which the action has no other way to
                       // reach.
                       spare->getParent()->addChild(ball);
                   },
                   4, false},
        LockedCase{"disable one", [](PhysicsBody* a, PhysicsBody*, Node*) { a->setEnabled(false); }, 3, true},
        LockedCase{"drop one's shapes", [](PhysicsBody* a, PhysicsBody*, Node*) { a->removeAllShapes(); }, 3,
                   true},
        LockedCase{"put both in one negative group",
                   [](PhysicsBody* a, PhysicsBody* b, Node*) {
                       // Both bodies need the same negative group; with only one changed, the
                       // default masks would still let them collide.
                       a->setGroup(-1);
                       b->setGroup(-1);
                   },
                   3, true},
        LockedCase{"move one far away",
                   [](PhysicsBody* a, PhysicsBody*, Node* spare) {
                       a->getNode()->setPosition(spare->getPosition() + Point2(300, 0));
                   },
                   3, true},
        LockedCase{"give one's body to the spare",
                   [](PhysicsBody* a, PhysicsBody*, Node* spare) { spare->setPhysicsBody(a); }, 2, true}));

// ---- contact reports ------------------------------------------------------------

struct ContactCase {
    const char* what;
    int categoryA;
    int testA;
    int categoryB;
    int testB;
    int group;  // both bodies
    int expectedCalls;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.what; }

class PhysicsContactTest : public PhysicsWorldTest, public ::testing::WithParamInterface<ContactCase> {};

// Collision masks stay at their defaults, so apart from the grouped case the pair does collide,
// and the contact-test bits alone decide about the report.
TEST_P(PhysicsContactTest, BeginningContactsAreReportedWhenEitherSideTestsForTheOther) {
    const ContactCase& c = GetParam();
    Node* a = addBall({100, 100});
    Node* b = addBall({130, 100});
    for (auto [node, category, test] :
         {std::tuple{a, c.categoryA, c.testA}, std::tuple{b, c.categoryB, c.testB}}) {
        node->getPhysicsBody()->setCategoryBitmask(category);
        node->getPhysicsBody()->setContactTestBitmask(test);
        node->getPhysicsBody()->setGroup(c.group);
    }
    std::vector<std::pair<PhysicsBody*, PhysicsBody*>> reports;
    world->setContactBeginCallback([&](PhysicsBody* x, PhysicsBody* y) { reports.emplace_back(x, y); });
    frames(60);
    // One report over 60 frames, not one per frame: the slop keeps the settled balls overlapping
    // by 0.25, so the contact neither ends nor begins again.
    ASSERT_EQ(static_cast<int>(reports.size()), c.expectedCalls) << c.what;
    for (auto [x, y] : reports) {
        EXPECT_TRUE((x == a->getPhysicsBody() && y == b->getPhysicsBody()) ||
                    (x == b->getPhysicsBody() && y == a->getPhysicsBody()))
            << c.what;
    }
}

// One matching side is enough: a's test bits 0x2 meet b's category 0x2 although b tests for
// nothing. Bits 0x4 match neither category. In the last case all bits match, yet the shared
// negative group prevents the collision and with it the report.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsContactTest,
    ::testing::Values(ContactCase{"no contact-test bits", -1, 0, -1, 0, 0, 0},
                      ContactCase{"a tests for b's category", 0x1, 0x2, 0x2, 0, 0, 1},
                      ContactCase{"b tests for a's category", 0x1, 0, 0x2, 0x1, 0, 1},
                      ContactCase{"tests for a category the other lacks", 0x1, 0x4, 0x2, 0x4, 0, 0},
                      ContactCase{"bodies that do not collide are not reported", -1, -1, -1, -1, -2, 0}));

// ---- determinism ----------------------------------------------------------------

// A crowd of bodies in several groups, moved, pushed, changed and removed; the
// final positions as bit patterns.
std::vector<std::uint32_t> runCrowd(Node* arena) {
    std::vector<Node*> balls;
    // Six columns 7.3 apart and four rows 5.1 apart, with radii from 16 to 52, so the crowd starts
    // deeply overlapped and has many contacts at once.
    for (int i = 0; i < 24; ++i) {
        Node* node = Node::create();
        node->setPosition(200.0f + 7.3f * static_cast<float>(i % 6),
                          300.0f + 5.1f * static_cast<float>(i / 6));
        node->setPhysicsBody(PhysicsBody::createCircle(16.0f + static_cast<float>(i % 5) * 9.0f));
        node->getPhysicsBody()->setGroup(1 + i % 3);
        // With an empty mask only the shared positive group lets bodies collide, so the crowd
        // forms three sets of eight that pass through one another.
        node->getPhysicsBody()->setCollisionBitmask(0);
        node->getPhysicsBody()->setVelocity({static_cast<float>(i % 4) * 20.0f - 30.0f, 0});
        arena->addChild(node);
        balls.push_back(node);
    }
    eng::HeadlessLoop::run(90, [&](std::uint64_t frame) {
        // A game write in every frame, which works against the pushes and exercises the path from
        // node to body.
        balls[0]->setPosition(balls[0]->getPosition() + Point2(1.5f, 0.25f));
        if (frame == 20) balls[5]->getPhysicsBody()->setEnabled(false);
        if (frame == 40) balls[5]->getPhysicsBody()->setEnabled(true);
        if (frame == 50) balls[7]->getPhysicsBody()->addCircleShape(12.0f, {20, 0});
        if (frame == 60) {
            balls[9]->removeFromParent();
            // The arena held the node, so the pointer must leave the list before positions are
            // read below. Erasing index 9 doesn't shift the balls 0, 5 and 7 used above.
            balls.erase(balls.begin() + 9);
        }
    });
    std::vector<std::uint32_t> bits;
    for (const Node* ball : balls) {
        // Bit patterns are stricter than comparing floats, for which 0.0 and -0.0 are equal. Each
        // ball adds x then y, so index 2 is the x of ball 1.
        bits.push_back(std::bit_cast<std::uint32_t>(ball->getPosition().x));
        bits.push_back(std::bit_cast<std::uint32_t>(ball->getPosition().y));
    }
    return bits;
}

TEST_F(PhysicsWorldTest, TheSameSetupGivesBitIdenticalPositions) {
    const std::vector<std::uint32_t> first = runCrowd(arena);
    // Replaces the scene, arena and world, so the second crowd starts from nothing instead of
    // among the first one's bodies.
    SetUp();
    const std::vector<std::uint32_t> second = runCrowd(arena);
    EXPECT_EQ(first, second);
    // And the crowd really was pushed around.
    EXPECT_NE(first[2], std::bit_cast<std::uint32_t>(207.3f));
}

}  // namespace
