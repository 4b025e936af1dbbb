/*
 * Steers the computer snakes. Creation draws a name, a matching skin and colour, and a strength;
 * placement keeps a new snake off the user's body. From then on a countdown in the frame step
 * triggers decisions, each turning the bodies, pellets and borders near the head into one target
 * point for the base class to follow. The terms are applied in a fixed order: bodies and food add
 * up, wandering replaces that sum, the borders correct it, and a fallback covers an empty result.
 * Strength scales most of it, and the shared random sequence must be consumed in the same order
 * whichever shortcuts are taken.
 */
#include "snakes/EnemyPlayerNode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "catalogue/GameData.h"
#include "engine/core/SharedRandom.h"
#include "snakes/BodyBallNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeMath.h"

const float EnemyPlayerNode::MAX_STRENGTH = 0.9f;

namespace {

constexpr int kPlacementDraws = 100;
// Added to the radius of the user's snake and measured from the new head to each segment's centre,
// so a user of radius 20 keeps 220 units free.
constexpr double kPlacementClearance = 200.0;
constexpr int kMaxFoodPellets = 50;
constexpr float kRadiansPerDegree = 0.017453292f;

/// 100 at 50 units, 2500 at the 10-unit floor.
float closenessWeight(float gap) {
    // The floor also catches zero and negative gaps, which overlapping bodies give, so the
    // division stays finite. At 100 units g is 2 and the weight is 25.
    const double g = static_cast<double>(std::max(gap, 10.0f)) / 50.0;
    return static_cast<float>(1.0 / (g * g) * 100.0);
}

}  // namespace

EnemyPlayerNode* EnemyPlayerNode::createWithNodeGameLayerGraphicsContainer(eng::Node* parent,
                                                                           GameLayer* layer,
                                                                           eng::Node* container) {
    return eng::createAutoreleased<EnemyPlayerNode>(parent, layer, container);
}

bool EnemyPlayerNode::initWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer,
                                                             eng::Node* container) {
    GameData* data = GameData::getInstance();
    // Name, skin and colour are in place before the base initialiser runs; the strength is drawn
    // only once that has succeeded. The colour is drawn for the same skin name, so the two must
    // stay paired.
    setName(
        data->generateRandomName(GameNodeBase::namesInUse(layer ? layer->getGameNode() : nullptr, layer)));
    const std::string skinName = data->getRandomSkinName(true);
    setSkin(data->getSkinData(skinName, true));
    setColor(data->getRandomColorForSkin(skinName, true));
    if (!PlayerNode::initWithNodeGameLayerGraphicsContainer(parent, layer, container)) return false;
    m_strength = eng::randomReal(0.1f, MAX_STRENGTH);
    return true;
}

void EnemyPlayerNode::setRandomPosition() {
    GameNode* world = getGameNode();
    const LocalPlayerNode* user = world ? world->getLocalPlayer() : nullptr;
    // Without a user's snake the first draw stands. If no draw is far enough away, the last one
    // stands, so the snake ends up somewhere in either case.
    for (int draw = 0; draw < kPlacementDraws; ++draw) {
        PlayerNode::setRandomPosition(0);
        if (!user) return;
        const eng::Point2 h = m_head->getPosition();
        const double clearance = user->getRadius() + kPlacementClearance;
        const bool free = std::none_of(user->getBody().begin(), user->getBody().end(), [&](BodyBallNode* b) {
            return static_cast<double>(h.distance(b->getPosition())) < clearance;
        });
        if (free) return;
    }
}

void EnemyPlayerNode::update(float dt) {
    // The countdown starts at 0, so the first frame decides. `isNextStepOwnOnly` relies on this
    // test: at 1 the next decrement reaches 0 and a decision follows, so only values above 1 count
    // as a step without one.
    if (--m_decisionCountdown <= 0) {
        m_decisionCountdown = 5 + eng::randomInt(0, 5);
        makeDecision();
    }
    PlayerNode::update(dt);
}

void EnemyPlayerNode::makeDecision() {
    const eng::Point2 h = m_head->getPosition();
    const float r = static_cast<float>(m_radius);
    const float s = m_strength;
    // Strength as a share of the maximum. At 0.9, q is 1, the gain 10 and the reach 180; at 0.1, q
    // is about 0.11, the gain about 7.3 and the reach 20.
    const float q = s / MAX_STRENGTH;
    const float c = 1.0f - q;
    const auto gain = static_cast<float>(static_cast<double>(q) * 3.0 + 7.0);
    const float reach = SnakeMath::kBaseSpeed * 60.0f * q;
    const float foodWeight = getTargetBalls() > 40 ? 0.02f : 0.2f;

    GameNode* world = getGameNode();
    const PlayerNode* user = world ? world->getLocalPlayer() : nullptr;
    const bool playing = m_layer && m_layer->getState() == GameLayerBase::kStatePlaying;

    // 1. Away from the bodies that count this time. Every body that counts
    // costs a draw, but one farther than the largest share of the reach any
    // draw allows is pushed by none: its draw is skipped untempered, and
    // its distance is known from the square alone. The margins dwarf the
    // rounding of the exact test, which decides all the others as before.
    const float share = 0.8f + 0.4f * c;
    // A push needs gap <= u * share * reach with u at most 1, so no body beyond share * reach plus
    // both radii can push. At full strength with two radii of 20 that is 0.8 * 180 + 40 = 184,
    // widened to about 185.2 below.
    const double farOffset = static_cast<double>(share) * static_cast<double>(reach) + static_cast<double>(r);
    // The bound holds only for a positive reach, because the exact test divides by it; otherwise
    // each body takes the exact path.
    const bool mayFilter = reach > 0.0f && share > 0.0f;
    std::size_t skipped = 0;
    eng::Point2 away;
    for (BodyBallNode* ball : m_head->getNearBalls()) {
        const PlayerNode* owner = ball->getPlayer();
        if (!owner) continue;  // left its snake since the list was made
        if (owner == user && !playing) continue;
        const eng::Point2 v = ball->getPosition() - h;
        if (mayFilter) {
            const double farthest = farOffset + owner->getRadius();
            const double far = farthest * 1.001 + 1.0;
            if (farthest >= 0.0 && static_cast<double>(v.lengthSquared()) > far * far) {
                ++skipped;
                continue;
            }
        }
        // The draws owed for skipped bodies are consumed first, so this body gets the same random
        // number it would get without the filter.
        eng::SharedRandom::skip(skipped);
        skipped = 0;
        const float gap = v.length() - r - static_cast<float>(owner->getRadius());
        const float u = eng::randomReal(0.0f, 1.0f);
        // The nearer the body, the likelier the push: with reach 180 and share 0.8, a gap of 72
        // needs u >= 0.5, an even chance. A negative gap counts whatever u is.
        if (gap / reach <= u * share) away += v.normalized() * closenessWeight(gap);
    }
    // Bodies skipped after the last exact test still owe their draws; without this the later draws
    // would shift.
    eng::SharedRandom::skip(skipped);
    eng::Point2 target = -away * gain;

    // 2. Towards the food dead snakes left.
    eng::Point2 food;
    int counted = 0;
    for (PinNode* pin : m_head->getNearPins()) {
        // The cap counts only pellets of dead snakes and takes them in list order, not by
        // distance.
        if (counted >= kMaxFoodPellets) break;
        if (pin->getType() != PinNode::kTypeDeadSnake) continue;
        ++counted;
        const eng::Point2 toPin = pin->getPosition() - h;
        food += toPin.normalized() * closenessWeight(toPin.length());
    }
    target += food * foodWeight;

    // 3. Now and then, wander off.
    ++m_decisionCount;
    // The count keeps rising during a wander, so the next roll can come as soon as the wander time
    // has run out.
    if (m_wanderTime <= 0.0f && m_decisionCount >= 6) {
        m_decisionCount = 0;
        const float u = eng::randomReal(0.0f, 1.0f);
        // The chance is 0.01 / s: about 1.1% at strength 0.9 and 10% at 0.1. The wander lasts q *
        // 90, spent 6 per decision, so 15 decisions at 0.9 but 2 at 0.1.
        if (u > 1.0f - 0.01f / s) {
            m_wanderTime = q * 90.0f;
            const float angle = eng::randomReal(0.0f, 360.0f);  // used as radians, as it always was
            m_wanderDirection = SnakeMath::rotated({1.0f, 0.0f}, angle);
        }
    }
    if (m_wanderTime > 0.0f) {
        m_wanderTime -= 6.0f;
        // Replaces the pushes and the food pull altogether; only the border step can still bend
        // it.
        target = m_wanderDirection;
    }

    // 4. Back from the borders; a corner applies two pushes.
    const float length = target.length();
    // Twice the current pull, but at least 30, so the border push outweighs a strong target and
    // still works on an empty one.
    const float m = (length > 0.0f && 2.0f * length > 30.0f) ? 2.0f * length : 30.0f;
    const eng::Point2 p = h;
    if (m_head->isNearLeftBorder()) {
        // Grows from 0 at the margin's inner edge to 1 at the border itself; the jitter j, up to a
        // tenth of m either way, is scaled by it too.
        const float k = (BallNode::kBorderMarginX - p.x) / BallNode::kBorderMarginX;
        const float j = eng::randomReal(-0.1f * m, 0.1f * m);
        target += eng::Point2{m * k, j * k};
        if (target.x < 20.0f) target.y *= 3.0f;
    }
    if (m_head->isNearRightBorder()) {
        const float k =
            (BallNode::kBorderMarginX - (SnakeMath::kWorldWidth - p.x)) / BallNode::kBorderMarginX;
        const float j = eng::randomReal(-0.1f * m, 0.1f * m);
        target += eng::Point2{-m * k, j * k};
        if (target.x < 20.0f) target.y *= 3.0f;
    }
    if (m_head->isNearTopBorder()) {
        const float k =
            (BallNode::kBorderMarginY - (SnakeMath::kWorldHeight - p.y)) / BallNode::kBorderMarginY;
        const float j = eng::randomReal(-0.1f * m, 0.1f * m);
        target += eng::Point2{j * k, -m * k};
        if (target.y < 20.0f) target.x *= 3.0f;
    }
    if (m_head->isNearBottomBorder()) {
        const float k = (BallNode::kBorderMarginY - p.y) / BallNode::kBorderMarginY;
        const float j = eng::randomReal(-0.1f * m, 0.1f * m);
        target += eng::Point2{j * k, m * k};
        if (target.y < 20.0f) target.x *= 3.0f;
    }

    // 5. Nothing to go by: keep the heading with a small swing.
    if (target == eng::Point2{}) {
        // The previous target survives between decisions, so a snake with nothing around it drifts
        // by up to 20 degrees at a time. Only one that never had a target draws a fresh direction.
        if (m_targetPoint != eng::Point2{}) {
            const float swing = eng::randomReal(-20.0f, 20.0f);
            target = SnakeMath::rotated(m_targetPoint, swing * kRadiansPerDegree);
        } else {
            const float x = eng::randomReal(-1.0f, 1.0f);
            const float y = eng::randomReal(-1.0f, 1.0f);
            target = eng::Point2{x, y}.normalized() * 100.0f;
        }
    }
    setTargetPoint(target);
}
