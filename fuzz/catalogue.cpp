// The content catalogues (snake skins, cell skins, worlds, the name list),
// read by the game's catalogue and walked by the readers the game builds its
// snakes, cells and store rows with. The input is laid down as all four
// files at once, so one text reaches every reader.
//
// Promises checked on every input:
// - a new snake asks for a sane number of segments, whatever the skin's spacing;
// - skin and computer player names stay short and are valid UTF-8, whatever
//   bytes the content held (ill-formed ones become U+FFFD before the cut).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "catalogue/ContentLimits.h"
#include "catalogue/GameData.h"
#include "cells/CellSkin.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "frontend/ColorStoreTableView.h"
#include "frontend/StoreTableViewBase.h"
#include "fuzz/EdgeMutator.h"
#include "fuzz/FuzzSupport.h"
#include "persistence/JsonRead.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSkin.h"
#include "support/TempDirectory.h"

namespace {

/// Far above what the game's content asks of a new snake (about ten).
constexpr int kMaxSegmentsOfNewSnake = 1000;
/// The longest name in characters, each up to four bytes.
constexpr std::size_t kMaxNameBytes = 4 * ContentLimits::kMaxNameLength;
constexpr int kNamesDrawn = 64;

class Folders {
public:
    Folders() : m_root("fuzz-catalogue") {
        std::filesystem::create_directories(resources());
        std::filesystem::create_directories(m_root.path() / "data");
        eng::FileUtils::getInstance()->setSearchPaths({resources().string() + "/"});
        eng::FileUtils::getInstance()->setWritablePath((m_root.path() / "data").string() + "/");
    }
    [[nodiscard]] std::filesystem::path resources() const { return m_root.path() / "resources"; }

private:
    testsupport::TempDirectory m_root;
};

const Folders& folders() {
    static const Folders instance;
    return instance;
}

void checkName(const std::string& name) {
    fuzz::check(name.size() <= kMaxNameBytes,
                "a name from the content is longer than a few dozen characters");
    fuzz::check(fuzz::isValidUtf8(name), "a name from the content is not valid UTF-8");
}

void walkSnakeSkin(const Json::Value& skin) {
    const int segments = SnakeMath::ballsForMass(SnakeMath::kInitialMass, SnakeSkin::distance(skin));
    fuzz::check(segments <= kMaxSegmentsOfNewSnake, "a skin asks for too many segments for a new snake");
    for (int i = 0; i < SnakeSkin::patternCount(skin); ++i) {
        const Json::Value entry = SnakeSkin::patternEntry(skin, i);
        (void)SnakeSkin::image(entry);
        (void)SnakeSkin::color(entry);
    }
    for (const char* part : {"head", "eyes"}) {
        const Json::Value entry = SnakeSkin::member(skin, part);
        (void)SnakeSkin::image(entry);
        (void)SnakeSkin::color(entry);
    }
    for (int i = 0; i < SnakeSkin::colorCount(skin); ++i) (void)SnakeSkin::colorChoice(skin, i);
}

void walkCellSkin(const Json::Value& skin) {
    (void)CellSkin::image(skin, "base");
    (void)CellSkin::image(skin, "core");
    for (int i = 0; i < CellSkin::colorCount(skin); ++i) (void)CellSkin::colorChannels(skin, i);
}

void walkRows(const Json::Value& catalogue) {
    for (const StoreTableViewBase::Row& row : StoreTableViewBase::buildRows(catalogue))
        (void)StoreTableViewBase::readInteger(row.diamondCost);
}

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(true)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    const std::filesystem::path resources = folders().resources();
    for (const char* file : {GameData::kSnakeSkinsFile, GameData::kCellSkinsFile,
                             GameData::kBackgroundSkinsFile, GameData::kNameListFile})
        fuzz::writeFile(resources / file, text);
    eng::seedRandomSources(1);

    eng::RefPtr<GameData> catalogue(GameData::create());
    eng::AutoreleasePool::instance().drain();
    for (bool mode : {true, false}) {
        const Json::Value skins = catalogue->getSkinsData(mode);
        walkRows(skins);
        if (skins.isObject()) {
            for (const std::string& key : skins.getMemberNames()) {
                const Json::Value skin = catalogue->getSkinData(key, mode);
                const Json::Value& name = json_read::member(skin, "name");
                if (name.isString()) checkName(name.asString());
                if (mode) {
                    walkSnakeSkin(skin);
                } else {
                    walkCellSkin(skin);
                }
                (void)ColorStoreTableView::buildRows(skin);
                (void)catalogue->getRandomColorForSkin(key, mode);
            }
        }
        (void)catalogue->getRandomSkinName(mode);
        (void)catalogue->isActiveSkinRandomColor(mode);
        (void)catalogue->getActiveGuiColor(mode);
    }
    const Json::Value worlds = catalogue->getBackgroundSkinsData();
    walkRows(worlds);
    if (worlds.isObject()) {
        for (const std::string& key : worlds.getMemberNames())
            (void)json_read::asColor(json_read::member(catalogue->getBackgroundSkinData(key), "gui_color"));
    }
    for (const eng::Value& name : catalogue->generateRandomNames(kNamesDrawn)) checkName(name.asString());
    return 0;
}
