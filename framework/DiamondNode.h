#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace eng {
class Action;
}

/// A collectable diamond of the arena: grows into view when placed and, once
/// collected, flies into the player that took it before it goes.
class DiamondNode : public eng::Sprite {
public:
    static constexpr float kArrivalDistance = 11.25f;
    static constexpr float kFlightStep = 7.5f;
    static constexpr float kAppearSeconds = 1.0f;

    static DiamondNode* createWithPosition(eng::Point2 position);
    static DiamondNode* createWithPositionAndScale(eng::Point2 position, float scale);

    [[nodiscard]] eng::Point2 getTargetPoint() const { return m_targetPoint; }
    void setTargetPoint(eng::Point2 target) { m_targetPoint = target; }
    [[nodiscard]] bool isBeingCollected() const { return m_beingCollected; }

    /// Starts the flight to the target point; the diamond leaves its system on
    /// arrival.
    void doRemoveAnimation();
    /// The flight step.
    void update(float dt) override;

    bool init(eng::Point2 position, float scale);
    /// A diamond out of the field made into a fresh one at `position`: the
    /// same state and appearance a new one starts with, without loading the
    /// art and making the actions again.
    void reuse(eng::Point2 position, float scale);

    DiamondNode() = default;
    ~DiamondNode() override = default;

private:
    void appear(eng::Point2 position, float scale);

    // The growing into view, kept to run again when the diamond is reused.
    eng::RefPtr<eng::Action> m_appear;
    float m_appearScale = 0.0f;
    eng::Point2 m_targetPoint;
    bool m_beingCollected = false;
};
