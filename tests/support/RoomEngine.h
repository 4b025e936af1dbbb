#pragma once

#include "catalogue/GameData.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/net/NetHost.h"
#include "engine/scene/Director.h"
#include "framework/online/Protocol.h"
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

/// What `prepareRoomEngine` set up, undone once the rooms have gone.
inline void releaseRoomEngine() {
    GameSaveData::getInstance()->waitForPendingSaves();
    eng::Director::getInstance()->reset();
    eng::NotificationCenter::getInstance()->reset();
    eng::Clock::useWall();
}

/// A server host's limits in tests: packets of the protocol's size.
inline eng::net::HostLimits serverHostLimits() {
    eng::net::HostLimits limits;
    limits.maxPacketBytes = online::kMaxPacketBytes;
    return limits;
}

}  // namespace testsupport
