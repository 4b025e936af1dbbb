#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/HostServices.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "support/TempDirectory.h"

namespace test_support {

/// A temporary folder (see testsupport::TempDirectory) that also hands out
/// subfolders as the engine's directory prefixes.
class TempDir : public testsupport::TempDirectory {
public:
    TempDir() : testsupport::TempDirectory("services") {}

    /// The directory (or its subfolder `sub`, made on demand) as a prefix ending with '/'.
    [[nodiscard]] std::string prefix(const std::string& sub = "") const {
        std::filesystem::path dir = sub.empty() ? path() : path() / sub;
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }
};

/// Host services for tests: the engine's atomic write, directories inside a
/// temporary folder, and a record of every write (with the most writes seen
/// running at once, to catch overlapping saves).
class FakeHostServices : public eng::HostServices {
public:
    explicit FakeHostServices(const TempDir& dir)
        : m_cache(dir.prefix("cache")), m_noBackup(dir.prefix("nobackup")) {}

    bool safeWriteToFile(const std::string& text, const std::string& path) override {
        const int running = ++m_inFlight;
        int seen = m_maxInFlight.load();
        while (running > seen && !m_maxInFlight.compare_exchange_weak(seen, running)) {
        }
        if (m_delay.count() > 0) std::this_thread::sleep_for(m_delay);
        if (m_beforeWrite) m_beforeWrite();
        const bool ok = !m_failWrites && eng::FileUtils::getInstance()->writeStringToFile(text, path);
        if (m_recordWrites) {
            std::lock_guard lock(m_mutex);
            m_writes.push_back(text);
        }
        --m_inFlight;
        return ok;
    }
    std::string getCachePath() override { return m_cache; }
    std::string getWritablePathNotBackedUp() override { return m_noBackup; }
    std::string getAdvertisingId() override { return "ad-id"; }
    std::string getPersistentId() override { return "persistent-id"; }
    std::string getTimeZone() override { return "Europe/Test"; }
    std::string getCountryCode() override { return "TS"; }
    std::string getDeviceModel() override { return "Test Device"; }
    std::string getAppVersion() override { return "0.0-test"; }
    bool reservesBannerStrip() override { return m_bannerStrip; }
    /// A host that shows no banner (as the desktop's): the game keeps no strip for one.
    void setReservesBannerStrip(bool reserves) { m_bannerStrip = reserves; }

    void setWriteDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    void setFailWrites(bool fail) { m_failWrites = fail; }
    void setRecordWrites(bool record) { m_recordWrites = record; }
    /// Runs on the writing thread just before the file is written.
    void setBeforeWrite(std::function<void()> hook) { m_beforeWrite = std::move(hook); }
    [[nodiscard]] std::vector<std::string> writes() const {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    [[nodiscard]] int maxWritesAtOnce() const { return m_maxInFlight.load(); }

private:
    bool m_bannerStrip = true;
    std::string m_cache;
    std::string m_noBackup;
    std::chrono::milliseconds m_delay{0};
    std::atomic<bool> m_failWrites{false};
    std::atomic<bool> m_recordWrites{true};
    std::function<void()> m_beforeWrite;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_writes;
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_maxInFlight{0};
};

/// Points the engine's writable directory, resources and host services into a
/// temporary folder for one test, and puts everything back afterwards.
class ServicesEnvironment {
public:
    ServicesEnvironment() : m_host(std::make_shared<FakeHostServices>(m_dir)) {
        m_writable = m_dir.prefix("data");
        m_resources = m_dir.prefix("resources");
        eng::FileUtils::getInstance()->setWritablePath(m_writable);
        eng::FileUtils::getInstance()->setSearchPaths({m_resources});
        eng::UserDefault::reset();
        eng::HostServices::setCurrent(m_host);
    }
    ~ServicesEnvironment() {
        eng::HostServices::setCurrent(nullptr);
        eng::AutoreleasePool::instance().drain();
        eng::FileUtils::getInstance()->reset();
        eng::UserDefault::reset();
    }
    ServicesEnvironment(const ServicesEnvironment&) = delete;
    ServicesEnvironment& operator=(const ServicesEnvironment&) = delete;

    [[nodiscard]] FakeHostServices& host() { return *m_host; }
    [[nodiscard]] const std::string& writable() const { return m_writable; }
    [[nodiscard]] const std::string& resources() const { return m_resources; }
    [[nodiscard]] const TempDir& dir() const { return m_dir; }

    /// Writes a resource file for the test.
    void addResource(const std::string& name, const std::string& text) const {
        writeText(m_resources + name, text);
    }

    static void writeText(const std::string& path, const std::string& text) {
        [[maybe_unused]] bool ok = eng::FileUtils::getInstance()->writeStringToFile(text, path);
    }
    [[nodiscard]] static std::string readText(const std::string& path) {
        return eng::FileUtils::getInstance()->getStringFromFile(path);
    }

private:
    TempDir m_dir;
    std::string m_writable;
    std::string m_resources;
    std::shared_ptr<FakeHostServices> m_host;
};

}  // namespace test_support
