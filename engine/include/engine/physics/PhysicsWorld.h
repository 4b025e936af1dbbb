#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/scene/Scene.h"

namespace eng {

class PhysicsBody;

/// The physics world of a scene (`Scene::createWithPhysics`), on Box2D. The
/// director steps it once per frame, after the scheduler and the actions.
///
/// Space: bodies simulate in the local space of their nodes' parent, which all
/// bodies of one world are meant to share; that parent's scale and rotation do
/// not enter the simulation. Before each step a body whose node position was
/// written by the game is moved there (a teleport, not a push); after the step
/// every enabled dynamic body's node takes the body's position, held to the
/// body's position limits where it has them.
///
/// Scale: Box2D is tuned for objects of 0.1 to 10 metres, so the world runs at
/// `kUnitsPerMetre` (50) world units per metre: circles of radius 16 to 500
/// units are 0.32 to 10 metres. That fixes Box2D's own limits in world units:
///  - overlaps are resolved by the position solver only (velocities are put back
///    every step, see `PhysicsBody::setVelocity`). Each of its iterations removes
///    a fifth of a contact's overlap, at most 10 units (0.2 m), shared between
///    the two bodies by mass; it stops iterating once every overlap is under
///    0.75 units. A deep overlap therefore shrinks by about half per step, by no
///    more than 30 units, and settles at 0.25 units (Box2D's slop, which keeps the
///    contact from flickering). Bodies never fly apart, they stop once separated.
///    Two circles whose centres coincide exactly give Box2D no direction to push
///    in and stay together: place bodies apart by any amount.
///  - a body moves at most 100 units (2 m) per step: 6000 units per second at 60 Hz.
/// Each step runs `kVelocityIterations` (8) velocity and `kPositionIterations` (3)
/// position iterations, Box2D's recommended counts, and uses the dt it is given.
///
/// Bodies never sleep, so a teleported body always meets what it lands on.
///
/// Lock-and-defer: while Box2D steps, the world is locked (`isLocked`). Anything
/// done meanwhile (from the contact-begin callback) is safe: removing or
/// destroying nodes, adding bodies, changing shapes, filters or states. Box2D
/// bodies that leave are destroyed after the step; every other change is applied
/// at the start of the next step. Do not drop the world itself from inside its step.
///
/// Deterministic: the same bodies, changes and steps in the same order give the
/// same positions, bit for bit.
class PhysicsWorld : public ScenePhysics {
public:
    static constexpr float kUnitsPerMetre = 50.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    /// Called during the step (the world is locked) when two bodies start
    /// touching that collide with each other and where one's category shares a
    /// bit with the other's contact-test mask; once per touching pair of circles.
    /// Both bodies stay alive until the callback returns, whatever it removes.
    using ContactBeginCallback = std::function<void(PhysicsBody* a, PhysicsBody* b)>;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World units per second squared; default (0, 0). Velocities are put back
    /// after every step, so gravity moves a body by g * dt * dt per step rather
    /// than accelerating it.
    void setGravity(Point2 gravity);
    [[nodiscard]] Point2 getGravity() const { return m_gravity; }

    /// Stepping again from inside a step (the contact callback) is a caller's
    /// fault (`misused`) and does nothing.
    void step(float dt) override;
    /// True while Box2D steps.
    [[nodiscard]] bool isLocked() const;
    /// Bodies in the world, enabled or not.
    [[nodiscard]] std::size_t getBodyCount() const;

    /// Null stops the reports. Set from inside the step, it takes over after it.
    void setContactBeginCallback(ContactBeginCallback callback);

private:
    friend class PhysicsBody;

    struct Impl;

    // Called by the bodies.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void queueChanges(PhysicsBody* body, unsigned changes);

    void applyPendingChanges();
    void applyChanges(PhysicsBody* body, unsigned changes);
    void createNativeBody(PhysicsBody* body);
    void buildFixtures(PhysicsBody* body);
    void applyFilter(PhysicsBody* body);
    void applyState(PhysicsBody* body);
    void activate(std::size_t slot);
    void deactivate(std::size_t slot);
    void swapSlots(std::size_t a, std::size_t b);

    std::unique_ptr<Impl> m_impl;
    Point2 m_gravity;
};

}  // namespace eng
