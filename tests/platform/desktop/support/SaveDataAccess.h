#pragma once

// Reading and changing a data folder's save file from a test, as the game
// would find it at start.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/bridge/HostServices.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "persistence/GameSaveData.h"
#include "platform/desktop/host/DesktopHostServices.h"

namespace platformtest {

/// Runs `use` on the save data of a data folder; what it changes is saved
/// before this returns.
inline void withSaveData(const std::string& dataDir, const std::function<void(GameSaveData&)>& use) {
    eng::HostServices::setCurrent(std::make_shared<desktop::DesktopHostServices>(
        desktop::DesktopHostServices::directoriesFor(dataDir, {}),
        desktop::DesktopHostServices::Environment{}));
    eng::FileUtils::getInstance()->setWritablePath(dataDir + "/");
    {
        eng::RefPtr<GameSaveData> save(GameSaveData::createFromFile());
        ASSERT_NE(save, nullptr);
        use(*save);
        save->waitForPendingSaves();
    }
    eng::AutoreleasePool::instance().drain();
    eng::FileUtils::getInstance()->reset();
    eng::HostServices::setCurrent(nullptr);
}

}  // namespace platformtest
