/*
 * Runs a snake steered from outside: a 16-bit angle becomes a target point, a held button switches
 * hyperspeed, and PlayerNode does the moving. update() and addMass() call PlayerNode directly,
 * past the computer snake's class in between. The score is kept apart from the mass and never
 * falls.
 */
#include "snakes/online/NetworkPlayerNode.h"

#include <cmath>
#include <numbers>

#include "catalogue/GameData.h"
#include "engine/core/SharedRandom.h"
#include "snakes/BodyBallNode.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/StartThreat.h"

namespace {
// Counts the first draw too, hence the minus one in placeForStart().
constexpr int kPlacementDraws = 100;
}  // namespace

NetworkPlayerNode* NetworkPlayerNode::createWithNodeGameLayerGraphicsContainerLook(
    eng::Node* parent, GameLayer* layer, eng::Node* container, const std::string& name,
    const std::string& skinKey, eng::RGB8 color) {
    return eng::createAutoreleased<NetworkPlayerNode>(parent, layer, container, name, skinKey, color);
}

bool NetworkPlayerNode::initWithNodeGameLayerGraphicsContainerLook(eng::Node* parent, GameLayer* layer,
                                                                   eng::Node* container,
                                                                   const std::string& name,
                                                                   const std::string& skinKey,
                                                                   eng::RGB8 color) {
    // The look is set before the segments are made, which wear it from the start.
    setName(name);
    m_skinKey = skinKey;
    setSkin(GameData::getInstance()->getSkinData(skinKey, true));
    setColor(color);
    return PlayerNode::initWithNodeGameLayerGraphicsContainer(parent, layer, container);
}

void NetworkPlayerNode::steer(std::uint16_t angle) {
    // A full turn has 65536 units, so 16384 is a quarter turn and puts the target at about (0,
    // 200).
    const double radians = static_cast<double>(angle) / 65536.0 * 2.0 * std::numbers::pi;
    setTargetPoint({static_cast<float>(std::cos(radians)) * kTargetDistance,
                    static_cast<float>(std::sin(radians)) * kTargetDistance});
}

void NetworkPlayerNode::holdAction(bool held) {
    // Only a change acts, so repeated reports of a held button do not fire hyperspeed again. The
    // flag follows the button, not the boost: once a boost has ended on its own, the button must
    // be let go and pressed again.
    if (held == m_actionHeld) return;
    m_actionHeld = held;
    if (held) {
        hyperspeed();
    } else {
        stopHyperSpeed();
    }
}

void NetworkPlayerNode::placeForStart() {
    const GameNode* world = getGameNode();
    // This draw has to come first, because keepSafestDraw() scores the place where the head
    // already stands before it draws more.
    PlayerNode::setRandomPosition(0);
    if (world) StartThreat::keepSafestDraw(*this, *world, kPlacementDraws - 1);
    const float u = eng::randomReal(0.0f, 1.0f);
    const float v = eng::randomReal(0.0f, 1.0f);
    // Maps each number from 0..1 to -1..1: u 0.25 and v 1 give (-0.5, 1).
    setTargetPoint({2.0f * u - 1.0f, 2.0f * v - 1.0f});
}

void NetworkPlayerNode::update(float dt) {
    PlayerNode::update(dt);  // NOLINT(bugprone-parent-virtual-call): the room steers, nothing decides
}

// The cast drops the fraction of each gain separately: two gains of 1.5 add 2 to the score, while
// the mass is passed on in full.
void NetworkPlayerNode::addMass(double amount, bool immediately) {
    // Eating is the only gain; hyperspeed only burns.
    if (amount > 0.0) m_score += static_cast<long long>(amount);
    PlayerNode::addMass(amount, immediately);
}
