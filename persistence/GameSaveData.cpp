#include "persistence/GameSaveData.h"

#include <cstdlib>
#include <system_error>
#include <thread>

#include "persistence/GuardedSaveFile.h"
#include "persistence/SaveHelper.h"

GameSaveData* GameSaveData::getInstance() {
    // Never destroyed: a background writer may still be running while the
    // process shuts down (the host waits for it with waitForPendingSaves).
    static GameSaveData* instance = [] {
        auto* data = new GameSaveData();
        data->init();
        // A safety net for exits that skip the host's own wait: the last
        // background save still reaches the file.
        std::atexit([] { getInstance()->waitForPendingSaves(); });
        return data;
    }();
    return instance;
}

GameSaveData* GameSaveData::createFromFile() { return eng::createAutoreleased<GameSaveData>(); }

GameSaveData::GameSaveData() : m_saveGate(std::make_shared<SaveGate>(1)) {}

GameSaveData::~GameSaveData() { waitForPendingSaves(); }

bool GameSaveData::init() { return initFromFile(); }

void GameSaveData::setGameSyncTimestamp(const std::string& timestamp) {
    CustomSaveData::setGameSyncTimestamp(timestamp);
    save(false);
}

void GameSaveData::resetData() {
    SaveData::init(false);
    GuardedSaveFile::remove(kSaveFileName, FileLocation::Writable);
    initWithDefaultValues();
}

void GameSaveData::replaceLocalDataWithData(const Json::Value& progress) {
    m_progressData = progress;
    normalizeSections();
    recalcDerivedData();
    checkUpdate();
    save(true);
}

void GameSaveData::setActiveSkin(const std::string& key, bool mode) {
    CustomSaveData::setActiveSkin(key, mode);
    save(false);
}

void GameSaveData::setActiveBackgroundSkin(const std::string& key, bool mode) {
    CustomSaveData::setActiveBackgroundSkin(key, mode);
    save(false);
}

void GameSaveData::setActiveSkinColor(eng::RGB8 color, bool mode) {
    CustomSaveData::setActiveSkinColor(color, mode);
    save(false);
}

void GameSaveData::setActiveSkinRandomColor(bool random, bool mode) {
    CustomSaveData::setActiveSkinRandomColor(random, mode);
    save(false);
}

void GameSaveData::addOwnedProduct(const std::string& id) {
    CustomSaveData::addOwnedProduct(id);
    save(true);
}

void GameSaveData::update(float dt) {
    addTotalTime(static_cast<double>(dt));
    save(false);
}

void GameSaveData::save(bool immediately) {
    m_saveGate->acquire();
    // Taken after the gate: the snapshot holds the state of this call.
    auto snapshot = std::make_shared<Json::Value>(Json::objectValue);
    (*snapshot)["saveData"] = m_saveData;
    (*snapshot)["progressData"] = m_progressData;
    if (immediately) {
        doSave(*snapshot, m_saveGate);
        return;
    }
    try {
        std::thread writer([snapshot, gate = m_saveGate] { doSave(*snapshot, gate); });
        writer.detach();
    } catch (const std::system_error&) {
        // No thread could be started: write here rather than keep the gate
        // taken, which would block every later save.
        doSave(*snapshot, m_saveGate);
    }
}

void GameSaveData::waitForPendingSaves() {
    m_saveGate->acquire();
    m_saveGate->release();
}

void GameSaveData::doSave(const Json::Value& snapshot, const std::shared_ptr<SaveGate>& gate) {
    [[maybe_unused]] const bool written =
        SaveHelper::saveGuardedHashedJsonValueToFile(snapshot, kSaveFileName, FileLocation::Writable);
    gate->release();
}
