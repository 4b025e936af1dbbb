/*
 * Builds a pellet from one or two sprites in the world's batches and, once it is eaten, flies it
 * to its target point before taking it out. The pellet holds a reference to itself from
 * initialisation until `doRemove`, where both the immediate and the animated removal end. In
 * between, the director's scheduler drives the flight.
 */
#include "snakes/PinNode.h"

#include "engine/core/SharedRandom.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/SnakeMath.h"

namespace {

double drawScale(int type) {
    switch (type) {
        case PinNode::kTypeFood:
            return eng::randomReal(0.3, 0.4);
        case PinNode::kTypeHyperspeed:
            return eng::randomReal(0.2, 0.3);
        default:
            return eng::randomReal(0.6, 0.8);
    }
}

}  // namespace

PinNode* PinNode::createWithNodeGameLayer(eng::Node* parent, GameLayer* layer, eng::Point2 position,
                                          int type) {
    return eng::createAutoreleased<PinNode>(parent, layer, position, type);
}

PinNode::~PinNode() {
    // The scheduled callback captures `this`, so it must not outlive the pellet.
    if (m_flying) eng::Director::getInstance()->getScheduler().unscheduleUpdate(this);
    if (m_body && m_body->getParent()) m_body->removeFromParent();
    if (m_core && m_core->getParent()) m_core->removeFromParent();
}

// Body and core share rotation, scale, colour, position and z order, so they line up although they
// sit in separate batches.
bool PinNode::initWithNodeGameLayer(eng::Node* /*parent*/, GameLayer* layer, eng::Point2 position, int type) {
    m_layer = layer;
    m_type = type;
    m_mass = SnakeMath::pinMassForType(type);
    m_scale = static_cast<float>(drawScale(type));
    const auto rotation = static_cast<float>(eng::randomInt(0, 360));
    const eng::RGB8 color = GameNode::getRandomColor();

    GameNode* world = layer ? layer->getGameNode() : nullptr;
    const int z = world ? world->getPinsSpawned() : 0;

    m_body = eng::Sprite::createWithSpriteFrameName("pin_rib.png");
    // A missing frame gives an empty sprite instead of null; the methods that move, hide or remove
    // the pellet use `m_body` unchecked.
    if (!m_body) m_body = eng::Sprite::create();
    m_body->setRotation(rotation);
    m_body->setScale(m_scale);
    m_body->setPosition(position);
    m_body->setColor(color);
    if (world && world->getPinBatch()) world->getPinBatch()->addChild(m_body.get(), z);

    if (SnakeMath::pinTypeHasCore(type)) {
        m_core = eng::Sprite::createWithSpriteFrameName("pin.png");
        if (!m_core) m_core = eng::Sprite::create();
        m_core->setRotation(rotation);
        m_core->setScale(m_scale);
        m_core->setColor(color);
        m_core->setPosition(position);
        if (world && world->getPinCoreBatch()) world->getPinCoreBatch()->addChild(m_core.get(), z);
    }

    m_origin = position;
    setPosition(position);
    // Balanced by the `release` in `doRemove`.
    retain();
    return true;
}

// Calling this again during a flight does not schedule a second one, while a call without
// animation ends the flight at once.
void PinNode::remove(bool animated) {
    if (m_removed) return;
    if (!animated) {
        doRemove();
        return;
    }
    m_beingEaten = true;
    if (!m_flying) {
        m_flying = true;
        // Remembered so that the end of the flight is reported to the same world as its start.
        m_flightWorld = m_layer ? m_layer->getGameNode() : nullptr;
        if (m_flightWorld) m_flightWorld->pinFlightStarted(this);
        // Pellets are not in the scene graph, so the flight is scheduled on the
        // director's scheduler directly rather than through a running node.
        eng::Director::getInstance()->getScheduler().scheduleUpdate(this, 0,
                                                                    [this](float dt) { update(dt); });
    }
}

// Moves a fixed `kFlightStep` per call, whatever the elapsed time. The target point is read anew
// each time, so a target that moves is followed.
void PinNode::update(float /*dt*/) {
    if (!m_beingEaten || m_removed) return;
    const eng::Point2 p = getPosition();
    const eng::Point2 toTarget = m_targetPoint - p;
    const float distance = toTarget.length();
    if (distance > kArrivalDistance) {
        // Dividing by the distance leaves only the direction: an offset of (30, 40) has length 50,
        // so the step is 0.6 of `kFlightStep` in x and 0.8 in y.
        moveTo(p + toTarget * (kFlightStep / distance));
        return;
    }
    doRemove();
}

void PinNode::moveTo(eng::Point2 position) {
    setPosition(position);
    m_body->setPosition(position);
    if (m_core) m_core->setPosition(position);
}

void PinNode::doRemove() {
    if (m_removed) return;
    // Set before anything else, so a repeated call returns early and the reference is given up
    // once only.
    m_removed = true;
    if (m_flying) {
        m_flying = false;
        eng::Director::getInstance()->getScheduler().unscheduleUpdate(this);
        if (m_flightWorld) m_flightWorld->pinFlightEnded(this);
        m_flightWorld = nullptr;
    }
    if (m_body->getParent()) m_body->removeFromParent();
    if (m_core && m_core->getParent()) m_core->removeFromParent();
    // Has to stay last: this may be the final reference, after which no member may be touched. The
    // callers return straight afterwards.
    release();
}

void PinNode::setSpritesVisible(bool visible) {
    m_body->setVisible(visible);
    if (m_core) m_core->setVisible(visible);
}
