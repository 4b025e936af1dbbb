#pragma once

#include "framework/UniformGrid.h"
#include "snakes/BallNode.h"

/// A body segment: follows the segment in front of it (its leader) at the
/// spacing the snake's radius and skin give, and wears entry
/// (pattern index mod n) of the skin's pattern.
class BodyBallNode : public BallNode {
public:
    static BodyBallNode* createWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake,
                                                       GameLayer* layer);

    /// The follow step, once per frame after the leader has moved.
    void updatePosition() override;
    void applySkin() override;
    /// Leaves the snake's body list first, then the batch.
    void remove() override;
    void placeAt(eng::Point2 position) override;
    /// `update` in two halves for bodies stepped side by side: the follow
    /// step, which waits on the leader, without the index entry; then the
    /// entry and the sprite. `spacing` is what `getSpacing` gives.
    void followLeader(float spacing);
    void finishFollowing();
    /// `update` with what `getSpacing` gives: a snake steps its body at one
    /// radius, so the spacing of a run of segments at one distance is found
    /// once.
    void step(float spacing) {
        followLeader(spacing);
        finishFollowing();
    }
    /// How far behind its leader the segment follows (its snake's radius
    /// and its own distance); a segment without a snake does not follow.
    [[nodiscard]] float getSpacing() const;
    /// Turns the sprite to the heading of the last follow step it was visible
    /// for; the world calls it before drawing. The angle costs an atan2 and
    /// only a drawn frame needs it.
    void applyRotation();

    [[nodiscard]] int getPatternIndex() const { return m_patternIndex; }
    /// Not retained: the leader is in front and leaves the body after this one.
    [[nodiscard]] BallNode* getLeader() const { return m_leader; }

    GridSlot& gridSlot() { return m_gridSlot; }

    bool initWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake, GameLayer* layer);
    bool init(eng::Node* parent, PlayerNode* snake, GameLayer* layer) {
        return initWithNodePlayerGameLayer(parent, snake, layer);
    }

    BodyBallNode() = default;
    ~BodyBallNode() override;

private:
    void keepGridEntry();

    int m_patternIndex = 0;
    BallNode* m_leader = nullptr;
    GridSlot m_gridSlot;
    bool m_followed = false;
    eng::Point2 m_heading;
    bool m_rotationPending = false;
};
