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
    if (!m_sprite) m_sprite = eng::Sprite::create();
    addChild(m_sprite.get());
    if (parent) parent->addChild(this);
    return true;
}

void BumperNodeCells::bump() {
    if (!m_sprite) return;
    m_sprite->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.0f, kBumpScale), eng::ScaleTo::create(kBumpSeconds, 1.0f)}));
}

void BumperNodeCells::remove() {
    if (m_sprite) m_sprite->removeFromParent();
    removeFromParent();
}
