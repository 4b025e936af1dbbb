#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class GameLayerCells;

/// A round obstacle of the cells world that kicks touching cells away. It
/// counts the frames of contact and wears out after ten.
class BumperNodeCells : public eng::Node {
public:
    /// Hits beyond this wear the bumper out.
    static constexpr int kMaxHits = 9;

    /// Adds the bumper to `parent`; the caller places it.
    static BumperNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    /// The hit animation: jump to 1.2 and shrink back over 0.1 s.
    void bump();
    [[nodiscard]] static long long getMass() { return 1; }
    void remove();

    [[nodiscard]] int getHitCount() const { return m_hitCount; }
    /// Counts one frame of contact; true once the bumper is worn out.
    bool addHit() { return ++m_hitCount > kMaxHits; }
    [[nodiscard]] eng::Sprite* getSprite() const { return m_sprite.get(); }
    /// Whether the bumper is still in the world's bumper list.
    void setInWorld(bool inWorld) { m_inWorld = inWorld; }
    [[nodiscard]] bool isInWorld() const { return m_inWorld; }
    /// Set while a bumper pass has it in its worn-out list.
    void setWornOut(bool wornOut) { m_wornOut = wornOut; }
    [[nodiscard]] bool isWornOut() const { return m_wornOut; }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);
    bool init(eng::Node* parent, GameLayerCells* layer) { return initWithNodeGameLayer(parent, layer); }

    BumperNodeCells() = default;
    ~BumperNodeCells() override = default;

private:
    GameLayerCells* m_layer = nullptr;  // not retained
    int m_hitCount = 0;
    eng::RefPtr<eng::Sprite> m_sprite;
    eng::RefPtr<eng::Action> m_bounce;
    bool m_inWorld = false;
    bool m_wornOut = false;
};
