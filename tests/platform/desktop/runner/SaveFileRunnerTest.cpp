// The save file's guard seen from a whole run: the desktop host's writer, the
// game's first read of its save data, and the balance the game reports.

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/bridge/HostServices.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "persistence/GameSaveData.h"
#include "platform/desktop/host/DesktopHostServices.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::readFile;

/// Saves `diamonds` into the data folder the way the game does.
void saveDiamonds(const std::string& dataDir, int diamonds) {
    eng::HostServices::setCurrent(std::make_shared<desktop::DesktopHostServices>(
        desktop::DesktopHostServices::directoriesFor(dataDir, {}),
        desktop::DesktopHostServices::Environment{}));
    eng::FileUtils::getInstance()->setWritablePath(dataDir + "/");
    {
        eng::RefPtr<GameSaveData> save(GameSaveData::createFromFile());
        save->setDiamonds(diamonds);
        save->save(true);
    }
    eng::AutoreleasePool::instance().drain();
    eng::FileUtils::getInstance()->reset();
    eng::HostServices::setCurrent(nullptr);
}

TEST(SaveFileRunnerTest, ADamagedSaveFileStartsTheGameFromItsBackupAndIsKeptAside) {
    platformtest::ScriptSession session({}, 1);
    std::string damaged;
    session.prepareData = [&damaged](const std::string& dir) {
        saveDiamonds(dir, 49);
        saveDiamonds(dir, 50);
        damaged = readFile(dir + "/saveData");
        damaged[damaged.find("50")] = '7';
        std::filesystem::remove(dir + "/saveData");
        std::ofstream(dir + "/saveData", std::ios::binary) << damaged;
    };
    EXPECT_EQ(session.run(2)["game"]["saved_diamonds"].asInt(), 49);
    EXPECT_EQ(readFile(session.dataDir() + "/saveData.bad-1"), damaged);
}

}  // namespace
