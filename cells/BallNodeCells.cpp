/*
 * Moves, sizes, draws, splits and removes one round cell of a player. Mass drives the rest:
 * `setMass` derives the radius, `adjustSize` turns the radius into a target scale, `smoothSize`
 * brings the sprites to it over several frames, and `updatePosition` replaces the physics circle
 * once the radius has drifted far enough from it. `split` starts the merge countdown, and
 * `updateMerge` switches the body on and off by it. The world, reached through the layer, is told
 * of radius changes, moves, arrivals and removals so that its own records stay current, and each
 * such call is skipped when there is no world.
 */
#include "cells/BallNodeCells.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cells/BumperNodeCells.h"
#include "cells/CellSkin.h"
#include "cells/CellsMath.h"
#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "cells/PinNodeCells.h"
#include "cells/PlayerNodeCells.h"
#include "engine/core/SharedRandom.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/DiamondNode.h"
#include "framework/HudNodeBase.h"

namespace {

constexpr const char* kNameFont = "Arial_stroke.fnt";
constexpr int kNameLabelZ = 10;
constexpr int kCoreZ = 1;
constexpr float kPi = 3.14159265358979323846f;
// Pull towards the player's position per frame, as a share of the distance: a cell 100 units
// straight out to the side is drawn back by 0.8 units, before the other velocities are added.
constexpr float kCohesion = 0.008f;
constexpr float kTurnThreshold = 0.05f;
constexpr float kTurnRate = 0.15f;
constexpr float kEjectionStop = 0.01f;
// An ejection carries a cell about 19 times its starting speed in all (0.95 / 0.05), as the decay
// is applied before the first move. A start of 10 units per frame thus gives roughly 190 units.
constexpr float kEjectionDecay = 0.95f;
constexpr float kBumpStop = 0.1f;
constexpr float kBumpDecay = 0.93f;
// The physics circle may lag this far behind the true radius, divided by the node's scale, so that
// the slow mass loss does not rebuild the shape every frame.
constexpr float kShapeTolerance = 3.0f;
constexpr float kSizeEpsilon = 0.0001f;
constexpr float kSizeSnap = 0.001f;
constexpr float kSizeRate = 0.05f;
constexpr float kWobbleReach = 0.2f;
constexpr float kWobbleStep = 0.07f;
constexpr float kWobbleArrival = 5.0f;
constexpr float kDriftRange = 100.0f;
constexpr float kSquashHigh = 1.1111111111111112f;
constexpr float kSquashLow = 0.9f;
constexpr float kSquashStep = 0.0015f;

// Drops the alpha and cuts the fraction off: 0.5 becomes 127, not 128. The components must lie
// between 0 and 1, as a product outside the byte's range has no defined conversion.
eng::RGB8 toBytes(const float rgba[4]) {
    const auto byte = [](float c) { return static_cast<std::uint8_t>(c * 255.0f); };
    return {byte(rgba[0]), byte(rgba[1]), byte(rgba[2])};
}

}  // namespace

BallNodeCells* BallNodeCells::createWithNodePlayerGameLayer(eng::Node* parent, PlayerNodeCells* player,
                                                            GameLayerCells* layer) {
    return eng::createAutoreleased<BallNodeCells>(parent, player, layer);
}

BallNodeCells::~BallNodeCells() = default;

bool BallNodeCells::initWithNodePlayerGameLayer(eng::Node* parent, PlayerNodeCells* player,
                                                GameLayerCells* layer) {
    m_layer = layer;
    m_player = player;
    GameNodeCells* world = layer ? layer->getGameNode() : nullptr;
    // Without a world the sequence stays 0.
    if (world) m_sequence = world->takeCellSequence();
    // Must come before the first sizing below, since `applyScale` passes over sprites that do not
    // exist yet. The same holds for the name label.
    applySkin();

    // The conditional yields a temporary string, and binding it to this const reference keeps it
    // alive to the end of the function.
    const std::string& name = player ? player->getName() : std::string();
    // The label of a cell gone, once free, is set up as a new one would be:
    // the font, the anchor and the rest stay as they were made.
    const eng::RefPtr<eng::Label> spare = world ? world->takeSpareLabel() : nullptr;
    if (spare) {
        m_nameLabel = spare;
        m_nameLabel->setString(name);
    } else {
        m_nameLabel = eng::Label::createWithBMFont(kNameFont, name);
        // An empty label stands in when the font cannot be loaded, so the lines below can use the
        // label without a check.
        if (!m_nameLabel) m_nameLabel = eng::Label::create();
    }
    m_nameLabel->setAnchorPoint({0.5f, 0.5f});
    addChild(m_nameLabel.get(), kNameLabelZ);
    // At once: a label left for the next action step would show upright for
    // a frame on a turned display.
    if (const HudNodeBase* hud = layer ? layer->getHudNode() : nullptr) {
        m_nameLabel->setRotation(static_cast<float>(hud->getRotationAngle()));
    } else if (spare) {
        // A reused label may still carry the rotation of its former cell; a new one needs no
        // reset.
        m_nameLabel->setRotation(0.0f);
    }

    // The radius has to be known before the circle below is made from it. Sizing is immediate
    // here, so that a new cell does not grow into view from the sprites' own scale.
    updateRadiusForCurrentMass();
    adjustSize(true);

    eng::PhysicsBody* body = eng::PhysicsBody::createCircle(static_cast<float>(m_radius));
    body->setDynamic(true);
    body->setGravityEnabled(false);
    body->setCategoryBitmask(0);
    body->setContactTestBitmask(0);
    body->setCollisionBitmask(0);
    // Cells of one player share this group id. With all three masks at 0 it is the only filter
    // value left to tie them together.
    body->setGroup(player ? player->getGroupId() : 0);
    // Only the centre is kept inside the world, also when the cells of the
    // player push it: the frame and the dumps never see it outside.
    body->setPositionLimits({0.0f, 0.0f, CellsMath::kWorldWidth, CellsMath::kWorldHeight});
    // The body starts switched off; `enablePhysicsBodyIfPossible` turns it on once the merge
    // countdown allows it.
    body->setEnabled(false);
    setPhysicsBody(body);

    setTag(kCellTag);
    if (parent) parent->addChild(this);
    return true;
}

void BallNodeCells::setMass(double mass) {
    m_mass = mass;
    updateRadiusForCurrentMass();
    if (GameNodeCells* world = m_layer ? m_layer->getGameNode() : nullptr) world->noteCellRadius(this);
}

void BallNodeCells::addMass(double amount, bool resizeNow) {
    // The new radius must be in place before `adjustSize` reads it.
    setMass(m_mass + amount);
    // Heavier cells are drawn over lighter ones. The fraction is cut off, so masses of 99.2 and
    // 99.7 share the order 99.
    setLocalZOrder(static_cast<int>(m_mass));
    adjustSize(resizeNow);
}

void BallNodeCells::updateRadiusForCurrentMass() { m_radius = CellsMath::radiusForMass(m_mass); }

float BallNodeCells::getLabelScale(float x) { return CellsMath::labelScale(x); }

void BallNodeCells::adjustSize(bool resizeNow) {
    // The cell images are 200 pixels across: at this scale they span the diameter.
    m_visualScaleTarget = static_cast<float>(
        m_radius / 100.0 * static_cast<double>(eng::Director::getInstance()->getContentScaleFactor()));
    // Without `resizeNow` only the target changes, and `smoothSize` closes the gap in later
    // frames.
    if (resizeNow) applyScale(m_visualScaleTarget, getLabelScale(m_visualScaleTarget * 1.25f));
}

void BallNodeCells::applyScale(float scale, float labelScale) {
    // Multiplying the width and dividing the height by the same factor keeps the core's area: at
    // 1.1 it is 10% wider and about 9% lower. The base sprite stays undistorted, so its scale
    // serves as the current size elsewhere.
    if (m_coreSprite) m_coreSprite->setScale(scale * m_squashFactor, scale / m_squashFactor);
    if (m_baseSprite) m_baseSprite->setScale(scale);
    if (m_nameLabel) m_nameLabel->setScale(labelScale);
}

// Returns the direction times a mass-dependent factor, from a cache keyed by both. It is not const
// because it fills that cache.
eng::Point2 BallNodeCells::getBaseSpeed() {
    if (!m_baseSpeedKnown || m_baseSpeedMass != m_mass || m_baseSpeedDirection.x != m_currentDirection.x ||
        m_baseSpeedDirection.y != m_currentDirection.y) {
        // The direction turns every frame, the mass seldom: the power is
        // taken again only for a new mass.
        if (!m_baseSpeedKnown || m_baseSpeedMass != m_mass)
            m_speedFactor = CellsMath::speedFactorForMass(m_mass);
        m_baseSpeed = m_currentDirection * m_speedFactor;
        m_baseSpeedMass = m_mass;
        m_baseSpeedDirection = m_currentDirection;
        m_baseSpeedKnown = true;
    }
    return m_baseSpeed;
}

eng::Point2 BallNodeCells::getOffsetFromPlayer() const {
    // Without a player the offset is zero, which also removes the cohesion pull in `getSpeed`.
    return m_player ? getPosition() - m_player->getPosition() : eng::Point2{};
}

eng::Point2 BallNodeCells::getSpeed() {
    const eng::Point2 base = getBaseSpeed();
    const eng::Point2 offset = getOffsetFromPlayer();
    // Strongest across the direction of travel, so that a cell drifting off to
    // the side is drawn back while one ahead or behind keeps its place.
    const float angle = CellsMath::signedAngle(m_currentDirection, offset);
    // The added half turn only flips the sign of the sine, which `fabs` removes. The pull is
    // therefore full at 90 degrees to the direction of travel, half at 30 degrees and zero
    // straight ahead or behind.
    const eng::Point2 cohesion = -offset * kCohesion * std::fabs(std::sin(angle + kPi));
    return base + cohesion + m_bumpVelocity + m_ejectionVelocity;
}

void BallNodeCells::setDirection(eng::Point2 direction, bool alsoCurrent) {
    m_wantedDirection = direction;
    if (alsoCurrent) m_currentDirection = direction;
}

void BallNodeCells::updatePosition() {
    if (m_player) m_wantedDirection = m_player->getTargetPoint().normalized();
    // Turns by blending 15% of the difference into the current direction and bringing the result
    // back to unit length. From (1, 0) towards (0, 1) the blend is (0.85, 0.15), a turn of about
    // 10 degrees in the first frame. Within the threshold the wanted direction is taken as it is,
    // which ends the ever smaller steps.
    if (m_wantedDirection.distance(m_currentDirection) > kTurnThreshold) {
        m_currentDirection =
            (m_currentDirection + (m_wantedDirection - m_currentDirection) * kTurnRate).normalized();
    } else {
        m_currentDirection = m_wantedDirection;
    }

    const float ejection = m_ejectionVelocity.length();
    // Decay alone would only approach zero, so a small remainder is cut to nothing.
    if (ejection > 0.0f && ejection <= kEjectionStop) m_ejectionVelocity = {};
    m_ejectionVelocity *= kEjectionDecay;

    // Taken after the ejection has decayed but before the bump does, so a new bump acts at full
    // strength in its first frame.
    eng::Point2 v = getSpeed();

    if (m_bumpVelocity.length() > kBumpStop) {
        m_bumpVelocity *= kBumpDecay;
    } else {
        m_bumpVelocity = {};
    }

    // Only the centre is kept inside the world: a cell may bulge over the edge.
    const eng::Point2 p = getPosition();
    // Only the part of the speed that leads outwards is cancelled, so a cell can still slide along
    // the edge or come back in. The bump on that axis is dropped too; otherwise it would go on
    // pressing the cell against the edge in later frames.
    if (p.x + v.x < 0.0f) {
        if (v.x < 0.0f) v.x = 0.0f;
        if (m_bumpVelocity.x < 0.0f) m_bumpVelocity.x = 0.0f;
    }
    if (p.x + v.x > CellsMath::kWorldWidth) {
        if (v.x > 0.0f) v.x = 0.0f;
        if (m_bumpVelocity.x > 0.0f) m_bumpVelocity.x = 0.0f;
    }
    if (p.y + v.y < 0.0f) {
        if (v.y < 0.0f) v.y = 0.0f;
        if (m_bumpVelocity.y < 0.0f) m_bumpVelocity.y = 0.0f;
    }
    if (p.y + v.y > CellsMath::kWorldHeight) {
        if (v.y > 0.0f) v.y = 0.0f;
        if (m_bumpVelocity.y > 0.0f) m_bumpVelocity.y = 0.0f;
    }
    // The bodies of a player's own cells can push a centre over the edge
    // that its own speed may not cross; it comes back to the edge.
    const eng::Point2 next = p + v;
    moveTo({std::clamp(next.x, 0.0f, CellsMath::kWorldWidth),
            std::clamp(next.y, 0.0f, CellsMath::kWorldHeight)});

    // `m_shapeRadius` holds the radius at the last rebuild, not the current one. At a node scale
    // of 1, a shape built at 50 is kept until the radius passes 53 or falls below 47.
    if (std::fabs(static_cast<double>(m_shapeRadius) - m_radius) >
        static_cast<double>(kShapeTolerance / getScale())) {
        rebuildShape();
    }
}

void BallNodeCells::rebuildShape() {
    eng::PhysicsBody* body = getPhysicsBody();
    if (!body) return;
    // The old circle must go first, or the body would carry both.
    body->removeAllShapes();
    body->addCircleShape(static_cast<float>(m_radius));
    body->setCategoryBitmask(0);
    body->setContactTestBitmask(0);
    body->setCollisionBitmask(0);
    body->setGroup(m_player ? m_player->getGroupId() : 0);
    // A player's only cell has no siblings to be kept apart from, so its body stays off whatever
    // the countdown says.
    if (m_player && m_player->getCells().size() == 1) {
        body->setEnabled(false);
    } else {
        enablePhysicsBodyIfPossible();
    }
    m_shapeRadius = static_cast<float>(m_radius);
}

void BallNodeCells::updateMerge() {
    // The count runs on below zero, and `canMerge` becomes true at -1.
    --m_mergeCountdown;
    enablePhysicsBodyIfPossible();
    eng::PhysicsBody* body = getPhysicsBody();
    // Checked after the enabling above, so that switching off has the last word in a frame. Near
    // the end of the countdown this lets siblings overlap and merge.
    if (m_mergeCountdown < CellsMath::kBodyDisableCountdown && body && body->isEnabled())
        body->setEnabled(false);
}

void BallNodeCells::enablePhysicsBodyIfPossible() {
    eng::PhysicsBody* body = getPhysicsBody();
    if (!body || body->isEnabled()) return;
    // Opens the window for switching on: not in the first frames after a split, while the halves
    // still fly apart, and not near the end. This method only switches on; a body already on is
    // left alone.
    if (m_mergeCountdown > CellsMath::kBodyEnableCountdown &&
        m_mergeCountdown < m_mergePeriod - CellsMath::kBodyEnableMargin) {
        body->setEnabled(true);
    }
}

bool BallNodeCells::isPhysicsBodyEnabled() const {
    const eng::PhysicsBody* body = getPhysicsBody();
    return body && body->isEnabled();
}

void BallNodeCells::split() {
    const double mass = m_mass;
    if (mass < CellsMath::kMinSplitMass || !m_player) return;
    // The period follows from the player's total mass, which is read before this cell gives up its
    // half.
    const int period = CellsMath::splitMergePeriod(m_player->getTotalMass());
    m_mergePeriod = period;
    m_mergeCountdown = period;
    addMass(-mass / 2.0, true);

    BallNodeCells* half = createWithNodePlayerGameLayer(getParent(), m_player, m_layer);
    if (!half) return;
    half->moveTo(getPosition() + m_currentDirection);
    // A new cell already has the start mass of 10, so only the rest is added. Splitting 36 leaves
    // 18 here and gives the new cell 10 + 8 = 18, which keeps the total unchanged.
    half->addMass(mass / 2.0 - kStartMass, true);
    half->m_mergeCountdown = period;
    // Uses the radius after halving: at a radius of 25 the new cell starts at 2 * 5 = 10 units per
    // frame, on top of its normal speed.
    half->m_ejectionVelocity = m_currentDirection * (2.0f * static_cast<float>(std::sqrt(m_radius)));
    m_player->addCell(half);
    if (GameNodeCells* world = m_layer ? m_layer->getGameNode() : nullptr) world->cellAdded(half);
}

void BallNodeCells::reset() {
    m_mass = kStartMass;
    updateRadiusForCurrentMass();
    // The radius stays 0 until the mass is next set, which `update` does every frame through
    // `addMass`.
    m_radius = 0.0;
    m_shapeRadius = 0.0f;
    m_currentDirection = {};
    applySkin();
}

void BallNodeCells::remove() {
    // A second call has no effect, so the world and the player are told only once.
    if (m_removed) return;
    m_removed = true;
    // The player's list may hold the last reference: the cell must outlive
    // its own removal.
    eng::RefPtr<BallNodeCells> keep(this);
    if (m_coreSprite) m_coreSprite->removeFromParent();
    if (m_baseSprite) m_baseSprite->removeFromParent();
    GameNodeCells* world = m_layer ? m_layer->getGameNode() : nullptr;
    // The world may take over the storage of the neighbour lists for another cell. If it does not,
    // the lists are emptied here, which releases the objects they hold.
    if (!world || !world->keepNearStorage(this)) clearNearObjects();
    if (world) {
        world->cellRemoved(this);
        // Free for a new cell once this one is gone.
        if (m_nameLabel) world->keepSpareLabel(m_nameLabel.get());
    }
    if (m_player) {
        m_player->removeCell(this);
        const auto& rest = m_player->getCells();
        // With one cell left there is nothing to keep at a distance. `rest` refers to the player's
        // own list, so it already reflects the removal.
        if (rest.size() == 1) {
            if (eng::PhysicsBody* body = rest.front()->getPhysicsBody()) body->setEnabled(false);
        }
    }
    // Comes last, after the world and the player have let go; `keep` holds the cell until the
    // function returns.
    removeFromParent();
}

// Works for the first setup and for a later change of skin: missing sprites are created, existing
// ones get the new image. When no frame has the given name, a new sprite is left empty and an
// existing one keeps its old image. Without a player nothing is drawn but the label.
void BallNodeCells::applySkin() {
    if (!m_player) return;
    const Json::Value& skin = m_player->getSkin();
    const std::string base = CellSkin::image(skin, "base");
    const std::string core = CellSkin::image(skin, "core");

    if (!m_baseSprite) {
        m_baseSprite = eng::Sprite::createWithSpriteFrameName(base);
        if (!m_baseSprite) m_baseSprite = eng::Sprite::create();
    } else if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(base)) {
        m_baseSprite->setSpriteFrame(frame);
    }
    m_baseSprite->setColor(toBytes(m_player->getBorderColor()));
    if (!m_baseSprite->getParent()) addChild(m_baseSprite.get());

    if (!core.empty()) {
        if (!m_coreSprite) {
            m_coreSprite = eng::Sprite::createWithSpriteFrameName(core);
            if (!m_coreSprite) m_coreSprite = eng::Sprite::create();
        } else if (eng::SpriteFrame* frame =
                       eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(core)) {
            m_coreSprite->setSpriteFrame(frame);
        }
        m_coreSprite->setColor(toBytes(m_player->getFillColor()));
        // Above the base sprite, which is added at the default order, and below the name.
        if (!m_coreSprite->getParent()) addChild(m_coreSprite.get(), kCoreZ);
    } else if (m_coreSprite) {
        m_coreSprite->removeFromParent();
        m_coreSprite = nullptr;
    }
}

void BallNodeCells::updateNameLabel() {
    if (m_nameLabel && m_player) m_nameLabel->setString(m_player->getName());
}

void BallNodeCells::addNearPins(const eng::RefVector<PinNodeCells>& pins) {
    for (PinNodeCells* pin : pins) m_nearPins.pushBack(pin);
}

void BallNodeCells::addNearPin(PinNodeCells* pin) { m_nearPins.pushBack(pin); }

void BallNodeCells::setNearBumpers(const eng::RefVector<BumperNodeCells>& bumpers) {
    // The same bumpers again change nothing; an empty list takes them without
    // a copy, retained in the same order.
    if (std::equal(m_nearBumpers.begin(), m_nearBumpers.end(), bumpers.begin(), bumpers.end())) return;
    if (m_nearBumpers.empty()) {
        m_nearBumpers.reserve(bumpers.size());
        for (BumperNodeCells* bumper : bumpers) m_nearBumpers.pushBack(bumper);
        return;
    }
    m_nearBumpers = bumpers;
}

void BallNodeCells::setNearPlayers(eng::RefVector<PlayerNodeCells> players) {
    m_nearPlayers = std::move(players);
}

// The caller gets the cell's former list back, with the references it still holds.
void BallNodeCells::swapNearPlayers(eng::RefVector<PlayerNodeCells>& players) { m_nearPlayers.swap(players); }

void BallNodeCells::swapNearDiamonds(eng::RefVector<DiamondNode>& diamonds) { m_nearDiamonds.swap(diamonds); }

void BallNodeCells::setNearDiamonds(eng::RefVector<DiamondNode> diamonds) {
    m_nearDiamonds = std::move(diamonds);
}

void BallNodeCells::clearNearObjects() {
    m_nearPins.clear();
    m_nearPlayers.clear();
    m_nearBumpers.clear();
    m_nearDiamonds.clear();
}

void BallNodeCells::clearNearObjectsInto(NearStorage& spare) {
    // Released in the order clearNearObjects releases them.
    clearNearObjectsKeepingStorage();
    m_nearPins.swap(spare.pins);
    m_nearPlayers.swap(spare.players);
    m_nearBumpers.swap(spare.bumpers);
    m_nearDiamonds.swap(spare.diamonds);
}

void BallNodeCells::takeNearStorage(NearStorage& spare) {
    // A list that already has storage keeps it, so nothing it has room for or holds ends up in
    // `spare`. Each of the four lists is decided on its own.
    if (m_nearPins.empty() && m_nearPins.capacity() == 0) m_nearPins.swap(spare.pins);
    if (m_nearPlayers.empty() && m_nearPlayers.capacity() == 0) m_nearPlayers.swap(spare.players);
    if (m_nearBumpers.empty() && m_nearBumpers.capacity() == 0) m_nearBumpers.swap(spare.bumpers);
    if (m_nearDiamonds.empty() && m_nearDiamonds.capacity() == 0) m_nearDiamonds.swap(spare.diamonds);
}

void BallNodeCells::clearNearObjectsKeepingStorage() {
    m_nearPins.clearKeepingStorage();
    m_nearPlayers.clearKeepingStorage();
    m_nearBumpers.clearKeepingStorage();
    m_nearDiamonds.clearKeepingStorage();
}

void BallNodeCells::moveTo(eng::Point2 position) {
    setPosition(position);
    // A cell not yet entered in the grid only changes its position, as there is no entry to
    // update.
    if (m_gridSlot.inGrid() && m_layer && m_layer->getGameNode()) m_layer->getGameNode()->cellMoved(this);
}

// Amounts are per call and the time step is ignored, so the speed of play follows the frame rate.
// The mass loss sets a new target scale, which `smoothSize` then works towards in the same frame.
void BallNodeCells::update(float /*dt*/) {
    updateMerge();
    updatePosition();
    addMass(-m_mass * CellsMath::kMassLossPerFrame, false);
    smoothSize();
    wobble();
}

void BallNodeCells::smoothSize() {
    if (!m_baseSprite) return;
    const float current = m_baseSprite->getScale();
    const float target = m_visualScaleTarget;
    const float gap = std::fabs(target - current);
    if (gap <= kSizeEpsilon) return;
    // Covers 5% of the gap per frame and jumps to the target once the gap is 0.001 or less. From
    // 0.5 to 0.6 the first step gives 0.505, and the jump comes after about 90 frames.
    const float scale = gap > kSizeSnap ? current + (target - current) * kSizeRate : target;
    applyScale(scale, getLabelScale(scale * 0.5f));
}

void BallNodeCells::wobble() {
    if (!m_coreSprite || !m_baseSprite) return;
    const float baseScale = m_baseSprite->getScale();
    // The reach grows and shrinks with the cell: a core image 200 wide at a base scale of 0.5 may
    // drift 20 units from the centre, in steps of 0.035.
    const float limit = m_coreSprite->getContentSize().width * kWobbleReach * baseScale;
    const eng::Point2 core = m_coreSprite->getPosition();
    const eng::Point2 candidate = core + (m_driftTarget - core).normalized() * (kWobbleStep * baseScale);
    // The arrival distance is compared squared, so 5 means about 2.2 units. A new target is drawn
    // on arrival or at the limit, but this frame's step is still taken, so the core can stand
    // slightly beyond the limit until a target leads it back.
    if (candidate.length() > limit || core.distanceSquared(m_driftTarget) <= kWobbleArrival) {
        const float x = eng::randomReal(-kDriftRange, kDriftRange);
        const float y = eng::randomReal(-kDriftRange, kDriftRange);
        m_driftTarget = {x, y};
    }
    m_coreSprite->setPosition(candidate);

    const float before = m_squashFactor;
    // The direction flips only after a bound has been passed, and in between it is kept, so the
    // factor swings back and forth. One sweep from 0.9 to 1.111 takes about 141 frames.
    if (before > kSquashHigh) m_squashing = true;
    if (before < kSquashLow) m_squashing = false;
    const float after = before + (m_squashing ? -kSquashStep : kSquashStep);
    m_squashFactor = after;
    // Takes the old factor out of both scales and puts the new one in, leaving the size set by
    // `applyScale` as it was. This relies on the core's scale containing exactly the factor in
    // `m_squashFactor`.
    m_coreSprite->setScale(m_coreSprite->getScaleX() / before * after,
                           m_coreSprite->getScaleY() * before / after);
}
