#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bridge/HostServices.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "fuzz/FuzzSupport.h"
#include "persistence/CustomSaveData.h"
#include "persistence/GameSaveData.h"
#include "persistence/SaveHelper.h"
#include "platform/desktop/host/DesktopHostServices.h"
#include "support/TempDirectory.h"

namespace fuzz {

/// The desktop host's directories and file writes on a scratch folder, the
/// way the game finds them at start.
class SaveFolder {
public:
    SaveFolder() : m_root("fuzz-save") {
        m_data = m_root.path() / "data";
        m_probe = m_root.path() / "probe";
        std::filesystem::create_directories(m_data);
        std::filesystem::create_directories(m_probe);
        const std::string data = m_data.string() + "/";
        eng::HostServices::setCurrent(std::make_shared<desktop::DesktopHostServices>(
            desktop::DesktopHostServices::Directories{data, data + "cache/", data + "no-backup/"},
            [](const char* name) -> const char* { return std::getenv(name); }));
        eng::FileUtils::getInstance()->setWritablePath(data);
    }

    [[nodiscard]] const std::filesystem::path& data() const { return m_data; }
    [[nodiscard]] std::filesystem::path saveFile() const { return m_data / CustomSaveData::kSaveFileName; }

    /// An empty data directory holding `bytes` as the save file.
    void plant(std::string_view bytes) const {
        emptyFolder(m_data);
        writeFile(saveFile(), bytes);
    }

    /// Whether the save file reader takes `bytes`, asked in a folder of its
    /// own so that whatever it does to a bad file stays there.
    [[nodiscard]] bool readable(std::string_view bytes) const {
        emptyFolder(m_probe);
        writeFile(m_probe / CustomSaveData::kSaveFileName, bytes);
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setWritablePath(m_probe.string() + "/");
        const bool read =
            !SaveHelper::getHashedJsonValueFromFile(CustomSaveData::kSaveFileName, FileLocation::Writable)
                 .isNull();
        files->setWritablePath(m_data.string() + "/");
        return read;
    }

private:
    testsupport::TempDirectory m_root;
    std::filesystem::path m_data;
    std::filesystem::path m_probe;
};

/// The save data as the game loads it from the save file.
inline eng::RefPtr<GameSaveData> loadSave() {
    eng::RefPtr<GameSaveData> save(GameSaveData::createFromFile());
    eng::AutoreleasePool::instance().drain();
    return save;
}

/// Both saved sections are the same.
inline bool sameSections(const CustomSaveData& a, const CustomSaveData& b) {
    return a.getProgressData() == b.getProgressData() && a.getSettingsData() == b.getSettingsData();
}

/// Every reader of the model, as the game calls them (the results do not matter).
inline void readEverything(GameSaveData& save) {
    for (bool mode : {true, false}) {
        (void)save.getActiveSkin(mode);
        (void)save.getActiveBackgroundSkin(mode);
        (void)save.getActiveSkinColor(mode);
        (void)save.getActiveSkinRandomColor(mode);
    }
    (void)save.getDiamonds();
    (void)save.getOwnedProducts();
    (void)save.isOwnedProduct("com.arena.game.skin002");
    (void)save.getVersion();
    (void)save.getTotalTime();
    (void)save.getMusicStatus();
    (void)save.getSfxStatus();
    (void)save.getLanguage();
    (void)save.getNumbersDisplayMode();
    (void)save.getFriendsData();
    (void)save.getLeaderboardUsers();
    (void)save.getProgressDataJson();
    (void)save.getDescription();
}

}  // namespace fuzz
