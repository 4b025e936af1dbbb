/*
 * Shows a snake whose state is dictated from outside: the look at creation, then mass, segment
 * count and boost through setters. Each setter compares with the current state first and changes
 * nothing when it already matches, so the same values can be sent repeatedly.
 */
#include "snakes/online/PuppetSnakeNode.h"

#include "catalogue/GameData.h"
#include "snakes/BodyBallNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"

PuppetSnakeNode* PuppetSnakeNode::create(GameLayer* layer, const std::string& name,
                                         const std::string& skinKey, eng::RGB8 color) {
    return eng::createAutoreleased<PuppetSnakeNode>(layer, name, skinKey, color);
}

bool PuppetSnakeNode::init(GameLayer* layer, const std::string& name, const std::string& skinKey,
                           eng::RGB8 color) {
    GameNode* world = layer ? layer->getGameNode() : nullptr;
    // The parent node and the batch both come from the world, so creation fails without one.
    if (!world) return false;
    setName(name);
    setSkin(GameData::getInstance()->getSkinData(skinKey, true));
    setColor(color);
    // A computer snake's start without its draws (name, skin, strength):
    // everything it is comes from the room.
    return PlayerNode::initWithNodeGameLayerGraphicsContainer(world->getSnakesNode(), layer,
                                                              world->getSnakeBatch());
}

void PuppetSnakeNode::takeMass(double mass) {
    if (mass == m_mass) return;
    setMass(mass);
    // Heavier snakes get a higher z-order; the fraction is dropped, so 41.9 counts as 41.
    setLocalZOrder(static_cast<int>(m_mass));
    adjustBallsSize(false);
}

void PuppetSnakeNode::setSegmentCount(int count) {
    // The count includes the head, which is not in m_body: 10 means 9 body balls, and 1 or less
    // means none.
    const int wanted = count > 1 ? count - 1 : 0;
    while (static_cast<int>(m_body.size()) < wanted) {
        const std::size_t before = m_body.size();
        spawnBall(getParent());
        // If no ball was added, trying again could loop forever, so the body stays short until the
        // next call.
        if (m_body.size() == before) return;
    }
    while (static_cast<int>(m_body.size()) > wanted) removeBall();
}

void PuppetSnakeNode::setBoosting(bool boosting) {
    if (boosting == isHyperspeed()) return;
    if (boosting) {
        hyperspeed();
    } else {
        m_speedFactor = 1.0f;
    }
}
