/*
 * Holds the save state as four JSON objects in memory and gives typed access to them. Setters
 * assign straight into a section and write no file, while getters look keys up through json_read,
 * so asking for an absent key leaves the section unchanged. Version and total time live in the
 * progress section; the other fixed keys, from the sound switches to the login and friends
 * records, share the settings section. With init(true) the virtual loadDataFromFile fills the
 * sections, and its base form takes them from getDefaultData and then has normalizeSections turn
 * whatever is not an object into an empty one.
 */
#include "persistence/SaveData.h"

#include <cstdlib>

#include "engine/core/Device.h"
#include "persistence/JsonRead.h"
#include "persistence/ValueMapJsonHelper.h"

namespace {

constexpr const char* kCurrentVersion = "1.0";

// These texts are the keys inside the stored JSON. Changing one makes a value saved under the old
// key read as missing.
constexpr const char* kVersion = "version";
constexpr const char* kTotalTime = "totalTime";
constexpr const char* kRemoteSyncStatus = "remoteSyncStatus";
constexpr const char* kMusicStatus = "musicStatus";
constexpr const char* kSfxStatus = "sfxStatus";
constexpr const char* kLanguage = "language";
constexpr const char* kNumbersDisplayMode = "numbersDisplayMode";
constexpr const char* kNumbersUnitsMode = "numbersUnitsMode";
constexpr const char* kUserLoginData = "userLoginData";
constexpr const char* kUserDeviceData = "userDeviceData";
constexpr const char* kUserFriendsData = "userFriendsData";
constexpr const char* kUserLeaderboardData = "userLeaderboardData";
constexpr const char* kLeaderboardUsers = "leaderboardUsers";
constexpr const char* kIdLogin = "id_login";
constexpr const char* kGameSyncTimestamp = "game_sync_timestamp";

// Points travel as text, so they are parsed before comparing. strtof reads the leading number and
// gives 0 when there is none: "120" becomes 120, while "" becomes 0 and ranks like a friend with
// no points.
float pointsOf(const Json::Value& entry) {
    const std::string text = json_read::asString(json_read::member(entry, "points"));
    return std::strtof(text.c_str(), nullptr);
}

}  // namespace

// The load is a virtual call, so a subclass decides what is read. Without a file the settings
// start empty rather than at their defaults, so the music, sound and sync switches read as false
// until they are set.
bool SaveData::init(bool fromFile) {
    if (fromFile) {
        loadDataFromFile();
    } else {
        m_saveData = Json::Value(Json::objectValue);
        m_progressData = Json::Value(Json::objectValue);
        m_localData = Json::Value(Json::objectValue);
        m_cacheData = Json::Value(Json::objectValue);
    }
    return true;
}

void SaveData::setGameSyncTimestamp(const std::string& timestamp) {
    m_saveData[kGameSyncTimestamp] = timestamp;
}

void SaveData::recalcDerivedData() {}

// The four underscored names must match those initWithDefaultValues looks up, also in an override.
// The number modes are left out here and therefore read as 0 until set.
Json::Value SaveData::getDefaultData() {
    Json::Value progress(Json::objectValue);
    progress[kVersion] = kCurrentVersion;
    Json::Value settings(Json::objectValue);
    settings[kRemoteSyncStatus] = true;
    settings[kMusicStatus] = true;
    settings[kSfxStatus] = true;
    settings[kLanguage] = eng::Device::getLanguageCode();
    Json::Value defaults(Json::objectValue);
    defaults["_progressData"] = progress;
    defaults["_saveData"] = settings;
    defaults["_localData"] = Json::Value(Json::objectValue);
    defaults["_cacheData"] = Json::Value(Json::objectValue);
    return defaults;
}

void SaveData::checkUpdate() {
    const Json::Value& version = json_read::member(m_progressData, kVersion);
    // The type is tested first because jsoncpp's asString throws for an array or object. A numeric
    // 1.0 also fails the test and is replaced by the text "1.0". Only the version entry changes;
    // the rest of the progress stays as it was.
    if (!version.isString() || version.asString() != kCurrentVersion)
        m_progressData[kVersion] = kCurrentVersion;
}

bool SaveData::initWithDefaultValues() {
    // A virtual call, so a subclass's defaults are the ones installed. A section its result lacks
    // is turned into an empty object by the normalizing step at the end.
    const Json::Value defaults = getDefaultData();
    m_progressData = json_read::member(defaults, "_progressData");
    m_saveData = json_read::member(defaults, "_saveData");
    m_localData = json_read::member(defaults, "_localData");
    m_cacheData = json_read::member(defaults, "_cacheData");
    normalizeSections();
    return true;
}

// The base class reads no file: loading here means installing the defaults, and an override
// supplies the real reading.
bool SaveData::loadDataFromFile() { return initWithDefaultValues(); }

void SaveData::normalizeSections() {
    for (Json::Value* section : {&m_saveData, &m_progressData, &m_localData, &m_cacheData}) {
        // Assigning by text key to a jsoncpp value that is neither an object nor null is an error,
        // so a section holding, say, an array is replaced by an empty object. A section that is
        // already an object keeps its members.
        if (!section->isObject()) *section = Json::Value(Json::objectValue);
    }
}

std::string SaveData::getVersion() const {
    return json_read::asString(json_read::member(m_progressData, kVersion));
}

// A missing total reads as 0, so the first call creates the entry: adding 2.5 and then 1.5 stores
// 2.5 and then 4.0. The amount is not checked, and a negative one lowers the total.
void SaveData::addTotalTime(double seconds) { m_progressData[kTotalTime] = getTotalTime() + seconds; }

double SaveData::getTotalTime() const {
    return json_read::asDouble(json_read::member(m_progressData, kTotalTime));
}

void SaveData::setRemoteSyncStatus(bool on) { m_saveData[kRemoteSyncStatus] = on; }
bool SaveData::getRemoteSyncStatus() const {
    return json_read::asBool(json_read::member(m_saveData, kRemoteSyncStatus));
}
void SaveData::setMusicStatus(bool on) { m_saveData[kMusicStatus] = on; }
bool SaveData::getMusicStatus() const {
    return json_read::asBool(json_read::member(m_saveData, kMusicStatus));
}
void SaveData::setSfxStatus(bool on) { m_saveData[kSfxStatus] = on; }
bool SaveData::getSfxStatus() const { return json_read::asBool(json_read::member(m_saveData, kSfxStatus)); }
void SaveData::setLanguage(const std::string& code) { m_saveData[kLanguage] = code; }
std::string SaveData::getLanguage() const {
    return json_read::asString(json_read::member(m_saveData, kLanguage));
}
// The mode is stored as given, without a range check, so the caller must pass a value its readers
// understand.
void SaveData::setNumbersDisplayMode(int mode) { m_saveData[kNumbersDisplayMode] = mode; }
int SaveData::getNumbersDisplayMode() const {
    return json_read::asInt(json_read::member(m_saveData, kNumbersDisplayMode));
}
void SaveData::setNumbersUnitsMode(int mode) { m_saveData[kNumbersUnitsMode] = mode; }
int SaveData::getNumbersUnitsMode() const {
    return json_read::asInt(json_read::member(m_saveData, kNumbersUnitsMode));
}

// Replaces the whole login record instead of merging: a field that is absent from the new data is
// gone afterwards, and the getters below that look inside the record then find nothing.
void SaveData::setLoginData(const Json::Value& data) { m_saveData[kUserLoginData] = data; }
Json::Value SaveData::getLoginData() const { return json_read::member(m_saveData, kUserLoginData); }
std::string SaveData::getUserFBID() const {
    return json_read::asString(json_read::member(json_read::member(m_saveData, kUserLoginData), "id_fb"));
}
std::string SaveData::getUserLoginType() const {
    return json_read::asString(json_read::member(json_read::member(m_saveData, kUserLoginData), "type"));
}
void SaveData::setDeviceData(const Json::Value& data) { m_saveData[kUserDeviceData] = data; }
Json::Value SaveData::getDeviceData() const { return json_read::member(m_saveData, kUserDeviceData); }
void SaveData::setFriendsData(const Json::Value& friends) { m_saveData[kUserFriendsData] = friends; }

Json::Value SaveData::getFriendsData() {
    // The id comes from its own settings key, not from the login record, so setLoginData alone
    // does not make this list available; setUserLoginID has to be called too.
    const std::string loginId = getUserLoginID();
    if (loginId.empty()) return Json::Value();

    const Json::Value& login = json_read::member(m_saveData, kUserLoginData);
    Json::Value user(Json::objectValue);
    user["id"] = loginId;
    user["id_fb"] = json_read::asString(json_read::member(login, "id_fb"));
    user["type"] = json_read::asString(json_read::member(login, "type"));
    user["fb_first_name"] = json_read::asString(json_read::member(login, "fb_first_name"));
    user["platform"] =
        json_read::asString(json_read::member(json_read::member(m_saveData, kUserDeviceData), "platform"));
    user["points"] = getProgressDataPoints();
    user["coins"] = getProgressDataCoins();
    user["level"] = getProgressDataLevel();
    // The progress goes in as JSON text within a string, not as a nested object, so a reader of
    // the entry has to parse it once more.
    user["custom"] = getProgressDataJson();
    user["timestamp"] = getGameSyncTimestamp();

    const float userPoints = pointsOf(user);
    Json::Value result(Json::arrayValue);
    bool userPlaced = false;
    // Entries are copied into a new array and the stored friends stay untouched, so repeated calls
    // do not pile up copies of the user.
    const Json::Value& friends = json_read::member(m_saveData, kUserFriendsData);
    if (friends.isArray()) {
        for (const Json::Value& entry : friends) {
            // The stored order is kept, not sorted, so the friends should already run from most to
            // fewest points. The user goes before the first friend with strictly fewer: with
            // friends at 30, 20 and 10 and a user at 20, the result is 30, 20, user, 10.
            if (!userPlaced && pointsOf(entry) < userPoints) {
                result.append(user);
                userPlaced = true;
            }
            result.append(entry);
        }
    }
    // Reached with the user still unplaced when no friend has fewer points or no friends are
    // stored, so the result holds at least the user's own entry.
    if (!userPlaced) result.append(user);
    return result;
}

void SaveData::setLeaderboardData(const Json::Value& data) { m_saveData[kUserLeaderboardData] = data; }
Json::Value SaveData::getLeaderboardData() const {
    return json_read::member(m_saveData, kUserLeaderboardData);
}
void SaveData::setLeaderboardUsers(const Json::Value& users) { m_saveData[kLeaderboardUsers] = users; }
Json::Value SaveData::getLeaderboardUsers() const { return json_read::member(m_saveData, kLeaderboardUsers); }
void SaveData::setUserLoginID(const std::string& id) { m_saveData[kIdLogin] = id; }
std::string SaveData::getUserLoginID() const {
    return json_read::asString(json_read::member(m_saveData, kIdLogin));
}
std::string SaveData::getGameSyncTimestamp() const {
    return json_read::asString(json_read::member(m_saveData, kGameSyncTimestamp));
}
// Custom names share the settings section with the fixed keys above, so a caller must avoid those:
// the name "language" would overwrite the language setting.
void SaveData::setCustomJsonData(const std::string& name, const Json::Value& value) {
    m_saveData[name] = value;
}
Json::Value SaveData::getCustomJsonData(const std::string& name) const {
    return json_read::member(m_saveData, name);
}

std::string SaveData::getProgressDataJson() const {
    return ValueMapJsonHelper::getJsonStringFromJsonValue(m_progressData);
}

std::string SaveData::getDescription() const {
    // The middle literal is made a std::string because two plain literals cannot be joined with +.
    // The local and cache sections are not part of the text.
    return "SaveData description:\n" + std::string("\nprogressData:\n") + m_progressData.toStyledString() +
           "\nsaveData:\n" + m_saveData.toStyledString();
}
