#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class GameLayer;
class PlayerNode;

/// One round segment of a snake. The node is not in the scene graph: its snake
/// retains it, it carries the position and the visibility, and only its sprite
/// is drawn, as a child of the snake's graphics container (one batch for every
/// snake of the world). The frame step moves the sprite to the node.
class BallNode : public eng::Node {
public:
    /// Border margins of the world; the AI pushes a head away inside them.
    static constexpr float kBorderMarginX = 45.0f;
    static constexpr float kBorderMarginY = 60.0f;

    /// The frame step: follow or steer, ease the size, move the sprite.
    void update(float dt) override;

    virtual void setRandomPosition();
    /// Target scale from the snake's radius: the sprite is drawn 2 x radius
    /// design units wide whatever its image size. Without `immediately` the
    /// sprite eases there in its frame step.
    virtual void adjustSize(bool immediately);
    virtual void show();
    virtual void hide();
    virtual void reset() {}
    /// Takes the sprite out of its batch and gives up the segment's own
    /// reference; the segment no longer belongs to a snake afterwards.
    virtual void remove();
    virtual void updatePosition() {}
    virtual void applySkin() {}

    [[nodiscard]] bool isNearLeftBorder() const;
    [[nodiscard]] bool isNearRightBorder() const;
    [[nodiscard]] bool isNearTopBorder() const;
    [[nodiscard]] bool isNearBottomBorder() const;

    /// What a segment is worth when eaten.
    [[nodiscard]] double getMass() const;

    /// Null once the segment was removed from its snake.
    [[nodiscard]] PlayerNode* getPlayer() const { return m_snake; }
    [[nodiscard]] eng::Sprite* getSprite() const { return m_sprite.get(); }
    [[nodiscard]] eng::Point2 getPreviousPosition() const { return m_previousPosition; }
    [[nodiscard]] float getDistance() const { return m_distance; }
    [[nodiscard]] float getTargetScale() const { return m_targetScale; }
    [[nodiscard]] bool isRemoved() const { return m_removed; }

    /// Moves the segment; body segments also keep the world's spatial index
    /// current.
    virtual void placeAt(eng::Point2 position) { setPosition(position); }
    /// A step to `position` decided outside the world's rules (a room's
    /// snapshots): the segment behind follows it as it follows a steered one.
    void stepTo(eng::Point2 position) {
        m_previousPosition = getPosition();
        placeAt(position);
        updateSprite();
    }
    /// Puts the segment at `position` with no step behind it, sprite included.
    void seatAt(eng::Point2 position) {
        placeAt(position);
        m_previousPosition = position;
        syncSprite();
    }
    /// The snake is going away while this segment may still be listed
    /// elsewhere: it stops belonging to it.
    void forgetPlayer() { m_snake = nullptr; }

    bool initWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake, GameLayer* layer);

    BallNode() = default;
    ~BallNode() override;

protected:
    void syncSprite();
    /// The frame step's second half: a visible sprite eases to its size and
    /// moves to the node.
    void updateSprite();

    GameLayer* m_layer = nullptr;   // not retained
    PlayerNode* m_snake = nullptr;  // not retained; the snake retains this
    eng::RefPtr<eng::Sprite> m_sprite;
    eng::Point2 m_previousPosition;
    float m_distance = 1.0f;
    float m_targetScale = 1.0f;
    bool m_removed = false;
};
