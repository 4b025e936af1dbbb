#pragma once

#include "snakes/PlayerNode.h"

/// A computer-controlled snake of random name, skin, colour and strength. A
/// decision every 5 to 10 frames sets its target point from: a push away from
/// nearby bodies, a pull towards pellets left by dead snakes, occasional
/// wandering and a push back from the borders. It never boosts.
class EnemyPlayerNode : public PlayerNode {
public:
    static const float MAX_STRENGTH;

    static EnemyPlayerNode* createWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer,
                                                                     eng::Node* container);

    /// Up to 100 draws in the middle of the world, keeping away from the user's
    /// snake.
    void setRandomPosition();
    /// The decision countdown, then the snake's own frame step.
    void update(float dt) override;
    [[nodiscard]] bool isNextStepOwnOnly() const override {
        return m_decisionCountdown > 1 && PlayerNode::isNextStepOwnOnly();
    }
    void makeDecision();

    [[nodiscard]] float getStrength() const { return m_strength; }
    void setStrength(float strength) { m_strength = strength; }
    [[nodiscard]] float getWanderTime() const { return m_wanderTime; }
    void setWanderTime(float frames) { m_wanderTime = frames; }
    [[nodiscard]] eng::Point2 getWanderDirection() const { return m_wanderDirection; }
    [[nodiscard]] int getDecisionCount() const { return m_decisionCount; }
    void setDecisionCount(int count) { m_decisionCount = count; }
    [[nodiscard]] int getDecisionCountdown() const { return m_decisionCountdown; }

    bool initWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer, eng::Node* container);
    bool init(eng::Node* parent, GameLayer* layer, eng::Node* container) {
        return initWithNodeGameLayerGraphicsContainer(parent, layer, container);
    }

    EnemyPlayerNode() = default;
    ~EnemyPlayerNode() override = default;

protected:
    void countDownOwnOnlyStep() override {
        --m_decisionCountdown;
        PlayerNode::countDownOwnOnlyStep();
    }

private:
    int m_decisionCount = 0;
    float m_strength = 0.1f;
    int m_decisionCountdown = 0;
    float m_wanderTime = 0.0f;
    eng::Point2 m_wanderDirection;
};
