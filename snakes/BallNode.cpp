/*
 * Ties a segment's node, which holds position and visibility, to a sprite drawn elsewhere.
 * Initialisation hangs the sprite in the snake's container and takes a reference that `remove`
 * later gives back. Each frame step moves the node first and then brings the sprite to it, so the
 * sprite shows the new position.
 */
#include "snakes/BallNode.h"

#include <cmath>

#include "engine/core/SharedRandom.h"
#include "engine/scene/Director.h"
#include "snakes/PlayerNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSkin.h"

BallNode::~BallNode() {
    // The container would keep drawing the sprite after the node is gone. The null test covers a
    // node whose initialisation stopped before making one.
    if (m_sprite && m_sprite->getParent()) m_sprite->removeFromParent();
}

bool BallNode::initWithNodePlayerGameLayer(eng::Node* /*parent*/, PlayerNode* snake, GameLayer* layer) {
    // Refused before the reference is taken, so a failed start leaves nothing to give back.
    if (!snake) return false;
    m_layer = layer;
    m_snake = snake;
    const Json::Value& skin = snake->getSkin();
    const std::string image = SnakeSkin::image(SnakeSkin::patternEntry(skin, 0));
    m_sprite = eng::Sprite::createWithSpriteFrameName(image);
    // A missing frame still gets an empty sprite, because later methods use `m_sprite` without a
    // null test.
    if (!m_sprite) m_sprite = eng::Sprite::create();
    if (eng::Node* container = snake->getGraphicsContainer()) container->addChild(m_sprite.get());
    m_distance = SnakeSkin::distance(skin);
    adjustSize(true);
    // The segment keeps itself until `remove`, like every game object that
    // lives outside the scene graph.
    retain();
    return true;
}

void BallNode::update(float /*dt*/) {
    updatePosition();
    updateSprite();
}

void BallNode::updateSprite() {
    if (isVisible()) {
        m_sprite->setScale(SnakeMath::easeSegmentScale(m_sprite->getScale(), m_targetScale));
        m_sprite->setPosition(getPosition());
    }
}

void BallNode::syncSprite() { m_sprite->setPosition(getPosition()); }

void BallNode::setRandomPosition() {
    const auto u = eng::randomReal(0.0, 1.0);
    const auto v = eng::randomReal(0.0, 1.0);
    placeAt({static_cast<float>(static_cast<double>(SnakeMath::kInnerMinX) + 2700.0 * u),
             static_cast<float>(static_cast<double>(SnakeMath::kInnerMinY) + 3600.0 * v)});
}

void BallNode::adjustSize(bool immediately) {
    const float width = m_sprite->getContentSize().width;
    // An empty sprite (its frame is missing) has nothing to scale.
    if (width > 0.0f && m_snake) {
        const auto csf = static_cast<double>(eng::Director::getInstance()->getContentScaleFactor());
        m_targetScale = static_cast<float>(m_snake->getRadius() * csf / (1.25 * static_cast<double>(width)));
    }
    if (immediately) m_sprite->setScale(m_targetScale);
}

void BallNode::show() {
    if (isVisible()) return;
    m_sprite->setScale(m_targetScale);
    // Made visible before the position step, because a body segment records its heading only while
    // visible.
    setVisible(true);
    m_sprite->setVisible(true);
    updatePosition();
    syncSprite();
}

void BallNode::hide() {
    if (!isVisible()) return;
    setVisible(false);
    m_sprite->setVisible(false);
}

// Runs once, so the segment's own reference is given up a single time. The release comes last
// because it may destroy this object.
void BallNode::remove() {
    if (m_removed) return;
    m_removed = true;
    m_snake = nullptr;
    if (m_sprite->getParent()) m_sprite->removeFromParent();
    release();
}

bool BallNode::isNearLeftBorder() const { return getPositionX() < kBorderMarginX; }
bool BallNode::isNearRightBorder() const { return getPositionX() > SnakeMath::kWorldWidth - kBorderMarginX; }
// Y grows upwards, so the top border is at the large end.
bool BallNode::isNearTopBorder() const { return getPositionY() > SnakeMath::kWorldHeight - kBorderMarginY; }
bool BallNode::isNearBottomBorder() const { return getPositionY() < kBorderMarginY; }

double BallNode::getMass() const { return SnakeMath::kSegmentMass; }
