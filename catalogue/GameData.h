#pragma once

#include <json/json.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Value.h"
#include "engine/scene/Node.h"

/// The skins catalogue: the three read-only catalogues (snake skins, cell skins,
/// worlds) combined with the save data, random skins, colours and names for
/// computer players, and the host's answer whether a rewarded video can be shown.
///
/// The mode argument is true for the Snakes mode and false for the Cells mode.
class GameData : public eng::Node {
public:
    static constexpr const char* kSnakeSkinsFile = "snake_skins.json";
    static constexpr const char* kCellSkinsFile = "cell_skins.json";
    static constexpr const char* kBackgroundSkinsFile = "background_skins.json";
    static constexpr const char* kNameListFile = "name_list.json";

    /// Created on first use; lives for the process.
    static GameData* getInstance();
    /// A free-standing catalogue read through the current resource search paths
    /// (tests and tools); the game uses `getInstance()`.
    static GameData* create();
    /// Reads the catalogues and the name list again through the current
    /// resource search paths, for tests and tools that point those elsewhere
    /// during the process; the game reads them once.
    void reloadCatalogues();

    bool init();

    /// Copies of the catalogues; a catalogue not loaded yet is read first.
    Json::Value getSkinsData(bool mode);
    Json::Value getBackgroundSkinsData();
    /// A copy of one record, or null.
    [[nodiscard]] Json::Value getSkinData(const std::string& key, bool mode) const;
    [[nodiscard]] Json::Value getBackgroundSkinData(const std::string& key) const;

    [[nodiscard]] Json::Value getActiveSkinData(bool mode) const;
    [[nodiscard]] Json::Value getActiveBackgroundSkinData(bool mode) const;
    [[nodiscard]] eng::RGB8 getActiveSkinColor(bool mode) const;
    /// False for a skin without colour choices, whatever the save data says.
    [[nodiscard]] bool isActiveSkinRandomColor(bool mode) const;
    /// The active world's "gui_color"; black when absent.
    [[nodiscard]] eng::RGB8 getActiveGuiColor(bool mode) const;
    [[nodiscard]] float getGuiOpacity() const { return m_guiOpacity; }

    /// One of the record's colours at random; white when it has none.
    [[nodiscard]] eng::RGB8 getRandomColorForSkin(const std::string& key, bool mode) const;
    /// A skin key for a computer player: the first keys (in byte order) are
    /// favoured. "" for an empty catalogue.
    [[nodiscard]] std::string getRandomSkinName(bool mode) const;
    /// `count` names drawn with repeats from the name list (empty without one).
    eng::ValueVector generateRandomNames(int count);
    /// "" when the name list is empty.
    std::string generateRandomName();
    /// A name that none of `namesInUse` carries: the entry drawn as by
    /// `generateRandomName`, or else the first free one after it in the list,
    /// so that it costs one draw whatever is in use. The drawn entry when every
    /// name is taken; "" when the name list is empty.
    std::string generateRandomName(const std::unordered_set<std::string>& namesInUse);

    /// Asks the host whether a rewarded video can be shown; the answer arrives
    /// in `canShowAdsCallback`.
    void canShowAdsInit();
    /// Stores the host's answer and posts "incentVideoReady" or "incentVideoNotReady".
    void canShowAdsCallback(eng::Node* sender, const eng::Value& answer);
    [[nodiscard]] bool canShowAds() const { return m_canShowAds; }

private:
    [[nodiscard]] const Json::Value& catalogue(bool mode) const { return mode ? m_snakeSkins : m_cellSkins; }
    /// The name list is read on the first name asked for.
    void loadNamesIfNeeded();

    float m_guiOpacity = 255.0f;
    eng::ValueVector m_names;
    // The same names as text, so that looking for a free one copies none.
    std::vector<std::string> m_nameTexts;
    Json::Value m_snakeSkins;
    Json::Value m_cellSkins;
    Json::Value m_backgroundSkins;
    bool m_canShowAds = false;
};
