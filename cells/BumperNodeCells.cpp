/*
 * Builds a bumper's node with its sprite child, plays the hit animation on the sprite alone and
 * detaches both again.
 */
#include "cells/BumperNodeCells.h"

#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

namespace {
constexpr float kBumpScale = 1.2f;
constexpr float kBumpSeconds = 0.1f;
}  // namespace

BumperNodeCells* BumperNodeCells::createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    return eng::createAutoreleased<BumperNodeCells>(parent, layer);
}

bool BumperNodeCells::initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    m_layer = layer;
    m_sprite = eng::Sprite::createWithSpriteFrameName("cells_bumper.png");
    // An empty sprite stands in when none comes back for the frame name, so the child added below
    // is there either way.
    if (!m_sprite) m_sprite = eng::Sprite::create();
    addChild(m_sprite.get());
    if (parent) parent->addChild(this);
    return true;
}

void BumperNodeCells::bump() {
    if (!m_sprite) return;
    // The last bounce is run again once it is over; bounces that overlap
    // each get their own.
    if (!m_bounce || m_bounce->getTarget() != nullptr) {
        // The member's own reference keeps the sequence alive after its run, so a later bump can
        // start it again.
        m_bounce = eng::Sequence::create(
            {eng::ScaleTo::create(0.0f, kBumpScale), eng::ScaleTo::create(kBumpSeconds, 1.0f)});
    }
    m_sprite->runAction(m_bounce.get());
}

void BumperNodeCells::remove() {
    if (m_sprite) m_sprite->removeFromParent();
    removeFromParent();
}
