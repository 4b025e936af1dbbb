#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/UniformGrid.h"

class GameLayerCells;

/// A food pellet of the cells world, worth one unit of mass. The node is never
/// in the scene graph: it carries the position while its body and rim sprites
/// are drawn in the world's two pellet batches. A pellet holds one reference
/// to itself from creation until `remove`.
class PinNodeCells : public eng::Node {
public:
    /// `parent` is not used: the sprites go to the world's batches.
    static PinNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer,
                                                 eng::Point2 position);

    [[nodiscard]] static long long getMass() { return 1; }
    /// Takes both sprites out of their batches and gives up the self-hold.
    void remove();
    /// A removed pellet made into a new one at `position`, as a new one is
    /// made (the same draws, in the same order), its sprites kept.
    void reuse(GameLayerCells* layer, eng::Point2 position);

    [[nodiscard]] float getPinScale() const { return m_scale; }
    [[nodiscard]] eng::Sprite* getBody() const { return m_body.get(); }
    [[nodiscard]] eng::Sprite* getRim() const { return m_rim.get(); }
    void setSpritesVisible(bool visible);
    [[nodiscard]] bool areSpritesVisible() const { return m_body && m_body->isVisible(); }

    /// Whether the pellet is still in the world's pellet list.
    void setInWorld(bool inWorld) { m_inWorld = inWorld; }
    [[nodiscard]] bool isInWorld() const { return m_inWorld; }
    /// Set while a collision pass has it in its eaten list.
    void setEaten(bool eaten) { m_eaten = eaten; }
    [[nodiscard]] bool isEaten() const { return m_eaten; }
    /// The world's pellet serial when it was made: its place in creation order.
    [[nodiscard]] int getSerial() const { return m_serial; }
    GridSlot& gridSlot() { return m_gridSlot; }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer, eng::Point2 position);
    bool init(eng::Node* parent, GameLayerCells* layer, eng::Point2 position) {
        return initWithNodeGameLayer(parent, layer, position);
    }

    PinNodeCells() = default;
    ~PinNodeCells() override;

private:
    void place(GameLayerCells* layer, eng::Point2 position);

    GameLayerCells* m_layer = nullptr;  // not retained
    eng::RefPtr<eng::Sprite> m_body;
    eng::RefPtr<eng::Sprite> m_rim;
    float m_scale = 1.0f;
    int m_serial = 0;
    bool m_removed = false;
    bool m_inWorld = false;
    bool m_eaten = false;
    GridSlot m_gridSlot;
};
