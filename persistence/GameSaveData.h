#pragma once

#include <json/json.h>

#include <memory>
#include <semaphore>
#include <string>

#include "persistence/CustomSaveData.h"

/// The process-wide save data. Setters that the stores and screens call save
/// right away; `save(false)` writes on a background thread.
///
/// The save gate (one permit) is taken by `save` on the calling thread and
/// given back by whichever thread finishes the write, so writes never overlap
/// and reach the file in the order of the `save` calls, each holding the model
/// as it was at its call.
///
/// A write that fails (no space, a read-only directory, a directory in the
/// file's place) keeps the model as it is; every later save writes it whole
/// again. The first failure after a success, or ever, says so in one line on
/// standard error; the failures after it stay quiet until a save succeeds.
class GameSaveData : public CustomSaveData {
public:
    /// Created and loaded on first use; lives for the process.
    static GameSaveData* getInstance();
    /// A free-standing instance loaded from the save file of the current
    /// writable directory, for tools and tests; the game uses `getInstance()`.
    static GameSaveData* createFromFile();

    GameSaveData();
    /// Waits for its own background write, which still uses the gate.
    ~GameSaveData() override;

    using CustomSaveData::init;
    bool init();

    void setGameSyncTimestamp(const std::string& timestamp) override;
    /// Empties the model, deletes the save file and its backup and goes back
    /// to the defaults (without saving).
    virtual void resetData();
    /// Replaces the progress section, brings it up to date and saves at once.
    virtual void replaceLocalDataWithData(const Json::Value& progress);

    void setActiveSkin(const std::string& key, bool mode);
    void setActiveBackgroundSkin(const std::string& key, bool mode);
    void setActiveSkinColor(eng::RGB8 color, bool mode);
    void setActiveSkinRandomColor(bool random, bool mode);
    /// Saves at once, also when the id was already owned.
    void addOwnedProduct(const std::string& id);
    /// Spends `cost` diamonds on the product `id` and saves at once: one write
    /// holds both, so no file can have the diamonds gone and the item not owned.
    void purchaseProduct(const std::string& id, int cost);

    /// The frame step (not scheduled by this game): counts play time and saves.
    void update(float dt);

    /// `immediately`: write on this thread and return when the file is written.
    /// Otherwise start a detached writer and return at once. Either way it first
    /// waits for a write still in flight.
    void save(bool immediately);

    /// Blocks until no write is in flight. The host calls it before the process
    /// ends, so a background save started just before is not cut off.
    void waitForPendingSaves();

private:
    struct SaveWriter {
        std::binary_semaphore gate{1};
        /// Whether the last write failed. Only the gate's holder touches it.
        bool failing = false;
    };

    static void doSave(const Json::Value& snapshot, const std::shared_ptr<SaveWriter>& writer);

    // Shared with the writer threads, so a writer can still give the permit
    // back while the model it came from is being destroyed.
    std::shared_ptr<SaveWriter> m_writer;
};
