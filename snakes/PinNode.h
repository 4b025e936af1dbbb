#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/UniformGrid.h"
#include "snakes/SnakeMath.h"

class GameLayer;

/// A food pellet of the snake world: type 1 random food (mass 7), 2 left by a
/// dead snake (mass 12, with a core sprite), 3 dropped behind a boosting snake
/// (mass 3). The node is not in the scene graph; it carries the position while
/// its sprites are drawn in the world's two pellet batches. A pellet holds one
/// reference to itself until `doRemove`.
class GameNode;

class PinNode : public eng::Node {
public:
    /// The pellet kinds (`getType`); the world's pellet lists take the same
    /// numbers, the dead snakes' kind also going to the dropped pellets.
    static constexpr int kTypeFood = SnakeMath::kPinFood;
    static constexpr int kTypeDeadSnake = SnakeMath::kPinDeadSnake;
    static constexpr int kTypeHyperspeed = SnakeMath::kPinHyperspeed;

    /// Within this distance of its target an eaten pellet is gone.
    static constexpr float kArrivalDistance = 7.5f;
    static constexpr float kFlightStep = 5.0f;

    /// `parent` is not used: the sprites go to the world's batches.
    static PinNode* createWithNodeGameLayer(eng::Node* parent, GameLayer* layer, eng::Point2 position,
                                            int type);

    [[nodiscard]] long long getMass() const { return m_mass; }
    [[nodiscard]] int getType() const { return m_type; }
    [[nodiscard]] eng::Point2 getTargetPoint() const { return m_targetPoint; }
    void setTargetPoint(eng::Point2 target) { m_targetPoint = target; }
    /// The body scale drawn at creation.
    [[nodiscard]] float getPinScale() const { return m_scale; }
    /// Where the pellet was created; near-object lists measure from here.
    [[nodiscard]] eng::Point2 getOrigin() const { return m_origin; }
    [[nodiscard]] bool isBeingEaten() const { return m_beingEaten; }
    [[nodiscard]] eng::Sprite* getBody() const { return m_body.get(); }
    /// Null unless the pellet was left by a dead snake.
    [[nodiscard]] eng::Sprite* getCore() const { return m_core.get(); }

    /// Animated: the pellet slides into its target point, then goes.
    void remove(bool animated);
    void doRemove();
    /// The flight of an eaten pellet; nothing for one that is not being eaten.
    void update(float dt) override;

    /// Culling shows or hides both sprites.
    void setSpritesVisible(bool visible);
    [[nodiscard]] bool areSpritesVisible() const { return m_body && m_body->isVisible(); }

    GridSlot& gridSlot() { return m_gridSlot; }
    /// Order of arrival in the world's pellet list (near lists keep it).
    void setWorldSequence(unsigned long long sequence) { m_worldSequence = sequence; }
    [[nodiscard]] unsigned long long getWorldSequence() const { return m_worldSequence; }
    /// Whether the pellet is still in the world's pellet list.
    void setInWorld(bool inWorld) { m_inWorld = inWorld; }
    [[nodiscard]] bool isInWorld() const { return m_inWorld; }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayer* layer, eng::Point2 position, int type);
    bool init(eng::Node* parent, GameLayer* layer, eng::Point2 position, int type) {
        return initWithNodeGameLayer(parent, layer, position, type);
    }

    PinNode() = default;
    ~PinNode() override;

private:
    void moveTo(eng::Point2 position);

    GameLayer* m_layer = nullptr;  // not retained
    eng::RefPtr<eng::Sprite> m_core;
    eng::RefPtr<eng::Sprite> m_body;
    eng::Point2 m_targetPoint;
    int m_type = kTypeFood;
    int m_mass = 7;
    float m_scale = 1.0f;
    eng::Point2 m_origin;
    bool m_beingEaten = false;

    bool m_removed = false;
    bool m_flying = false;
    GameNode* m_flightWorld = nullptr;  // not retained; outlives the flight
    bool m_inWorld = false;
    unsigned long long m_worldSequence = 0;
    GridSlot m_gridSlot;
};
