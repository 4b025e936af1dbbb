#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

Scene::~Scene() = default;

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Scene::setPhysics(std::unique_ptr<ScenePhysics> physics) { m_physics = std::move(physics); }

void Scene::stepPhysics(float dt) {
    if (m_physics) m_physics->step(dt);
}

}  // namespace eng
