#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/PlayerEnd.h"

/// The base of each mode's world node: the size of the world in world units
/// and its tiled ground, drawn from the active world skin and rebuilt when the
/// user picks another world.
class GameNodeBase : public eng::Node {
public:
    /// Builds or rebuilds the background; a rebuild reuses the same sprite.
    void initGrid();
    /// Observer of "didChangeWorldSkin".
    void handleWorldSkinChange(eng::Ref* sender);

    [[nodiscard]] float getWorldWidth() const { return m_worldWidth; }
    [[nodiscard]] float getWorldHeight() const { return m_worldHeight; }
    [[nodiscard]] const std::string& getTileTextureName() const { return m_tileTextureName; }
    [[nodiscard]] float getGridScaleX() const { return m_gridScaleX; }
    [[nodiscard]] float getGridScaleY() const { return m_gridScaleY; }
    [[nodiscard]] bool isSnakeMode() const { return m_snakeMode; }
    /// Null until the first `initGrid`.
    [[nodiscard]] eng::Sprite* getBackgroundSprite() const { return m_backgroundSprite.get(); }
    /// The world's edge: the ground outside dimmed, a line in the world's GUI
    /// colour along the border. Null until the first `initGrid`.
    [[nodiscard]] eng::Node* getEdgeNode() const { return m_edgeNode.get(); }

    /// Called for every player another one ends, in the order they end.
    using PlayerEndedObserver = std::function<void(const PlayerEnd&)>;
    void addPlayerEndedObserver(PlayerEndedObserver observer) {
        m_playerEndedObservers.push_back(std::move(observer));
    }
    /// The collision passes' word that `end.victim` is out.
    void reportPlayerEnded(const PlayerEnd& end) const {
        for (const PlayerEndedObserver& observer : m_playerEndedObservers) observer(end);
    }

    /// Width of the border line in world units, half of it on each side.
    static constexpr float kEdgeLineWidth = 8.0f;
    /// Opacity of the black laid over the ground outside the world.
    static constexpr std::uint8_t kOutsideDim = 120;

    GameNodeBase() = default;
    ~GameNodeBase() override;

protected:
    void buildEdge();

    std::string m_tileTextureName;
    float m_gridScaleX = 1.0f;
    float m_gridScaleY = 1.0f;
    float m_worldWidth = 0.0f;
    float m_worldHeight = 0.0f;
    bool m_snakeMode = true;
    eng::RefPtr<eng::Sprite> m_backgroundSprite;
    eng::RefPtr<eng::Node> m_edgeNode;
    std::vector<PlayerEndedObserver> m_playerEndedObservers;
};
