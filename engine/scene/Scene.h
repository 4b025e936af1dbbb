#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace eng {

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

    /// Takes ownership of the scene's physics world (or drops it with null).
    void setPhysics(std::unique_ptr<ScenePhysics> physics);
    [[nodiscard]] ScenePhysics* getPhysics() const { return m_physics.get(); }
    /// Steps the physics world, if there is one.
    virtual void stepPhysics(float dt);

    bool init();

    Scene() = default;
    ~Scene() override;

private:
    std::unique_ptr<ScenePhysics> m_physics;
};

}  // namespace eng
