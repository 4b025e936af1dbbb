/*
 * Makes a body segment trail the one ahead of it, its leader, back to the head. Each step reads
 * the leader's current and previous positions, so the leader has to move first. `updatePosition`
 * does the step and the grid update together; `followLeader` and `finishFollowing` split them,
 * with `m_followed` carrying the result across. Rotation is recorded during the step and applied
 * to the sprite later by `applyRotation`.
 */
#include "snakes/BodyBallNode.h"

#include <cmath>

#include "engine/core/SharedRandom.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PlayerNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSkin.h"

BodyBallNode* BodyBallNode::createWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake,
                                                          GameLayer* layer) {
    return eng::createAutoreleased<BodyBallNode>(parent, snake, layer);
}

BodyBallNode::~BodyBallNode() {
    // A segment still indexed when it dies would leave a dangling entry.
    if (m_gridSlot.inGrid() && m_snake && m_snake->getSegmentGrid()) m_snake->getSegmentGrid()->erase(this);
}

bool BodyBallNode::initWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake, GameLayer* layer) {
    if (!BallNode::initWithNodePlayerGameLayer(parent, snake, layer)) return false;
    m_patternIndex = snake->getSegmentsCreated();
    applySkin();

    const auto& body = snake->getBody();
    HeadBallNode* head = snake->getHead();
    // The last listed segment becomes the leader, so this must run before the new one joins the
    // list, or it would follow itself.
    if (!body.empty()) {
        m_leader = body.back();
    } else {
        m_leader = head;
    }
    if (m_leader) m_sprite->setLocalZOrder(m_leader->getSprite()->getLocalZOrder() - 1);

    eng::Point2 position;
    if (m_leader == head && head) {
        // One unit from the head in a random direction, so the two do not start on the same point.
        const float angle = eng::randomReal(0.0f, 6.2831855f);
        position = head->getPosition() + eng::Point2{std::cos(angle), std::sin(angle)};
    } else if (auto* leaderBody = dynamic_cast<BodyBallNode*>(m_leader)) {
        const eng::Point2 l = leaderBody->getPosition();
        const eng::Point2 m = leaderBody->getLeader() ? leaderBody->getLeader()->getPosition() : l;
        // Continues the line of the two segments ahead: with m at (10, 0) and l at (8, 0) this one
        // starts at (6, 0). When the leader has no leader, m equals l and it starts on top of it.
        position = l - (m - l);
    }
    setPosition(position);
    m_previousPosition = position;
    syncSprite();
    return true;
}

void BodyBallNode::updatePosition() {
    // `getSpacing` reads the snake, so a segment without one passes 0, and `followLeader` then
    // returns without moving.
    followLeader(m_snake ? getSpacing() : 0.0f);
    if (m_followed) keepGridEntry();
}

float BodyBallNode::getSpacing() const { return SnakeMath::bodySpacing(m_snake->getRadius(), m_distance); }

void BodyBallNode::finishFollowing() {
    if (m_followed) keepGridEntry();
    updateSprite();
}

void BodyBallNode::followLeader(float spacing) {
    m_followed = m_leader && m_snake;
    if (!m_followed) return;
    const eng::Point2 l = m_leader->getPosition();
    const eng::Point2 p = m_leader->getPreviousPosition();
    const eng::Point2 s = getPosition();
    eng::Point2 d = l - s;
    const eng::Point2 e = l - p;
    const eng::Point2 f = p - s;
    // Adds the leader's last step unless it points back towards this segment, which swings the aim
    // into the leader's turn. With p (0, 0), l (0, 2) and s (-3, 0), the product is 0 and d grows
    // from (3, 2) to (3, 4). Its length is 5, u is (0.6, 0.8), and a spacing of 5 puts the segment
    // at (-3, -2).
    if (e.dot(f) >= 0.0f) d = d + e;
    const double length = std::sqrt(static_cast<double>(d.x) * static_cast<double>(d.x) +
                                    static_cast<double>(d.y) * static_cast<double>(d.y));
    eng::Point2 u;
    // At zero length u stays zero, which avoids dividing by zero and puts the segment on its
    // leader.
    if (length > 0.0) {
        const double inv = 1.0 / length;
        u = {static_cast<float>(static_cast<double>(d.x) * inv),
             static_cast<float>(static_cast<double>(d.y) * inv)};
    }
    // A hidden segment is not drawn, and `show` runs this step again before it
    // is, so its heading can wait.
    if (isVisible()) {
        m_heading = u;
        m_rotationPending = true;
    }
    // Saved before the move, since the segment behind reads it as its leader's previous position.
    m_previousPosition = s;
    setPosition(l - u * spacing);
}

void BodyBallNode::applyRotation() {
    if (!m_rotationPending) return;
    m_rotationPending = false;
    m_sprite->setRotation(-SnakeMath::angleDegrees(m_heading));
}

void BodyBallNode::placeAt(eng::Point2 position) {
    setPosition(position);
    keepGridEntry();
}

// Moves an existing entry and never adds one, so a segment outside the grid stays outside.
void BodyBallNode::keepGridEntry() {
    if (m_gridSlot.inGrid() && m_snake) {
        if (auto* grid = m_snake->getSegmentGrid()) grid->move(this, getPosition());
    }
}

void BodyBallNode::applySkin() {
    if (!m_snake) return;
    const Json::Value& skin = m_snake->getSkin();
    // The pattern repeats along the body: with 3 entries, index 7 uses entry 1. The test for 0
    // also guards the modulo.
    const int n = SnakeSkin::patternCount(skin);
    if (n > 0) {
        const Json::Value entry = SnakeSkin::patternEntry(skin, m_patternIndex % n);
        m_sprite->setSpriteFrame(SnakeSkin::image(entry));
        m_sprite->setColor(SnakeSkin::color(entry).value_or(m_snake->getColor()));
    } else {
        m_sprite->setColor(m_snake->getColor());
    }
}

void BodyBallNode::remove() {
    if (m_removed) return;
    // Keep this alive across the list's release; `BallNode::remove` gives up
    // the segment's own reference.
    if (PlayerNode* snake = m_snake) {
        // The grid is reached through the snake, so the entry goes before `BallNode::remove`
        // clears that pointer; the destructor could not erase it afterwards.
        if (auto* grid = snake->getSegmentGrid()) grid->erase(this);
        snake->eraseBodySegment(this);
    }
    BallNode::remove();
}
