/*
 * Loads the skin and background catalogues and the name list, keeps them in memory and answers
 * lookups and random picks from them. A catalogue member that is null has not been loaded yet: the
 * non-const getters fill it on demand, while the const lookups work on what is already there, so
 * init() has to run first. The name list is read later, at the first request for a name. Which
 * skin is active comes from GameSaveData; this code joins that key to its record.
 */
#include "catalogue/GameData.h"

#include "catalogue/ContentLimits.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/SharedRandom.h"
#include "engine/core/SystemRandom.h"
#include "host/NotificationNames.h"
#include "host/ZentrikFWHelper.h"
#include "persistence/GameSaveData.h"
#include "persistence/JsonRead.h"
#include "persistence/ValueMapJsonHelper.h"

namespace {

// Returns null for a missing, oversized or non-object file. The getters take null as "not loaded",
// so such a file is tried again at each of their calls, whereas an empty object is cached like a
// full one.
Json::Value loadCatalogue(const char* fileName) {
    const std::string text = ContentLimits::readFile(fileName);
    Json::Value catalogue =
        text.empty() ? Json::Value() : ValueMapJsonHelper::getJsonValueFromJsonString(text);
    // Only an object is a catalogue; anything else counts as missing.
    if (!catalogue.isObject()) return {};
    if (ContentLimits::clampCatalogue(catalogue)) ContentLimits::warnClamped(fileName);
    return catalogue;
}

Json::Value recordOf(const Json::Value& catalogue, const std::string& key) {
    return json_read::member(catalogue, key);
}

}  // namespace

GameData* GameData::getInstance() {
    // The pointer is stored only after init() has returned, so callers get loaded catalogues.
    // init() must not call getInstance() itself, since re-entering a static's initialisation is
    // undefined.
    static GameData* instance = [] {
        auto* data = new GameData();
        data->init();
        return data;
    }();
    return instance;
}

GameData* GameData::create() { return eng::createAutoreleased<GameData>(); }

// Null is what makes the getters called by init() read the files again. The names are only emptied
// here; the next request for one reloads them.
void GameData::reloadCatalogues() {
    m_snakeSkins = Json::Value();
    m_cellSkins = Json::Value();
    m_backgroundSkins = Json::Value();
    m_names.clear();
    m_nameTexts.clear();
    init();
}

bool GameData::init() {
    getSkinsData(true);
    getSkinsData(false);
    getBackgroundSkinsData();
    return true;
}

Json::Value GameData::getSkinsData(bool mode) {
    Json::Value& cached = mode ? m_snakeSkins : m_cellSkins;
    if (cached.isNull()) cached = loadCatalogue(mode ? kSnakeSkinsFile : kCellSkinsFile);
    return cached;
}

Json::Value GameData::getBackgroundSkinsData() {
    if (m_backgroundSkins.isNull()) m_backgroundSkins = loadCatalogue(kBackgroundSkinsFile);
    return m_backgroundSkins;
}

Json::Value GameData::getSkinData(const std::string& key, bool mode) const {
    return recordOf(catalogue(mode), key);
}

// Being const, this cannot fill the cache, so the backgrounds must have been loaded before.
Json::Value GameData::getBackgroundSkinData(const std::string& key) const {
    return recordOf(m_backgroundSkins, key);
}

Json::Value GameData::getActiveSkinData(bool mode) const {
    return getSkinData(GameSaveData::getInstance()->getActiveSkin(mode), mode);
}

Json::Value GameData::getActiveBackgroundSkinData(bool mode) const {
    return getBackgroundSkinData(GameSaveData::getInstance()->getActiveBackgroundSkin(mode));
}

eng::RGB8 GameData::getActiveSkinColor(bool mode) const {
    return GameSaveData::getInstance()->getActiveSkinColor(mode);
}

// The saved choice counts only for a skin that has colours to choose from. The record stays in a
// local because `colors` may refer into it.
bool GameData::isActiveSkinRandomColor(bool mode) const {
    const Json::Value skin = getActiveSkinData(mode);
    const Json::Value& colors = json_read::member(skin, "colors");
    if (!colors.isArray() || colors.empty()) return false;
    return GameSaveData::getInstance()->getActiveSkinRandomColor(mode);
}

eng::RGB8 GameData::getActiveGuiColor(bool mode) const {
    return json_read::asColor(json_read::member(getActiveBackgroundSkinData(mode), "gui_color"));
}

eng::RGB8 GameData::getRandomColorForSkin(const std::string& key, bool mode) const {
    const Json::Value& colors = json_read::member(json_read::member(catalogue(mode), key), "colors");
    if (!colors.isArray() || colors.empty()) return eng::RGB8::white();
    const int index = eng::SystemRandom::inRange(0, static_cast<int>(colors.size()) - 1);
    return json_read::asColor(json_read::member(colors[static_cast<Json::ArrayIndex>(index)], "color"));
}

std::string GameData::getRandomSkinName(bool mode) const {
    const float x = eng::SharedRandom::randomReal(0.0f, 1.0f);
    const Json::Value& skins = catalogue(mode);
    // Member names come sorted in byte order.
    const std::vector<std::string> keys =
        skins.isObject() ? skins.getMemberNames() : std::vector<std::string>{};
    if (keys.empty()) return {};
    const auto pickAny = [&keys] {
        const int index = eng::SystemRandom::inRange(0, static_cast<int>(keys.size()) - 1);
        return keys[static_cast<std::size_t>(index)];
    };
    // With fewer keys than the rule favours, the favoured key that does not
    // exist falls back to the last one.
    const auto favoured = [&keys](std::size_t index) {
        // With a single key, favoured(1) gives index 0.
        return keys[index < keys.size() ? index : keys.size() - 1];
    };
    if (mode) {
        if (x < 0.4f) return favoured(0);
        if (x < 0.8f) return favoured(1);
        return pickAny();
    }
    if (x < 0.7f) return favoured(0);
    return pickAny();
}

// An empty list doubles as the "not loaded" mark. `m_nameTexts` mirrors `m_names` index for index
// and is filled after the clamping, so both hold the cut names.
void GameData::loadNamesIfNeeded() {
    if (!m_names.empty()) return;
    const std::string text = ContentLimits::readFile(kNameListFile);
    m_names = ValueMapJsonHelper::getEngineValueFromJsonString(text).asValueVector();
    if (ContentLimits::clampNames(m_names)) ContentLimits::warnClamped(kNameListFile);
    m_nameTexts.clear();
    m_nameTexts.reserve(m_names.size());
    for (const eng::Value& name : m_names) m_nameTexts.push_back(name.asString());
}

// Draws are independent, so a name can occur twice in the result.
eng::ValueVector GameData::generateRandomNames(int count) {
    loadNamesIfNeeded();
    eng::ValueVector names;
    if (m_names.empty()) return names;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t index = eng::SystemRandom::next() % static_cast<std::uint32_t>(m_names.size());
        names.emplace_back(m_names[index].asString());
    }
    return names;
}

std::string GameData::generateRandomName() {
    const eng::ValueVector names = generateRandomNames(1);
    return names.empty() ? std::string() : names.front().asString();
}

std::string GameData::generateRandomName(const std::unordered_set<std::string>& namesInUse) {
    loadNamesIfNeeded();
    if (m_names.empty()) return {};
    const auto size = static_cast<std::uint32_t>(m_names.size());
    const std::uint32_t drawn = eng::SystemRandom::next() % size;
    // Walks on from the drawn index and wraps, trying each entry once: with 5 names and 3 drawn,
    // the order is 3, 4, 0, 1, 2.
    for (std::uint32_t step = 0; step < size; ++step) {
        const std::string& name = m_nameTexts[(drawn + step) % size];
        if (!namesInUse.contains(name)) return name;
    }
    // Every name is taken, so the drawn one is given out again; callers cannot rely on uniqueness.
    return m_nameTexts[drawn];
}

void GameData::canShowAdsInit() {
    ZentrikFWHelper::current()->canShowAds(
        [this](eng::Node* sender, const eng::Value& answer) { canShowAdsCallback(sender, answer); }, this);
}

void GameData::canShowAdsCallback(eng::Node* /*sender*/, const eng::Value& answer) {
    // An answer that is not a map leaves the flag as it was and notifies nobody.
    if (answer.getType() != eng::Value::Type::Map) return;
    const eng::ValueMap& members = answer.asValueMap();
    const auto found = members.find("canShowAds");
    // A map without the key counts as a no. The flag is set before the notification goes out, so
    // an observer that reads it sees the new value.
    m_canShowAds = found != members.end() && found->second.asBool();
    eng::NotificationCenter::getInstance()->postNotification(
        m_canShowAds ? NotificationNames::kIncentVideoReady : NotificationNames::kIncentVideoNotReady);
}
