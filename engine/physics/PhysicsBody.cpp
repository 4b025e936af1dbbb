/*
 * Keeps a body's settings and carries each change to the physics world it has joined. A setter
 * stores the new value first and then queues a flag saying what kind of thing changed; the world
 * reads the current fields when it applies the flag at its next step. The node drives membership:
 * entering a scene finds that scene's world and joins it, while exiting, detaching and destruction
 * all go through the same leave path.
 */
#include "engine/physics/PhysicsBody.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

PhysicsBody* PhysicsBody::create() { return createAutoreleased<PhysicsBody>(); }

PhysicsBody* PhysicsBody::createCircle(float radius, Point2 offset) {
    return createAutoreleased<PhysicsBody>(radius, offset);
}

bool PhysicsBody::init(float radius, Point2 offset) {
    addCircleShape(radius, offset);
    return true;
}

PhysicsBody::~PhysicsBody() {
    // A body in a world is retained by its node, so it normally dies outside
    // any world; leaving here keeps the world from holding a dangling body regardless.
    leaveWorld();
}

// ---- shapes and state ----------------------------------------------------------

void PhysicsBody::addCircleShape(float radius, Point2 offset) {
    // The finite test is needed as well as the comparison, since NaN compares false with zero and
    // would pass it.
    if (!std::isfinite(radius) || radius <= 0.0f) return;
    m_shapes.push_back({radius, offset});
    changed(kShapesChanged);
}

void PhysicsBody::removeAllShapes() {
    if (m_shapes.empty()) return;
    m_shapes.clear();
    changed(kShapesChanged);
}

void PhysicsBody::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    changed(kStateChanged);
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == m_dynamic) return;
    m_dynamic = dynamic;
    changed(kStateChanged);
}

void PhysicsBody::setGravityEnabled(bool enabled) {
    if (enabled == m_gravityEnabled) return;
    m_gravityEnabled = enabled;
    changed(kStateChanged);
}

void PhysicsBody::setCategoryBitmask(int mask) {
    if (mask == m_categoryBitmask) return;
    m_categoryBitmask = mask;
    changed(kFilterChanged);
}

// Only read when a contact begins, so there is nothing to hand to Box2D.
void PhysicsBody::setContactTestBitmask(int mask) { m_contactTestBitmask = mask; }

void PhysicsBody::setCollisionBitmask(int mask) {
    if (mask == m_collisionBitmask) return;
    m_collisionBitmask = mask;
    changed(kFilterChanged);
}

void PhysicsBody::setGroup(int group) {
    if (group == m_group) return;
    m_group = group;
    changed(kFilterChanged);
}

// Outside a world nothing is queued and nothing is lost: the fields keep the settings, and the
// world reads them all when it creates the Box2D body.
void PhysicsBody::changed(unsigned changes) {
    if (m_world != nullptr) m_world->queueChanges(this, changes);
}

// ---- node and world ------------------------------------------------------------

void PhysicsBody::attachToNode(Node* node) { m_node = node; }

// Leaves first, because the world reads the node's position through m_node for as long as the body
// is in its lists.
void PhysicsBody::detachFromNode() {
    leaveWorld();
    m_node = nullptr;
}

// Needs an attached node. The world is looked up from the topmost ancestor, so a tree whose root
// is not a scene, or whose scene has no physics, gives null and the body only leaves its old
// world.
void PhysicsBody::nodeEntered() {
    const Node* root = m_node;
    while (root->getParent() != nullptr) root = root->getParent();
    const auto* scene = dynamic_cast<const Scene*>(root);
    PhysicsWorld* world = scene != nullptr ? scene->getPhysicsWorld() : nullptr;
    // Rejoining the same world would throw away the Box2D body and its contacts for nothing.
    if (world == m_world) return;
    leaveWorld();
    if (world != nullptr) world->addBody(this);
}

void PhysicsBody::nodeExited() { leaveWorld(); }

// removeBody clears m_world, so a repeated call, such as a detach after an exit, does nothing.
void PhysicsBody::leaveWorld() {
    if (m_world == nullptr) return;
    m_world->removeBody(this);
}

}  // namespace eng
