#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace eng {

class PhysicsWorld;

/// What a scene asks of a physics world: one step per frame, after the
/// scheduler and the actions. The physics room implements it.
class ScenePhysics {
public:
    virtual ~ScenePhysics() = default;
    virtual void step(float dt) = 0;
};

/// The root of what the director shows. Its content size is the visible size
/// at creation; anchor (0, 0) at the origin, so scene space is design space.
class Scene : public Node {
public:
    static Scene* create();
    /// A scene with a `PhysicsWorld`: bodies of nodes running in it simulate there.
    static Scene* createWithPhysics();

    /// Takes ownership of the scene's physics world (or drops it with null).
    /// Bodies of nodes already running here join a new world only when they next enter.
    void setPhysics(std::unique_ptr<ScenePhysics> physics);
    [[nodiscard]] ScenePhysics* getPhysics() const { return m_physics.get(); }
    /// The physics world when the scene's physics is one; null otherwise.
    [[nodiscard]] PhysicsWorld* getPhysicsWorld() const { return m_physicsWorld; }
    /// Steps the physics world, if there is one.
    virtual void stepPhysics(float dt);

    bool init();

    Scene() = default;
    ~Scene() override;

private:
    std::unique_ptr<ScenePhysics> m_physics;
    PhysicsWorld* m_physicsWorld = nullptr;
};

}  // namespace eng
