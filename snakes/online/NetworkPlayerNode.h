#pragma once

#include <cstdint>
#include <string>

#include "snakes/EnemyPlayerNode.h"

/// A person's snake in an online room: it stands in a computer snake's place
/// in the world (the passes, the spawn cap and the leaderboard count it as
/// one) but makes no decisions of its own. The room steers it from the
/// person's input between frame steps: a heading, and hyperspeed while the
/// action is held, under the rules of the user's own snake.
class NetworkPlayerNode : public EnemyPlayerNode {
public:
    /// The look a person asked for: `skinKey` of the snake catalogue (the
    /// default skin when unknown) and `color`.
    static NetworkPlayerNode* createWithNodeGameLayerGraphicsContainerLook(
        eng::Node* parent, GameLayer* layer, eng::Node* container, const std::string& name,
        const std::string& skinKey, eng::RGB8 color);

    /// Heads for `angle` (1/65536 of a turn, 0 along +x, counter-clockwise).
    void steer(std::uint16_t angle);
    /// The action button as the person holds it: a press fires hyperspeed,
    /// letting go ends it; a snake too light for it stops on its own.
    void holdAction(bool held);
    [[nodiscard]] bool isActionHeld() const { return m_actionHeld; }

    /// A random place in the middle of the world that no snake can reach
    /// soon, as the user's snake starts a game; a random heading.
    void placeForStart();

    /// Points eaten in this life, as the user's score counts them.
    [[nodiscard]] long long getScore() const { return m_score; }
    [[nodiscard]] const std::string& getSkinKey() const { return m_skinKey; }

    /// No decision countdown: only the snake's own step. (These skip the
    /// computer snake's versions on purpose: a person decides.)
    void update(float dt) override;
    [[nodiscard]] bool isNextStepOwnOnly() const override {
        return PlayerNode::isNextStepOwnOnly();  // NOLINT(bugprone-parent-virtual-call): no decisions due
    }
    void addMass(double amount, bool immediately) override;

    bool initWithNodeGameLayerGraphicsContainerLook(eng::Node* parent, GameLayer* layer, eng::Node* container,
                                                    const std::string& name, const std::string& skinKey,
                                                    eng::RGB8 color);
    bool init(eng::Node* parent, GameLayer* layer, eng::Node* container, const std::string& name,
              const std::string& skinKey, eng::RGB8 color) {
        return initWithNodeGameLayerGraphicsContainerLook(parent, layer, container, name, skinKey, color);
    }

    NetworkPlayerNode() = default;
    ~NetworkPlayerNode() override = default;

    /// How far ahead of the head the heading's target point lies.
    static constexpr float kTargetDistance = 200.0f;

protected:
    void countDownOwnOnlyStep() override {
        PlayerNode::countDownOwnOnlyStep();  // NOLINT(bugprone-parent-virtual-call): no decision countdown
    }

private:
    std::string m_skinKey;
    long long m_score = 0;
    bool m_actionHeld = false;
};
