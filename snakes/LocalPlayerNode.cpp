/*
 * Dresses the user's snake in the active skin, turns it back into a starting snake between games,
 * and gives it a place and a heading. A reset works on the same object: the head is kept and
 * re-skinned, while the body is removed and built again from the starting mass.
 */
#include "snakes/LocalPlayerNode.h"

#include <algorithm>

#include "catalogue/GameData.h"
#include "engine/core/SharedRandom.h"
#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/StartThreat.h"

namespace {
constexpr int kMaxPlacementAttempt = 99;
}  // namespace

LocalPlayerNode* LocalPlayerNode::createWithNodeGameLayerGraphicsContainer(eng::Node* parent,
                                                                           GameLayer* layer,
                                                                           eng::Node* container) {
    return eng::createAutoreleased<LocalPlayerNode>(parent, layer, container);
}

// Layer, name, skin and colour are set before the base initialisation, so they are in place while
// it runs.
bool LocalPlayerNode::initWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer,
                                                             eng::Node* container) {
    m_layer = layer;
    setName("You");
    loadSkinAndColor();
    return PlayerNode::initWithNodeGameLayerGraphicsContainer(parent, layer, container);
}

void LocalPlayerNode::loadSkinAndColor() {
    GameData* data = GameData::getInstance();
    setSkin(data->getActiveSkinData(true));
    if (data->isActiveSkinRandomColor(true)) {
        setRandomColor();
    } else {
        setColor(data->getActiveSkinColor(true));
    }
}

void LocalPlayerNode::reset() {
    // Must come before the head's reset, which reads skin and colour back from this snake.
    loadSkinAndColor();
    m_mass = 10.0;
    m_radius = 0.0;
    m_segmentsCreated = 0;
    // Walks a copy of the list, so the loop does not depend on what removing a segment does to
    // `m_body`.
    for (BodyBallNode* segment : m_body.snapshot()) segment->remove();
    m_body.clear();
    m_head->reset();
    // The starting mass must be set by now, as the radius is worked out from it.
    updateRadiusForCurrentMass();
    updateBallsNumber();
    adjustBallsSize(false);
}

void LocalPlayerNode::setRandomPosition(int attempt) {
    // Re-drawn in a loop rather than by nesting calls: a crowded middle must
    // end after a bounded number of draws, at the point farthest from reach.
    PlayerNode::setRandomPosition(0);
    const GameNode* world = getGameNode();
    if (!world) return;
    // The limit handed over shrinks as `attempt` grows: 0 gives 100, 99 gives 1, and 150 gives 0
    // instead of -50. Without a world the first draw stands.
    StartThreat::keepSafestDraw(*this, *world, std::max(0, kMaxPlacementAttempt - attempt + 1));
}

void LocalPlayerNode::setStartDirection() {
    const float u = eng::randomReal(0.0f, 1.0f);
    const float v = eng::randomReal(0.0f, 1.0f);
    // Maps each draw from 0..1 to -1..1, so 0.25 becomes -0.5. The length varies, but the head
    // normalises the target point before steering by it.
    setTargetPoint({2.0f * u - 1.0f, 2.0f * v - 1.0f});
}

void LocalPlayerNode::show() {
    setVisible(true);
    m_head->show();
    for (BodyBallNode* segment : m_body) segment->show();
}

void LocalPlayerNode::hide() {
    setVisible(false);
    m_head->hide();
    for (BodyBallNode* segment : m_body) segment->hide();
}
