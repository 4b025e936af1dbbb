#pragma once

// Online rooms of the Snakes mode on the built art and content, in a scene
// the director runs, stepped as the server steps them; no network.

#include <memory>
#include <vector>

#include "catalogue/GameData.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"
#include "snakes/GameNode.h"
#include "snakes/online/SnakesRoom.h"
#include "support/RoomEngine.h"

namespace room_test {

inline constexpr double kStepSeconds = 1.0 / 60.0;

class RoomStage {
public:
    explicit RoomStage(int count = 1, int maxPeople = 30) {
        testsupport::prepareRoomEngine(3);
        eng::Director* director = eng::Director::getInstance();
        scene = eng::Scene::create();
        director->runWithScene(scene.get());
        for (int i = 0; i < count; ++i)
            rooms.push_back(std::make_unique<online::SnakesRoom>(scene.get(), maxPeople));
    }
    ~RoomStage() {
        rooms.clear();
        GameSaveData::getInstance()->waitForPendingSaves();
        scene = nullptr;
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
        eng::Clock::useWall();
    }
    RoomStage(const RoomStage&) = delete;
    RoomStage& operator=(const RoomStage&) = delete;

    [[nodiscard]] online::SnakesRoom& room(std::size_t i = 0) const { return *rooms.at(i); }
    [[nodiscard]] GameNode* world(std::size_t i = 0) const { return room(i).world(); }

    /// What the server does each step: inputs in, one frame for every room, events out.
    void step(int steps = 1) const {
        for (int s = 0; s < steps; ++s) {
            for (const auto& r : rooms) r->beginStep();
            eng::Director::getInstance()->mainLoop(static_cast<float>(kStepSeconds));
            eng::Clock::advance(kStepSeconds);
            for (const auto& r : rooms) r->endStep();
        }
    }

    test_support::ServicesEnvironment services;
    eng::RefPtr<eng::Scene> scene;
    std::vector<std::unique_ptr<online::SnakesRoom>> rooms;
};

}  // namespace room_test
