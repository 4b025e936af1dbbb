/*
 * Pins down a fresh body's defaults, which circle radii yield a shape, and how a node holds its
 * body. The radius cases run one parameterized test, once per row. The ownership test watches the
 * reference count and the body's back pointer together, because attaching, detaching and
 * destroying the node must change both.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/SceneTestSupport.h"

using eng::Node;
using eng::PhysicsBody;
using eng::Point2;
using eng::RefPtr;

namespace {

class PhysicsBodyTest : public scenetest::DirectorFixture {};

// What the game relies on without setting anything.
TEST_F(PhysicsBodyTest, ANewBodyIsDynamicEnabledAndCollidesWithEverything) {
    RefPtr<PhysicsBody> body = PhysicsBody::create();
    EXPECT_EQ(body->getShapeCount(), 0u);
    EXPECT_TRUE(body->isEnabled());
    EXPECT_TRUE(body->isDynamic());
    EXPECT_TRUE(body->isGravityEnabled());
    EXPECT_EQ(body->getCategoryBitmask(), -1);
    EXPECT_EQ(body->getCollisionBitmask(), -1);
    EXPECT_EQ(body->getContactTestBitmask(), 0);
    EXPECT_EQ(body->getGroup(), 0);
    EXPECT_EQ(body->getVelocity(), Point2());
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_EQ(body->getWorld(), nullptr);
}

struct RadiusCase {
    const char* what;
    float radius;
    std::size_t shapes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RadiusCase& c, std::ostream* os) { *os << c.what; }

class PhysicsBodyRadiusTest : public PhysicsBodyTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(PhysicsBodyRadiusTest, OnlyCirclesWithAPositiveFiniteRadiusAreAdded) {
    const RadiusCase& c = GetParam();
    // A refused radius still yields a body, just one without shapes. NaN needs its own row because
    // ordered comparisons with it are false, so a plain "radius <= 0" check would let it through.
    RefPtr<PhysicsBody> body = PhysicsBody::createCircle(c.radius, {3, 4});
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getShapeCount(), c.shapes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBodyRadiusTest,
    ::testing::Values(RadiusCase{"positive", 16.0f, 1}, RadiusCase{"tiny", 0.01f, 1},
                      RadiusCase{"zero", 0.0f, 0}, RadiusCase{"negative", -5.0f, 0},
                      RadiusCase{"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
                      RadiusCase{"infinite", std::numeric_limits<float>::infinity(), 0}));

TEST_F(PhysicsBodyTest, ANodeRetainsItsBodyUntilItDropsItOrDies) {
    RefPtr<PhysicsBody> body = PhysicsBody::createCircle(10.0f);
    const unsigned unattached = body->referenceCount();
    {
        RefPtr<Node> node = Node::create();
        node->setPhysicsBody(body);
        EXPECT_EQ(body->referenceCount(), unattached + 1);
        EXPECT_EQ(body->getNode(), node.get());
        EXPECT_EQ(node->getPhysicsBody(), body.get());
        node->setPhysicsBody(body);  // again: no second reference
        EXPECT_EQ(body->referenceCount(), unattached + 1);
        node->setPhysicsBody(nullptr);
        EXPECT_EQ(body->referenceCount(), unattached);
        EXPECT_EQ(body->getNode(), nullptr);
        node->setPhysicsBody(body);
        // Draining drops pending autorelease references, so leaving the scope really destroys the
        // node, and the count of 1 below is the local RefPtr alone.
        eng::AutoreleasePool::instance().drain();
    }
    EXPECT_EQ(body->referenceCount(), 1u);
    EXPECT_EQ(body->getNode(), nullptr);
}

}  // namespace
