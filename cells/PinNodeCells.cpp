/*
 * Builds a food pellet from two sprites and manages its life in the world's batches. Creation and
 * reuse both end in place, which draws the looks, joins the batches and takes the self-hold;
 * remove undoes the last two. Each place must therefore be matched by one remove before the pellet
 * is reused.
 */
#include "cells/PinNodeCells.h"

#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "engine/core/SharedRandom.h"

namespace {
// Exactly the double the scale range was tuned with: 1 up to 1.3.
constexpr double kScaleRange = 0.30000000000000004;

// An empty sprite stands in for a missing frame, because place uses both sprites without a null
// check.
eng::Sprite* frameSprite(const char* frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : eng::Sprite::create();
}
}  // namespace

PinNodeCells* PinNodeCells::createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer,
                                                    eng::Point2 position) {
    return eng::createAutoreleased<PinNodeCells>(parent, layer, position);
}

PinNodeCells::~PinNodeCells() {
    if (m_body && m_body->getParent()) m_body->removeFromParent();
    if (m_rim && m_rim->getParent()) m_rim->removeFromParent();
}

bool PinNodeCells::initWithNodeGameLayer(eng::Node* /*parent*/, GameLayerCells* layer, eng::Point2 position) {
    m_rim = frameSprite("cells_pin_rib.png");
    m_body = frameSprite("cells_pin.png");
    place(layer, position);
    return true;
}

void PinNodeCells::reuse(GameLayerCells* layer, eng::Point2 position) {
    // The sprites come back as made: shown, and everything else set below.
    m_rim->setVisible(true);
    m_body->setVisible(true);
    // Left set, this flag would make the next remove return early, and the hold taken by place
    // would never be given up.
    m_removed = false;
    m_inWorld = false;
    m_eaten = false;
    place(layer, position);
}

void PinNodeCells::place(GameLayerCells* layer, eng::Point2 position) {
    m_layer = layer;
    GameNodeCells* world = layer ? layer->getGameNode() : nullptr;
    m_serial = world ? world->getPinSerial() : 0;
    // Scale, rotation and colour are drawn in this order; changing it would change the pellets a
    // given random sequence yields. A draw of 0.5 gives a scale of 1.15.
    m_scale = static_cast<float>(1.0 + kScaleRange * eng::randomReal(0.0, 1.0));

    m_rim->setRotation(static_cast<float>(eng::randomInt(0, 360)));
    m_rim->setScale(m_scale);
    m_rim->setPosition(position);
    if (world && world->getPinRimBatch()) world->getPinRimBatch()->addChild(m_rim.get(), m_serial);

    m_body->setScale(m_scale);
    m_body->setColor(GameNodeCells::getRandomColor());
    m_body->setPosition(position);
    if (world && world->getPinBodyBatch()) world->getPinBodyBatch()->addChild(m_body.get(), m_serial);

    setPosition(position);
    // A new pellet is autoreleased, so this hold keeps it alive until remove; on reuse it replaces
    // the one given up.
    retain();
}

void PinNodeCells::remove() {
    if (m_removed) return;
    m_removed = true;
    if (m_body && m_body->getParent()) m_body->removeFromParent();
    if (m_rim && m_rim->getParent()) m_rim->removeFromParent();
    // Must come last: it may destroy the pellet, after which no member can be touched.
    release();
}

void PinNodeCells::setSpritesVisible(bool visible) {
    if (m_body) m_body->setVisible(visible);
    if (m_rim) m_rim->setVisible(visible);
}
