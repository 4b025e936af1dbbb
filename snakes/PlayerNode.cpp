/*
 * Runs a snake as a head with a chain of body segments behind it, all driven by its mass. A frame
 * step refreshes the near objects when due, moves the head, lets the segments follow from front to
 * back, then puts this node on the head and pays for hyperspeed. `updateSideBySide` gives several
 * snakes that same step with their bodies interleaved. A change through `addMass` carries on to
 * radius, drawing order, segment sizes and segment count, while `setMass` stops at the radius.
 */
#include "snakes/PlayerNode.h"

#include <algorithm>

#include "engine/core/SharedRandom.h"
#include "framework/HudNodeBase.h"
#include "framework/Utils.h"
#include "snakes/BodyBallNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSkin.h"

// Initialised from a constant expression, so it has its value before any dynamic initialiser runs.
const float PlayerNode::baseSpeed = SnakeMath::kBaseSpeed;

namespace {
// Equal to the starting value of `m_pinDropCountdown`, so the first drop also comes on the tenth
// boosted frame.
constexpr int kPinDropInterval = 10;
}  // namespace

// Remembers only the last snake and distance asked for. The radius is not part of the key, so an
// instance must not be kept across a mass change; both step functions start with fresh ones.
// `m_snake` starts null, so the first segment that has a snake is looked up.
float PlayerNode::SpacingAtDistance::of(const BodyBallNode* segment) {
    // A segment without a snake does not follow; it needs none.
    const PlayerNode* snake = segment->getPlayer();
    if (!snake) return 0.0f;
    if (snake != m_snake || segment->getDistance() != m_distance) {
        m_snake = snake;
        m_distance = segment->getDistance();
        m_spacing = segment->getSpacing();
    }
    return m_spacing;
}

// One vector shared by all calls, which lets its memory be reused from frame to frame; two runs of
// `updateSideBySide` must therefore never overlap.
std::vector<PlayerNode::SpacingAtDistance>& PlayerNode::sideBySideSpacings() {
    static std::vector<SpacingAtDistance> spacings;
    return spacings;
}

PlayerNode* PlayerNode::createWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer,
                                                                 eng::Node* container) {
    return eng::createAutoreleased<PlayerNode>(parent, layer, container);
}

PlayerNode::~PlayerNode() {
    detachFromGrid();
    // Segments keep themselves until removed; a snake that goes without
    // `remove` must not leave them behind.
    for (BodyBallNode* segment : m_body) {
        // The link to this snake is cut first, so that the removal does not reach back into an
        // object under destruction.
        segment->forgetPlayer();
        segment->BallNode::remove();
    }
    if (m_head) {
        m_head->forgetPlayer();
        m_head->remove();
    }
}

bool PlayerNode::initWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer,
                                                        eng::Node* container) {
    m_layer = layer;
    m_id = layer ? layer->takeNextObjectId() : 0;
    m_container = container;
    if (parent) parent->addChild(this);
    m_head = HeadBallNode::createWithNodePlayerGameLayer(parent, this, layer);
    if (!m_head) return false;
    // `m_mass` starts at 10, which at a skin spacing of 1 means 8 balls: the head made above and
    // seven segments spawned here.
    updateBallsNumber();
    updateRadiusForCurrentMass();
    adjustBallsSize(false);
    return true;
}

GameNode* PlayerNode::getGameNode() const { return m_layer ? m_layer->getGameNode() : nullptr; }

void PlayerNode::update(float dt) {
    // The countdown starts at 0, so the first step refreshes. A value of 1 falls to 0 and
    // refreshes too, which is why `isNextStepOwnOnly` asks for more than 1.
    if (--m_nearObjectsCountdown <= 0) {
        // Random phase keeps thirty snakes from refreshing on the same frame.
        m_nearObjectsCountdown = 9 + eng::randomInt(0, 9);
        updateNearObjects();
    }

    m_head->update(dt);
    SpacingAtDistance spacing;
    // Front to back, so that each segment follows a leader that has already moved this frame.
    for (std::size_t i = 0; i < m_body.size(); ++i) m_body[i]->step(spacing.of(m_body[i]));
    finishStep();
}

void PlayerNode::updateSideBySide(const std::vector<PlayerNode*>& snakes, float dt) {
    std::size_t longest = 0;
    for (PlayerNode* snake : snakes) {
        // Stands in for the countdown of `update`, without its refresh branch; callers must pass
        // only snakes whose `isNextStepOwnOnly` holds.
        snake->countDownOwnOnlyStep();
        snake->m_head->update(dt);
        longest = std::max(longest, snake->m_body.size());
    }
    std::vector<SpacingAtDistance>& spacings = sideBySideSpacings();
    spacings.assign(snakes.size(), SpacingAtDistance{});
    // Round `i` moves the i-th segment of every body that has one. With bodies of 3 and 7 segments
    // there are seven rounds, and the shorter body sits out the last four.
    for (std::size_t i = 0; i < longest; ++i) {
        for (std::size_t k = 0; k < snakes.size(); ++k) {
            const auto& body = snakes[k]->m_body;
            if (i < body.size()) body[i]->followLeader(spacings[k].of(body[i]));
        }
    }
    // Nothing above read the index or drew a number, so each snake's index
    // entries and the rest of its step come in the order `update` has them.
    for (PlayerNode* snake : snakes) {
        for (std::size_t i = 0; i < snake->m_body.size(); ++i) snake->m_body[i]->finishFollowing();
        snake->finishStep();
    }
}

void PlayerNode::finishStep() {
    setPosition(m_head->getPosition());

    if (m_speedFactor > 1.0f) {
        // About 0.2 mass a frame at radius 15. This can shorten the body, so the tail is looked up
        // only afterwards.
        addMass(-SnakeMath::hyperspeedBurn(m_radius), false);
        if (--m_pinDropCountdown <= 0) {
            m_pinDropCountdown = kPinDropInterval;
            GameNode* world = getGameNode();
            // A snake without a body has no tail to drop from; it drops nothing.
            if (world && !m_body.empty()) {
                PinNode* pin = PinNode::createWithNodeGameLayer(
                    world->getPinBatch(), m_layer, m_body.back()->getPosition(), PinNode::kTypeHyperspeed);
                if (pin) world->didSpawnPins({pin}, true, PinNode::kTypeFood);
            }
        }
    }
}

void PlayerNode::setMass(double mass) {
    m_mass = mass;
    updateRadiusForCurrentMass();
}

// The new mass has to be in place first, because the drawing order, the sizes and the segment
// count are all taken from it.
void PlayerNode::addMass(double amount, bool immediately) {
    setMass(m_mass + amount);
    setLocalZOrder(static_cast<int>(m_mass));
    adjustBallsSize(immediately);
    updateBallsNumber();
}

void PlayerNode::updateRadiusForCurrentMass() { m_radius = SnakeMath::radiusForMass(m_mass); }

void PlayerNode::adjustBallsSize(bool /*immediately*/) {
    // Every size change eases in, whatever the caller asks.
    for (BodyBallNode* segment : m_body) segment->adjustSize(false);
    if (m_head) m_head->adjustSize(false);
}

int PlayerNode::getBallsForMass(double mass) const {
    return SnakeMath::ballsForMass(mass, SnakeSkin::distance(m_skin));
}

int PlayerNode::getBallsCount() const { return static_cast<int>(m_body.size()) + (m_head ? 1 : 0); }

void PlayerNode::updateBallsNumber() {
    // The 1 is the head, which the target includes. A target of 8 with 5 segments gives k = 2 to
    // spawn; with 9 segments it gives k = -2 to remove. At most one of the loops runs.
    const int k = getTargetBalls() - static_cast<int>(m_body.size()) - 1;
    for (int i = 0; i < k; ++i) spawnBall(getParent());
    for (int i = 0; i < -k; ++i) removeBall();
}

void PlayerNode::spawnBall(eng::Node* parent) {
    BodyBallNode* segment = BodyBallNode::createWithNodePlayerGameLayer(parent, this, m_layer);
    if (!segment) return;
    // Keeps a snake that is hidden at the moment from growing visible segments.
    if (!isVisible()) segment->hide();
    m_body.pushBack(segment);
    ++m_segmentsCreated;
    if (m_segmentGrid)
        m_segmentGrid->insert(segment, segment->getPosition(),
                              {this, segment->getPatternIndex(), m_nearSlot});
}

void PlayerNode::removeBall() {
    if (m_body.empty()) return;
    m_body.back()->remove();
    --m_segmentsCreated;
}

void PlayerNode::eraseBodySegment(BodyBallNode* segment) { m_body.eraseObject(segment); }

void PlayerNode::remove() {
    // Leaving the parent may drop the last reference, so this one keeps the object alive until the
    // function returns.
    eng::RefPtr<PlayerNode> keepAlive(this);
    // Goes through a copy, since segments that leave take themselves out of `m_body` by
    // `eraseBodySegment`.
    for (BodyBallNode* segment : m_body.snapshot()) segment->remove();
    m_body.clear();
    if (m_head) m_head->remove();
    removeFromParent();
}

void PlayerNode::hyperspeed() { m_speedFactor = 2.0f; }

// The drop countdown is not reset, so a boost stopped after 4 frames needs only 6 more for its
// pellet next time.
void PlayerNode::stopHyperSpeed() {
    m_speedFactor = 1.0f;
    if (m_layer && m_layer->getHudNode()) m_layer->getHudNode()->updateActionButtonColor();
}

// Does not normalise: only a direction of length 1 gives the base speed.
eng::Point2 PlayerNode::getSpeedForDirection(eng::Point2 direction) { return direction * baseSpeed; }

void PlayerNode::setRandomColor() {
    const int n = SnakeSkin::colorCount(m_skin);
    setColor(n > 0 ? SnakeSkin::colorChoice(m_skin, Utils::getRandInRange(0, n - 1)) : eng::RGB8::white());
}

void PlayerNode::setRandomPosition(int /*attempt*/) {
    const auto u = eng::randomReal(0.0, 1.0);
    const auto v = eng::randomReal(0.0, 1.0);
    // Covers x from 900 to 3600 and y from 1200 to 4800; u = v = 0.5 gives (2250, 3000), the
    // centre of the world.
    const eng::Point2 p{static_cast<float>(static_cast<double>(SnakeMath::kInnerMinX) + 2700.0 * u),
                        static_cast<float>(static_cast<double>(SnakeMath::kInnerMinY) + 3600.0 * v)};
    m_head->placeAt(p);
    setPosition(p);
    for (BodyBallNode* segment : m_body) segment->updatePosition();
}

void PlayerNode::updateNearObjects() {
    if (GameNode* world = getGameNode()) {
        world->refreshNearObjects(this);
    } else {
        m_head->clearNearObjects();
    }
}

void PlayerNode::setSegmentGrid(SegmentGrid* grid) {
    if (grid == m_segmentGrid) return;
    // Leaves the old grid before `m_segmentGrid` changes, as the pointer is what tells
    // `detachFromGrid` where to erase. The near slot is copied into each entry, so it must be set
    // before this call.
    detachFromGrid();
    m_segmentGrid = grid;
    if (m_segmentGrid) {
        for (BodyBallNode* segment : m_body)
            m_segmentGrid->insert(segment, segment->getPosition(),
                                  {this, segment->getPatternIndex(), m_nearSlot});
    }
}

void PlayerNode::detachFromGrid() {
    if (!m_segmentGrid) return;
    for (BodyBallNode* segment : m_body) m_segmentGrid->erase(segment);
}
