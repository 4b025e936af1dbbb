#include "persistence/GameSaveData.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

GameSaveData::GameSaveData() : m_writer(std::make_shared<SaveWriter>()) {}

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

void GameSaveData::purchaseProduct(const std::string& id, int cost) {
    setDiamonds(getDiamonds() - cost);
    CustomSaveData::addOwnedProduct(id);
    save(true);
}

void GameSaveData::update(float dt) {
    addTotalTime(static_cast<double>(dt));
    save(false);
}

void GameSaveData::save(bool immediately) {
    m_writer->gate.acquire();
    // Taken after the gate: the snapshot holds the state of this call.
    auto snapshot = std::make_shared<Json::Value>(Json::objectValue);
    (*snapshot)["saveData"] = m_saveData;
    (*snapshot)["progressData"] = m_progressData;
    if (immediately) {
        doSave(*snapshot, m_writer);
        return;
    }
    try {
        std::thread thread([snapshot, writer = m_writer] { doSave(*snapshot, writer); });
        thread.detach();
    } catch (const std::system_error&) {
        // No thread could be started: write here rather than keep the gate
        // taken, which would block every later save.
        doSave(*snapshot, m_writer);
    }
}

void GameSaveData::waitForPendingSaves() {
    m_writer->gate.acquire();
    m_writer->gate.release();
}

void GameSaveData::doSave(const Json::Value& snapshot, const std::shared_ptr<SaveWriter>& writer) {
    const bool written =
        SaveHelper::saveGuardedHashedJsonValueToFile(snapshot, kSaveFileName, FileLocation::Writable);
    const int error = errno;
    if (!written && !writer->failing) {
        // Once per streak: a full disk would otherwise repeat it with every diamond.
        const std::string path = SaveHelper::getPathForFileInLocation(kSaveFileName, FileLocation::Writable);
        const std::string reason =
            error != 0 ? " (" + std::string(std::strerror(error)) + ")" : std::string();
        std::fprintf(stderr,
                     "arena: the progress could not be saved to '%s'%s; it stays in memory, and every later "
                     "save tries again\n",
                     path.c_str(), reason.c_str());
    }
    writer->failing = !written;
    writer->gate.release();
}
