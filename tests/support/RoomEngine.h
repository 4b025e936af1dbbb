#pragma once

#include "catalogue/GameData.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/scene/Director.h"
#include "persistence/GameSaveData.h"

namespace testsupport {

/// The engine as a server's rooms need it: the built resources, fresh
/// catalogues and save data, the virtual clock, a portrait screen and the
/// random sources seeded with `seed`.
inline void prepareRoomEngine(unsigned seed) {
    eng::NotificationCenter::getInstance()->reset();
    eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
    GameData::getInstance()->reloadCatalogues();
    eng::Clock::useVirtual();
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({540.0f, 960.0f});
    director->setDesignResolutionSize(284.4f, 505.6f);
    director->setContentScaleFactor(2.5f);
    eng::seedRandomSources(seed);
    GameSaveData::getInstance()->resetData();
}

}  // namespace testsupport
