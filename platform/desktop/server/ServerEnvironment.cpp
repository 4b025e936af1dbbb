/*
 * Brings the engine's process-wide singletons up for a run without a window and takes them down
 * again. setUp first does what can fail, finding the resources and making a private folder, and
 * only then changes the clock, random seed, paths, services, audio and director. Saves and
 * settings are pointed into that folder. m_setUp marks the point from which there is something to
 * undo, and tearDown, run by the destructor, does nothing without it.
 */
#include "platform/desktop/server/ServerEnvironment.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/AppDelegate.h"
#include "catalogue/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/bridge/HostServices.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RandomSources.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "persistence/GameSaveData.h"
#include "platform/desktop/host/DesktopHostServices.h"
#include "platform/desktop/host/ResourceFolder.h"

namespace desktop {

namespace {

const char* environment(const char* name) { return std::getenv(name); }

/// A fresh folder under the system's temporary one.
std::string makePrivateFolder() {
    // The error_code overload reports failure by value, so a missing temporary directory gives an
    // empty string and not an exception.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::string pattern = (base / "arena-server-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder, so `pattern` holds the real
    // path only after it succeeds.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

ServerEnvironment::~ServerEnvironment() { tearDown(); }

bool ServerEnvironment::setUp(std::string& error) {
    const ResourceFolder::Found found =
        ResourceFolder::find(environment, ResourceFolder::runningExecutable(), ARENA_RESOURCE_DIR);
    if (found.problem) {
        error = *found.problem;
        return false;
    }
    m_dataDirectory = makePrivateFolder();
    if (m_dataDirectory.empty()) {
        error = "cannot make a private folder under the temporary directory";
        return false;
    }
    // Set as soon as the folder exists, since from here on the destructor has a folder to remove.
    // Both refusals above return with nothing to undo.
    m_setUp = true;

    eng::Clock::useVirtual(eng::Clock::kRunnerEpoch);
    // Every server run's worlds differ; nothing of a run is replayed.
    eng::seedRandomSources(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFF));

    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->addSearchPath(found.folder);
    files->setWritablePath(m_dataDirectory + "/");
    eng::UserDefault::reset();
    m_services = std::make_shared<DesktopHostServices>(
        DesktopHostServices::directoriesFor(m_dataDirectory, environment), environment);
    eng::HostServices::setCurrent(m_services);
    // The recorder: effects and music are noted, no device is opened.
    eng::AudioEngine::getInstance()->open(true);

    eng::Director* director = eng::Director::getInstance();
    const eng::Size2 frame{540.0f, 960.0f};
    director->setFrameSize(frame);
    const eng::Size2 design = AppDelegate::designSizeForFrame(frame);
    director->setDesignResolutionSize(design.width, design.height);
    director->setContentScaleFactor(AppDelegate::kContentScale);
    director->setAnimationInterval(AppDelegate::kFrameInterval);
    // Called for its effect alone, before runServer creates the rooms.
    GameData::getInstance();
    return true;
}

// `steps` is the total since the start, not an increment.
void ServerEnvironment::stepped(unsigned long long steps) { eng::Clock::setVirtualSteps(steps); }

void ServerEnvironment::forgetSounds() { (void)eng::AudioEngine::getInstance()->takeRecordedPlays(); }

void ServerEnvironment::tearDown() {
    if (!m_setUp) return;
    m_setUp = false;
    // Pending saves are waited for while the services and the folder are still there; removing the
    // folder comes last.
    GameSaveData::getInstance()->waitForPendingSaves();
    eng::Director::getInstance()->reset();
    eng::AudioEngine::getInstance()->close();
    eng::HostServices::setCurrent(nullptr);
    m_services.reset();
    std::error_code error;
    // Failure to remove the folder is ignored: this runs in a destructor, which must not throw.
    std::filesystem::remove_all(m_dataDirectory, error);
}

}  // namespace desktop
