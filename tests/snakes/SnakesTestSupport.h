#pragma once

// A small snake world for tests: a temporary data and resource folder with a
// two-skin catalogue, sprite frames of a known size (40 design units wide),
// a bare game layer (no home screen or display) and the world on it.

#include <functional>
#include <string>

#include "catalogue/GameData.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"
#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeMath.h"

namespace snakes_test {

/// "skin001": one plain pattern entry. "skin002": three entries, each with
/// its own colour, so pattern repetition shows in the segment colours.
inline constexpr const char* kSnakeSkins = R"({
  "skin001": {"distance": 1.0, "colors": [{"name": "Red", "color": [200, 10, 10]}],
              "head": {"image": "head.png"}, "eyes": {"image": "eyes.png"},
              "pattern": [{"image": "body.png"}]},
  "skin002": {"distance": 1.0, "head": {"image": "head.png"}, "eyes": {"image": "eyes.png"},
              "pattern": [{"image": "body.png", "color": [1, 0, 0]},
                          {"image": "body.png", "color": [2, 0, 0]},
                          {"image": "body.png", "color": [3, 0, 0]}]}
})";
inline constexpr const char* kWorlds = R"({"bg001": {"tile": "", "scaleX": 1, "scaleY": 1}})";
inline constexpr float kFrameWidth = 40.0f;

inline void addFrame(const std::string& name) {
    const int pixels = static_cast<int>(kFrameWidth * 2.5f);
    eng::Texture* texture = eng::Texture::createWithPixels(
        pixels, pixels, std::vector<std::uint8_t>(static_cast<std::size_t>(pixels * pixels * 4), 255));
    eng::SpriteFrame* frame =
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(0.0f, 0.0f, kFrameWidth, kFrameWidth));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

class SnakesEnvironment {
public:
    SnakesEnvironment() {
        eng::NotificationCenter::getInstance()->reset();
        m_services.addResource("snake_skins.json", kSnakeSkins);
        m_services.addResource("cell_skins.json", "{}");
        m_services.addResource("background_skins.json", kWorlds);
        m_services.addResource("name_list.json", R"(["Alpha", "Beta"])");
        // The singleton may hold the real catalogues an earlier test read.
        GameData::getInstance()->reloadCatalogues();
        eng::Director::getInstance()->setContentScaleFactor(2.5f);
        for (const char* name : {"head.png", "eyes.png", "body.png", "pin.png", "pin_rib.png"})
            addFrame(name);
        // A 20 x 20 unit diamond: collected within 20 units.
        const std::vector<std::uint8_t> pixels(50 * 50 * 4, 255);
        [[maybe_unused]] const bool written =
            eng::writePng(m_services.resources() + "game_diamond.png", 50, 50, pixels.data());
        eng::seedRandomSources(7);
        GameSaveData::getInstance()->resetData();
    }
    ~SnakesEnvironment() {
        GameSaveData::getInstance()->waitForPendingSaves();
        eng::NotificationCenter::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
    }
    SnakesEnvironment(const SnakesEnvironment&) = delete;
    SnakesEnvironment& operator=(const SnakesEnvironment&) = delete;

    [[nodiscard]] test_support::ServicesEnvironment& services() { return m_services; }

private:
    test_support::ServicesEnvironment m_services;
};

/// A game layer without its screens: state 1, no display.
inline eng::RefPtr<GameLayer> makeBareLayer() {
    auto* layer = new GameLayer();
    eng::RefPtr<GameLayer> held(layer);
    layer->release();
    return held;
}

/// The world on a bare layer, with the game-over sequence replaced by a counter.
struct World {
    eng::RefPtr<GameLayer> layer = makeBareLayer();
    eng::RefPtr<GameNode> world;
    int gameOvers = 0;

    World() {
        world = GameNode::createWithNodeGameLayer(layer.get(), layer.get());
        world->setGameOverHandler([this] {
            ++gameOvers;
            layer->setState(GameLayerBase::kStateHome);
        });
    }
    ~World() {
        world->reset();
        eng::AutoreleasePool::instance().drain();
    }

    [[nodiscard]] LocalPlayerNode* user() const { return world->getLocalPlayer(); }

    void startPlaying() const {
        layer->setState(GameLayerBase::kStatePlaying);
        user()->show();
    }

    EnemyPlayerNode* addEnemy(double mass = 10.0) const {
        world->spawnEnemy(0);
        EnemyPlayerNode* enemy = world->getEnemies().back();
        if (mass != enemy->getMass()) enemy->addMass(mass - enemy->getMass(), false);
        return enemy;
    }
};

/// Lays `snake` out in a straight line: head at `head`, body trailing along
/// -`direction` at the snake's spacing.
inline void layOut(PlayerNode* snake, eng::Point2 head, eng::Point2 direction) {
    snake->getHead()->placeAt(head);
    snake->setPosition(head);
    const float spacing = SnakeMath::bodySpacing(snake->getRadius(), 1.0f);
    for (std::size_t i = 0; i < snake->getBody().size(); ++i) {
        snake->getBody()[i]->placeAt(head - direction * (spacing * static_cast<float>(i + 1)));
    }
}

}  // namespace snakes_test
