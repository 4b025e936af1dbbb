#pragma once

// A whole mode scene as the application builds it, on the built art and
// content, with a temporary data folder, the virtual clock and a record of
// every message sent to the host.

#include <string>
#include <vector>

#include "catalogue/GameData.h"
#include "engine/bridge/MessageBridge.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace test_support {

// The design size has the same proportions as the 540 by 960 frame set below: 540 / 284.4 and 960
// / 505.6 are both about 1.899.
inline constexpr float kDesignWidth = 284.4f;
inline constexpr float kDesignHeight = 505.6f;
inline constexpr double kFrameSeconds = 1.0 / 60.0;

template <class Layer, class Hud>
class ModeScene {
public:
    /// `preferences` are stored before the scene is built; `bannerStrip`
    /// false builds it on a host that reserves no strip for a banner.
    explicit ModeScene(const eng::ValueMap& preferences = {}, bool bannerStrip = true) {
        services.host().setReservesBannerStrip(bannerStrip);
        eng::NotificationCenter::getInstance()->reset();
        eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
        // An earlier test may have read other catalogues into the singleton.
        GameData::getInstance()->reloadCatalogues();
        eng::Clock::useVirtual();
        eng::Director* director = eng::Director::getInstance();
        director->setFrameSize({540.0f, 960.0f});
        director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
        director->setContentScaleFactor(2.5f);
        eng::seedRandomSources(3);
        for (const auto& [key, value] : preferences) {
            eng::UserDefault::getInstance()->setBoolForKey(key, value.asBool());
        }
        GameSaveData::getInstance()->resetData();
        eng::MessageBridge::getInstance().setHostSink(
            [this](const std::string& envelope) { sent.push_back(envelope); });
        scene = Layer::createScene();
        director->runWithScene(scene.get());
        layer = dynamic_cast<Layer*>(scene->getChildren().at(0));
    }
    ~ModeScene() {
        GameSaveData::getInstance()->waitForPendingSaves();
        eng::MessageBridge::getInstance().reset();
        layer = nullptr;
        scene = nullptr;
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
        eng::Clock::useWall();
    }
    ModeScene(const ModeScene&) = delete;
    ModeScene& operator=(const ModeScene&) = delete;

    [[nodiscard]] auto* world() const { return layer->getGameNode(); }
    [[nodiscard]] auto* user() const { return world()->getLocalPlayer(); }
    [[nodiscard]] Hud* hud() const { return dynamic_cast<Hud*>(layer->getHudNode()); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The frame runs before the clock moves, so the first step sees the starting time.
            // Sixty steps advance the clock by one second.
            eng::Director::getInstance()->mainLoop(static_cast<float>(kFrameSeconds));
            eng::Clock::advance(kFrameSeconds);
        }
    }
    // No frame runs here; the scene can react to the new time only at the next step.
    void wait(double seconds) { eng::Clock::advance(seconds); }

    /// Envelopes whose text holds `fragment`.
    [[nodiscard]] int countSent(const std::string& fragment) const {
        int n = 0;
        // Counts envelopes, not occurrences: one that holds the fragment twice adds 1.
        for (const std::string& envelope : sent) n += envelope.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    /// A touch handed straight to the layer's handlers.
    static eng::RefPtr<eng::Touch> touchAt(int id, eng::Point2 location) {
        return eng::Touch::create(id, location);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    test_support::ServicesEnvironment services;
    eng::RefPtr<eng::Scene> scene;
    // Borrowed from scene, which keeps the layer alive.
    Layer* layer = nullptr;
    std::vector<std::string> sent;
};

}  // namespace test_support
