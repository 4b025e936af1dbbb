#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;
class PhysicsWorld;

/// A dynamic body with circle shapes, attached to one node.
///
/// A node retains its body (`Node::setPhysicsBody`). The body takes part in the
/// physics world of a scene made with `Scene::createWithPhysics` while its node
/// runs in that scene: it joins when the node enters (or when it is set on a node
/// that already runs there) and leaves when the node exits, is destroyed, or
/// drops the body.
///
/// Space: the body simulates in the local space of its node's parent, so its
/// position is the node's position and circle offsets are in the same units.
/// All bodies of one world are meant to share one parent; the parent's scale
/// and rotation do not enter the simulation. Nor do the node's own scale and
/// rotation: circles keep the radius and offset they were given, the body never
/// turns, and the node's rotation is left alone.
///
/// Changes made here reach the simulation at the start of the next step, in the
/// order they were made; so do changes made from inside a step.
///
/// Every circle has density 1, friction 0 (pushing apart is then purely along
/// the line between centres, with no sideways drag) and restitution 0.
class PhysicsBody : public Ref {
public:
    /// Dynamic, enabled, gravity on, no shape.
    static PhysicsBody* create();
    /// As `create`, with one circle shape.
    static PhysicsBody* createCircle(float radius, Point2 offset = {});

    /// A circle of `radius` centred at `offset` from the node's position.
    /// Ignored unless the radius is finite and greater than zero.
    void addCircleShape(float radius, Point2 offset = {});
    void removeAllShapes();
    [[nodiscard]] std::size_t getShapeCount() const { return m_shapes.size(); }

    /// A disabled body stays in its world (and in `getBodyCount`) but touches
    /// nothing and is not moved; its node's position still moves it, on enabling.
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    /// A body that is not dynamic is static: it pushes dynamic bodies but is
    /// never moved by the simulation, only by its node.
    void setDynamic(bool dynamic);
    [[nodiscard]] bool isDynamic() const { return m_dynamic; }
    void setGravityEnabled(bool enabled);
    [[nodiscard]] bool isGravityEnabled() const { return m_gravityEnabled; }

    /// Collision filtering follows Box2D's rule. Two bodies with the same
    /// positive group always collide, with the same negative group never;
    /// otherwise they collide when each one's category shares a bit with the
    /// other's collision mask. Only the low 16 bits of the category and
    /// collision masks take part; groups are clamped to [-32768, 32767].
    /// The getters give back what was set. Defaults: category and collision
    /// every bit (-1), group 0.
    void setCategoryBitmask(int mask);
    [[nodiscard]] int getCategoryBitmask() const { return m_categoryBitmask; }
    /// Bodies whose category shares a bit with this mask are reported to the
    /// world's contact-begin callback when they start touching this one.
    /// Default 0: no reports. It does not change what collides.
    void setContactTestBitmask(int mask);
    [[nodiscard]] int getContactTestBitmask() const { return m_contactTestBitmask; }
    void setCollisionBitmask(int mask);
    [[nodiscard]] int getCollisionBitmask() const { return m_collisionBitmask; }
    void setGroup(int group);
    [[nodiscard]] int getGroup() const { return m_group; }

    /// World units per second. The body starts every step at this velocity,
    /// whatever contacts did to it in the last one, so pushes never accumulate.
    /// Default zero: the body moves only when its node is moved or it is pushed.
    void setVelocity(Point2 velocity) { m_velocity = velocity; }
    [[nodiscard]] Point2 getVelocity() const { return m_velocity; }

    /// Where the node may be after a step: a push that carries the body's
    /// position outside this rectangle (in the parent's space, edges included)
    /// leaves the node on the nearest point inside, and the body is moved
    /// there at the start of the next step. Unset by default: no limit.
    void setPositionLimits(const Rect& limits) { m_positionLimits = limits; }
    void clearPositionLimits() { m_positionLimits.reset(); }
    [[nodiscard]] const std::optional<Rect>& getPositionLimits() const { return m_positionLimits; }

    /// Non-owning; null when not attached.
    [[nodiscard]] Node* getNode() const { return m_node; }
    /// Non-owning; null when not in a world.
    [[nodiscard]] PhysicsWorld* getWorld() const { return m_world; }

    bool init() { return true; }
    bool init(float radius, Point2 offset);

    PhysicsBody() = default;
    ~PhysicsBody() override;

private:
    friend class Node;
    friend class PhysicsWorld;

    struct Circle {
        float radius;
        Point2 offset;
    };

    // What the world still has to apply to its Box2D body.
    enum Change : unsigned {
        kShapesChanged = 1u << 0,
        kFilterChanged = 1u << 1,
        kStateChanged = 1u << 2,
        kJoined = 1u << 3,
    };

    // Called by the node.
    void attachToNode(Node* node);
    void detachFromNode();
    void nodeEntered();
    void nodeExited();
    void nodePositionWritten() { m_positionWritten = true; }

    void leaveWorld();
    void changed(unsigned changes);

    Node* m_node = nullptr;
    PhysicsWorld* m_world = nullptr;

    std::vector<Circle> m_shapes;
    Point2 m_velocity;
    std::optional<Rect> m_positionLimits;
    int m_categoryBitmask = -1;
    int m_contactTestBitmask = 0;
    int m_collisionBitmask = -1;
    int m_group = 0;
    bool m_enabled = true;
    bool m_dynamic = true;
    bool m_gravityEnabled = true;
    // Set by a game write of the node's position, cleared once the body has been moved there.
    bool m_positionWritten = false;

    // The world's bookkeeping: where this body sits in its lists, and what is pending.
    std::size_t m_worldSlot = 0;
    std::size_t m_pendingSlot = 0;
    unsigned m_pendingChanges = 0;
};

}  // namespace eng
