#pragma once

#include <gtest/gtest.h>

#include "catalogue/GameData.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace framework_test {

/// A running scene at the phone's frame and design size, with fresh
/// catalogues, save data and notifications, for the display's tests; the
/// test adds its own stand-in layer to `scene`.
class HudSceneFixture : public ::testing::Test {
protected:
    // First, so that the file and preference stand-ins are in place before
    // the scene is set up and still there while it is taken down.
    test_support::ServicesEnvironment services;

    HudSceneFixture(float designWidth, float designHeight) {
        eng::NotificationCenter::getInstance()->reset();
        eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
        GameData::getInstance()->reloadCatalogues();
        eng::Clock::useVirtual();
        eng::Director* director = eng::Director::getInstance();
        director->setFrameSize({540.0f, 960.0f});
        director->setDesignResolutionSize(designWidth, designHeight);
        director->setContentScaleFactor(2.5f);
        GameSaveData::getInstance()->resetData();
        scene = eng::Scene::create();
    }
    ~HudSceneFixture() override {
        GameSaveData::getInstance()->waitForPendingSaves();
        scene = nullptr;
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
        eng::Clock::useWall();
    }

    eng::RefPtr<eng::Scene> scene;
};

}  // namespace framework_test
