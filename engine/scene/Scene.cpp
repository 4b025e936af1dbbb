/*
 * Gives each scene the director's visible size and forwards physics steps to the world it owns, if
 * any.
 */
#include "engine/scene/Scene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

Scene* Scene::createWithPhysics() {
    Scene* scene = create();
    if (scene != nullptr) scene->setPhysics(std::make_unique<PhysicsWorld>());
    return scene;
}

Scene::~Scene() = default;

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Scene::setPhysics(std::unique_ptr<ScenePhysics> physics) {
    // Cast before the move empties `physics`; null or another implementation of `ScenePhysics`
    // leaves `m_physicsWorld` null.
    m_physicsWorld = dynamic_cast<PhysicsWorld*>(physics.get());
    m_physics = std::move(physics);
}

void Scene::stepPhysics(float dt) {
    if (m_physics) m_physics->step(dt);
}

}  // namespace eng
