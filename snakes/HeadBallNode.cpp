#include "snakes/HeadBallNode.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "framework/DiamondNode.h"
#include "framework/GameLayerBase.h"
#include "snakes/BodyBallNode.h"
#include "snakes/GameLayer.h"
#include "snakes/PinNode.h"
#include "snakes/PlayerNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSkin.h"

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

bool sameBits(eng::Point2 a, eng::Point2 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}
}  // namespace

HeadBallNode* HeadBallNode::createWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake,
                                                          GameLayer* layer) {
    return eng::createAutoreleased<HeadBallNode>(parent, snake, layer);
}

bool HeadBallNode::initWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake, GameLayer* layer) {
    if (!BallNode::initWithNodePlayerGameLayer(parent, snake, layer)) return false;
    applySkin();
    return true;
}

void HeadBallNode::updatePosition() {
    if (!m_snake) return;
    const eng::Point2 t = m_snake->getTargetPoint().normalized();
    if (m_direction == eng::Point2{}) m_direction = t;

    // Heading where it is steered (most frames, once a turn is done), the
    // angle between the two is zero: no turn, and no atan2 to say so. Only
    // the same bits say it: value-equal vectors whose zeros differ in sign
    // can give an angle of a half turn, or a direction whose zero changes
    // sign.
    if (!sameBits(t, m_direction)) {
        const float a = SnakeMath::signedAngle(t, m_direction) * kDegreesPerRadian;
        const float stepMagnitude = SnakeMath::turnStepDegrees(m_snake->getRadius());
        const float step = a > 0.0f ? stepMagnitude : (a < 0.0f ? -stepMagnitude : 0.0f);
        if (std::fabs(a) > std::fabs(step)) {
            m_direction = SnakeMath::rotated(m_direction, -step * kRadiansPerDegree);
        } else {
            m_direction = t;
        }
    }

    if (m_snake->getMass() < 15.0 && m_snake->isHyperspeed()) m_snake->stopHyperSpeed();

    m_velocity = m_direction * (SnakeMath::kBaseSpeed * m_snake->getSpeedFactor());
    const eng::Point2 p = getPosition();
    const eng::Point2 next = p + m_velocity;
    if ((next.x < 0.0f && m_velocity.x < 0.0f) || (next.x > SnakeMath::kWorldWidth && m_velocity.x > 0.0f)) {
        m_velocity.x = 0.0f;
    }
    if ((next.y < 0.0f && m_velocity.y < 0.0f) || (next.y > SnakeMath::kWorldHeight && m_velocity.y > 0.0f)) {
        m_velocity.y = 0.0f;
    }
    m_speed = m_velocity.length();
    // The same heading as last time (bit for bit: a zero's sign turns the
    // sprite too) gives the same angle.
    if (!m_turned || !sameBits(m_direction, m_turnedTo)) {
        m_sprite->setRotation(-SnakeMath::angleDegrees(m_direction));
        m_turned = true;
        m_turnedTo = m_direction;
    }
    m_previousPosition = p;
    placeAt(p + m_velocity);
}

void HeadBallNode::applySkin() {
    if (!m_snake) return;
    const Json::Value& skin = m_snake->getSkin();
    const Json::Value head = SnakeSkin::member(skin, "head");
    m_sprite->setSpriteFrame(SnakeSkin::image(head));
    if (m_layer) m_sprite->setLocalZOrder(m_layer->getNextObjectId() * 1000);
    m_sprite->setColor(SnakeSkin::color(head).value_or(m_snake->getColor()));

    const Json::Value eyes = SnakeSkin::member(skin, "eyes");
    const std::string eyesImage = SnakeSkin::image(eyes);
    // The eyes sprite is made once and later only changes its frame, so a reset does not stack a
    // second pair.
    if (!m_eyes) {
        m_eyes = eng::Sprite::createWithSpriteFrameName(eyesImage);
        if (!m_eyes) m_eyes = eng::Sprite::create();
    } else {
        m_eyes->setSpriteFrame(eyesImage);
    }
    const eng::Size2 size = m_sprite->getContentSize();
    m_eyes->setPosition(size.width * 0.5f, size.height * 0.5f);
    if (auto c = SnakeSkin::color(eyes)) m_eyes->setColor(*c);
    if (!m_eyes->getParent()) m_sprite->addChild(m_eyes.get());
}

void HeadBallNode::reset() { applySkin(); }

void HeadBallNode::remove() {
    if (m_removed) return;
    clearNearObjects();
    BallNode::remove();
}

void HeadBallNode::clearNearObjects() {
    m_nearBalls.clear();
    m_nearPins.clear();
    m_nearPlayers.clear();
    m_nearPlayersCoverBalls = true;
}

void HeadBallNode::setNearPlayers(eng::RefVector<PlayerNode> players) {
    m_nearPlayers = std::move(players);
    // Players set alone say nothing about segments already listed, so coverage holds only when
    // there are none.
    m_nearPlayersCoverBalls = m_nearBalls.empty();
}

void HeadBallNode::addNearPins(const eng::RefVector<PinNode>& pins) {
    for (PinNode* pin : pins) m_nearPins.append(pin, pin->getWorldSequence());
}

void HeadBallNode::addNearPins(const std::vector<PinNode*>& pins) {
    for (PinNode* pin : pins) m_nearPins.append(pin, pin->getWorldSequence());
}

void HeadBallNode::addNearPins(const std::vector<NearList<PinNode>::Found>& pins) {
    m_nearPins.appendAll(pins);
}

void HeadBallNode::replaceNearPins(const std::vector<NearList<PinNode>::Found>& pins) {
    m_nearPins.replace(pins);
}

void HeadBallNode::setNearBalls(const eng::RefVector<BodyBallNode>& balls) {
    m_nearBalls.assign(balls);
    m_nearPlayersCoverBalls = m_nearBalls.empty();
}

void HeadBallNode::setNearBallsOfPlayers(const eng::RefVector<BodyBallNode>& balls,
                                         eng::RefVector<PlayerNode> players) {
    m_nearBalls.assign(balls);
    m_nearPlayers = std::move(players);
    m_nearPlayersCoverBalls = true;
}

void HeadBallNode::replaceNearBallsOfPlayers(const std::vector<NearList<BodyBallNode>::Found>& balls,
                                             eng::RefVector<PlayerNode> players, bool keyed) {
    m_nearBalls.replace(balls, keyed);
    m_nearPlayers = std::move(players);
    m_nearPlayersCoverBalls = true;
}

void HeadBallNode::setNearDiamonds(eng::RefVector<DiamondNode> diamonds) {
    m_nearDiamonds = std::move(diamonds);
}

void HeadBallNode::removeNearObjectsOfPlayer(const PlayerNode* player) {
    const bool wasNear = m_nearPlayers.eraseObject(const_cast<PlayerNode*>(player));
    // A segment never changes snake, so while the near players cover the
    // segments, a snake that is not among them has none there.
    if (!wasNear && m_nearPlayersCoverBalls) return;
    // Listed under their snake's world order, its segments are one run of
    // the keys: only that run is asked.
    const unsigned order = player->getWorldOrder();
    m_nearBalls.eraseIf([player](const BodyBallNode* ball) { return ball->getPlayer() == player; },
                        nearBallKey(order, 0), nearBallKey(order, -1));
}
