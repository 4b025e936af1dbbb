#pragma once

#include <json/json.h>

#include <string>

#include "engine/core/Ref.h"

/// The general save-data model: a settings section and a progress section
/// (both written to the save file), and local and cache sections that live in
/// memory only. Subclasses give the defaults, the progress texts and the file.
///
/// A missing key reads as the zero of the asked type. Reads never add keys.
class SaveData : public eng::Ref {
public:
    // Public for the creation pattern (`createAutoreleased` and kin); objects
    // are still owned through their reference count.
    SaveData() = default;
    ~SaveData() override = default;

    /// `fromFile`: run `loadDataFromFile()`; otherwise all four sections become
    /// empty objects.
    virtual bool init(bool fromFile);
    virtual void setGameSyncTimestamp(const std::string& timestamp);
    /// This game keeps no derived data.
    virtual void recalcDerivedData();
    /// {"_progressData", "_saveData", "_localData", "_cacheData"} with the defaults.
    virtual Json::Value getDefaultData();
    virtual std::string getProgressDataLevel() = 0;
    virtual std::string getProgressDataPoints() = 0;
    virtual std::string getProgressDataCoins() = 0;
    /// Brings older data to the current version ("1.0").
    virtual void checkUpdate();
    virtual bool initWithDefaultValues();
    virtual bool loadDataFromFile();

    [[nodiscard]] std::string getVersion() const;
    void addTotalTime(double seconds);
    [[nodiscard]] double getTotalTime() const;

    void setRemoteSyncStatus(bool on);
    [[nodiscard]] bool getRemoteSyncStatus() const;
    void setMusicStatus(bool on);
    [[nodiscard]] bool getMusicStatus() const;
    void setSfxStatus(bool on);
    [[nodiscard]] bool getSfxStatus() const;
    void setLanguage(const std::string& code);
    [[nodiscard]] std::string getLanguage() const;
    void setNumbersDisplayMode(int mode);
    [[nodiscard]] int getNumbersDisplayMode() const;
    void setNumbersUnitsMode(int mode);
    [[nodiscard]] int getNumbersUnitsMode() const;

    void setLoginData(const Json::Value& data);
    [[nodiscard]] Json::Value getLoginData() const;
    [[nodiscard]] std::string getUserFBID() const;
    [[nodiscard]] std::string getUserLoginType() const;
    void setDeviceData(const Json::Value& data);
    [[nodiscard]] Json::Value getDeviceData() const;
    void setFriendsData(const Json::Value& friends);
    /// The stored friends with the user's own entry placed by points (after
    /// friends with equal points); null when the user has no login id.
    [[nodiscard]] Json::Value getFriendsData();
    void setLeaderboardData(const Json::Value& data);
    [[nodiscard]] Json::Value getLeaderboardData() const;
    void setLeaderboardUsers(const Json::Value& users);
    [[nodiscard]] Json::Value getLeaderboardUsers() const;
    void setUserLoginID(const std::string& id);
    [[nodiscard]] std::string getUserLoginID() const;
    [[nodiscard]] std::string getGameSyncTimestamp() const;
    void setCustomJsonData(const std::string& name, const Json::Value& value);
    [[nodiscard]] Json::Value getCustomJsonData(const std::string& name) const;

    /// The progress section as compact JSON text with its final line feed.
    [[nodiscard]] std::string getProgressDataJson() const;
    [[nodiscard]] std::string getDescription() const;

    [[nodiscard]] const Json::Value& getProgressData() const { return m_progressData; }
    [[nodiscard]] const Json::Value& getSettingsData() const { return m_saveData; }

protected:
    /// Makes sure both saved sections are objects, so member writes are safe
    /// whatever a loaded file held.
    void normalizeSections();

    Json::Value m_saveData{Json::objectValue};
    Json::Value m_progressData{Json::objectValue};
    Json::Value m_localData{Json::objectValue};
    Json::Value m_cacheData{Json::objectValue};
};
