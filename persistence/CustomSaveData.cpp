/*
 * Holds the game's progress as members of one JSON section, m_progressData, and reads it back
 * through json_read, so a missing or mistyped member gives a zero value instead of an exception.
 * The key helpers turn the mode flag into a member name; defaults, update step, setters and
 * getters share them and so meet on the same key. A model is filled from the defaults, from
 * sections handed in, or from the guarded file, and the last two pass normalizeSections before any
 * member is used.
 */
#include "persistence/CustomSaveData.h"

#include <cstdio>
#include <new>

#include "engine/core/Saturating.h"
#include "persistence/JsonRead.h"
#include "persistence/SaveHelper.h"

namespace {

constexpr const char* kVersion = "version";
constexpr const char* kDiamondsCounter = "diamondsCounter";
constexpr const char* kOwnedProducts = "ownedProducts";

// These names are the stored format: renaming one leaves the values already saved under the old
// name unread.
const char* skinKey(bool mode) { return mode ? "skinName" : "skinNameCell"; }
const char* backgroundKey(bool mode) { return mode ? "backgroundSkinName" : "backgroundSkinNameCell"; }
const char* randomColorKey(bool mode) { return mode ? "skinColorRandom" : "skinColorRandomCell"; }
const char* colorKey(bool mode) { return mode ? "skinColor" : "skinColorCell"; }

// The channels go in as int, so they are stored as JSON numbers, which asColorObject reads back:
// (255, 0, 16) becomes {"r": 255, "g": 0, "b": 16}.
Json::Value colorObject(eng::RGB8 color) {
    Json::Value object(Json::objectValue);
    object["r"] = static_cast<int>(color.r);
    object["g"] = static_cast<int>(color.g);
    object["b"] = static_cast<int>(color.b);
    return object;
}

// Looks at presence only: a member that is there with a null or a value of another type is kept.
void addIfMissing(Json::Value& section, const char* key, const Json::Value& value) {
    if (!section.isMember(key)) section[key] = value;
}

template <class Init>
CustomSaveData* createWith(Init init) {
    auto* data = new (std::nothrow) CustomSaveData();
    // Only a model whose init succeeded is handed to autorelease. On failure the plain delete is
    // its one release, and it does nothing when the allocation itself gave null.
    if (data && init(*data)) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

}  // namespace

CustomSaveData* CustomSaveData::createWithDefaultData() {
    return createWith([](CustomSaveData& data) { return data.initWithDefaultData(); });
}

CustomSaveData* CustomSaveData::createWithData(const Json::Value& progress, const Json::Value& settings,
                                               const Json::Value& local, const Json::Value& cache) {
    return createWith(
        [&](CustomSaveData& data) { return data.initWithData(progress, settings, local, cache); });
}

bool CustomSaveData::initWithDefaultData() {
    init(false);
    return initWithDefaultValues();
}

bool CustomSaveData::initWithData(const Json::Value& progress, const Json::Value& settings,
                                  const Json::Value& local, const Json::Value& cache) {
    // The base init runs before the sections are assigned, so it cannot touch what the caller
    // passed in.
    init(false);
    m_progressData = progress;
    m_saveData = settings;
    m_localData = local;
    m_cacheData = cache;
    normalizeSections();
    return true;
}

bool CustomSaveData::initFromFile() { return init(true); }

Json::Value CustomSaveData::getDefaultData() {
    Json::Value defaults = SaveData::getDefaultData();
    // A reference into `defaults`, so the lines below change the value that is returned. No colour
    // or product list is added here; the getters read those as black and as an empty list.
    Json::Value& progress = defaults["_progressData"];
    progress[kDiamondsCounter] = 0;
    progress[skinKey(true)] = "skin001";
    progress[skinKey(false)] = "skin001_cell";
    progress[backgroundKey(true)] = "bg001";
    progress[backgroundKey(false)] = "bg001";
    progress[randomColorKey(true)] = true;
    progress[randomColorKey(false)] = true;
    return defaults;
}

std::string CustomSaveData::getProgressDataLevel() {
    char text[32];
    std::snprintf(text, sizeof text, "%d", 0);
    return text;
}

std::string CustomSaveData::getProgressDataPoints() {
    char text[32];
    // "%f" prints six decimals, so the text is "0.000000" rather than "0".
    std::snprintf(text, sizeof text, "%f", 0.0);
    return text;
}

std::string CustomSaveData::getProgressDataCoins() {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", 0LL);
    return text;
}

void CustomSaveData::checkUpdate() {
    // Files of version "1.0" may predate the Cells mode. A file without a
    // version only gets "1.0" here (in the base step); its Cells keys follow at
    // the load after the next save.
    const Json::Value& version = json_read::member(m_progressData, kVersion);
    // The string must match exactly; a number 1.0 does not count. Members already present are
    // kept, so passing here again at a later load changes nothing.
    if (version.isString() && version.asString() == "1.0") {
        addIfMissing(m_progressData, backgroundKey(false), "bg001");
        addIfMissing(m_progressData, skinKey(false), "skin001_cell");
        addIfMissing(m_progressData, randomColorKey(false), true);
    }
    // Runs last because it gives the version to a file without one; earlier, the test above would
    // already hold in the same load.
    SaveData::checkUpdate();
}

bool CustomSaveData::loadDataFromFile() {
    // The local and cache sections are not read from the file, so each load starts them empty.
    m_localData = Json::Value(Json::objectValue);
    m_cacheData = Json::Value(Json::objectValue);
    const Json::Value stored =
        SaveHelper::getGuardedHashedJsonValueFromFile(kSaveFileName, FileLocation::Writable);
    // Null means that neither the file nor its backup could be read.
    if (stored.isNull()) return initWithDefaultValues();
    m_saveData = json_read::member(stored, "saveData");
    m_progressData = json_read::member(stored, "progressData");
    // A section absent from the file arrives here as null, so this has to come before checkUpdate,
    // which looks up and adds members.
    normalizeSections();
    checkUpdate();
    return true;
}

void CustomSaveData::setDiamonds(int diamonds) { m_progressData[kDiamondsCounter] = diamonds; }

// A balance of 2147483600 plus 100 stops at 2147483647. A negative amount takes diamonds away, and
// a balance that is not a number counts as 0 before the addition.
void CustomSaveData::addDiamonds(int amount) { setDiamonds(eng::saturatingAdd(getDiamonds(), amount)); }

int CustomSaveData::getDiamonds() const {
    return json_read::asInt(json_read::member(m_progressData, kDiamondsCounter));
}

void CustomSaveData::setActiveSkin(const std::string& key, bool mode) { m_progressData[skinKey(mode)] = key; }

std::string CustomSaveData::getActiveSkin(bool mode) const {
    return json_read::asString(json_read::member(m_progressData, skinKey(mode)));
}

void CustomSaveData::setActiveBackgroundSkin(const std::string& key, bool mode) {
    m_progressData[backgroundKey(mode)] = key;
}

std::string CustomSaveData::getActiveBackgroundSkin(bool mode) const {
    return json_read::asString(json_read::member(m_progressData, backgroundKey(mode)));
}

void CustomSaveData::setActiveSkinColor(eng::RGB8 color, bool mode) {
    m_progressData[colorKey(mode)] = colorObject(color);
    m_progressData[randomColorKey(mode)] = false;
}

eng::RGB8 CustomSaveData::getActiveSkinColor(bool mode) const {
    return json_read::asColorObject(json_read::member(m_progressData, colorKey(mode)));
}

// The colour is reset even when `random` is false, so calling this after setActiveSkinColor loses
// the chosen colour. For a fixed colour, setActiveSkinColor alone is enough.
void CustomSaveData::setActiveSkinRandomColor(bool random, bool mode) {
    m_progressData[randomColorKey(mode)] = random;
    m_progressData[colorKey(mode)] = colorObject(eng::RGB8::white());
}

bool CustomSaveData::getActiveSkinRandomColor(bool mode) const {
    return json_read::asBool(json_read::member(m_progressData, randomColorKey(mode)));
}

void CustomSaveData::addOwnedProduct(const std::string& id) {
    if (isOwnedProduct(id)) return;
    Json::Value& products = m_progressData[kOwnedProducts];
    // The lookup above creates a null member when there is none. That null, or any other value
    // that is not an array, is replaced before append, which needs an array.
    if (!products.isArray()) products = Json::Value(Json::arrayValue);
    products.append(id);
}

bool CustomSaveData::isOwnedProduct(const std::string& id) const {
    const Json::Value& products = json_read::member(m_progressData, kOwnedProducts);
    if (!products.isArray() || products.empty()) return false;
    for (const Json::Value& entry : products) {
        // The type test comes first because asString throws on arrays and objects and would turn a
        // number 7 into a matching "7".
        if (entry.isString() && entry.asString() == id) return true;
    }
    return false;
}

// Builds a new list without any entry equal to `id`, keeping the order and the entries that are
// not strings. `products` may point into the section itself, so it is read to the end before the
// member is overwritten. Afterwards the member is an array even if there was none.
void CustomSaveData::removeOwnedProduct(const std::string& id) {
    const Json::Value& products = json_read::member(m_progressData, kOwnedProducts);
    Json::Value kept(Json::arrayValue);
    if (products.isArray()) {
        for (const Json::Value& entry : products) {
            if (!(entry.isString() && entry.asString() == id)) kept.append(entry);
        }
    }
    m_progressData[kOwnedProducts] = kept;
}

Json::Value CustomSaveData::getOwnedProducts() const {
    const Json::Value& products = json_read::member(m_progressData, kOwnedProducts);
    return products.isArray() ? products : Json::Value(Json::arrayValue);
}
