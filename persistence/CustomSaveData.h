#pragma once

#include <json/json.h>

#include <string>

#include "engine/core/Geometry.h"
#include "persistence/SaveData.h"

/// This game's save data: the diamond balance, per mode (true: Snakes, false:
/// Cells) the active skin, world and skin colour, and the store items bought
/// with diamonds. Kept in the hashed file "saveData" of the writable directory,
/// with a backup of its last good version (`GuardedSaveFile`).
class CustomSaveData : public SaveData {
public:
    static constexpr const char* kSaveFileName = "saveData";

    /// A free-standing model with the defaults.
    static CustomSaveData* createWithDefaultData();
    /// A free-standing model of the given sections.
    static CustomSaveData* createWithData(const Json::Value& progress, const Json::Value& settings,
                                          const Json::Value& local, const Json::Value& cache);

    bool initWithDefaultData();
    bool initWithData(const Json::Value& progress, const Json::Value& settings, const Json::Value& local,
                      const Json::Value& cache);
    /// Loads the save file, or its backup when the file does not read
    /// (defaults when neither exists or reads).
    bool initFromFile();

    Json::Value getDefaultData() override;
    std::string getProgressDataLevel() override;
    std::string getProgressDataPoints() override;
    std::string getProgressDataCoins() override;
    void checkUpdate() override;
    bool loadDataFromFile() override;

    /// No saving of its own: callers save.
    void setDiamonds(int diamonds);
    /// Adds to the balance, held at the int limits rather than wrapping.
    void addDiamonds(int amount);
    [[nodiscard]] int getDiamonds() const;
    void setActiveSkin(const std::string& key, bool mode);
    [[nodiscard]] std::string getActiveSkin(bool mode) const;
    void setActiveBackgroundSkin(const std::string& key, bool mode);
    [[nodiscard]] std::string getActiveBackgroundSkin(bool mode) const;
    /// Stores the colour and turns the mode's random colour off.
    void setActiveSkinColor(eng::RGB8 color, bool mode);
    /// Black when no colour is stored.
    [[nodiscard]] eng::RGB8 getActiveSkinColor(bool mode) const;
    /// Sets the random flag and always resets the stored colour to white.
    void setActiveSkinRandomColor(bool random, bool mode);
    [[nodiscard]] bool getActiveSkinRandomColor(bool mode) const;

    void addOwnedProduct(const std::string& id);
    [[nodiscard]] bool isOwnedProduct(const std::string& id) const;
    void removeOwnedProduct(const std::string& id);
    /// A copy of the list (an empty array when there is none).
    [[nodiscard]] Json::Value getOwnedProducts() const;
};
