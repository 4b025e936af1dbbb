/*
 * Steers a computer player and decides when it splits. Each update runs the countdowns, makes a
 * new decision when one is due, lets the base class move the cells and only then carries out a
 * split the decision asked for. A decision adds up pushes and pulls over all of the player's cells
 * into one vector, which becomes the target point they share. The neighbours, diamonds and border
 * flags it reads are kept by the cells themselves. Random draws decide the pace, some of the
 * splits and the wandering, so two runs from the same position can differ.
 */
#include "cells/EnemyPlayerNodeCells.h"

#include <cmath>
#include <string>

#include "catalogue/GameData.h"
#include "cells/BallNodeCells.h"
#include "cells/CellsMath.h"
#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "engine/core/SharedRandom.h"
#include "framework/DiamondNode.h"
#include "framework/GameLayerBase.h"

namespace {

constexpr int kPlacementRedraws = 20;
constexpr double kPlacementClearance = 200.0;
constexpr int kDecisionMin = 30;
constexpr int kDecisionMax = 60;
constexpr double kOverlookChance = 0.01;
constexpr float kOverlookMass = 100.0f;
constexpr float kMinGap = 10.0f;
// The gap at which a neighbour weighs exactly 1; the weight falls with the square of the distance.
constexpr double kWeightGap = 50.0;
/// Mass ratio beyond which a neighbour counts as a threat or as prey.
constexpr float kDangerRatio = 1.176f;
constexpr double kSplitRatio = 1.176;
constexpr float kThreatFactor = -10.0f;
constexpr float kPreyFactor = 1.0f;
constexpr float kPull = 100.0f;
constexpr float kSplitReach = 300.0f;
// Three cells take 0.6 off the split score. Four take 0.9, more than the score can reach, so a
// player with four or more cells chooses no split.
constexpr double kSplitPenaltyPerCell = 0.3;
constexpr double kQuickCooldownChance = 0.8;
constexpr float kDiamondPull = 3.0f;
constexpr float kMinSteer = 30.0f;
constexpr float kWeakSteer = 20.0f;
constexpr float kWanderLength = 100.0f;
constexpr double kWanderDegrees = 20.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSideMargin = 300.0;
constexpr double kEndMargin = 450.0;

}  // namespace

EnemyPlayerNodeCells* EnemyPlayerNodeCells::createWithNodeGameLayer(eng::Node* parent,
                                                                    GameLayerCells* layer) {
    return eng::createAutoreleased<EnemyPlayerNodeCells>(parent, layer);
}

bool EnemyPlayerNodeCells::initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    GameData* data = GameData::getInstance();
    // Named before the first cell exists, so that its label shows the name.
    GameNodeCells* world = layer ? layer->getGameNode() : nullptr;
    // Both branches collect the names already in use, so that the new one can be chosen against
    // them; without a world the static helper does it from the layer.
    setName(world ? data->generateRandomName(world->currentNamesInUse(layer))
                  : data->generateRandomName(GameNodeBase::namesInUse(nullptr, layer)));
    const std::string key = data->getRandomSkinName(false);
    if (world) {
        setSharedSkin(world->skinRecord(key));
    } else {
        setSkin(data->getSkinData(key, false));
    }
    // Uses the same key as the skin above, so the colour is picked for the skin the player wears.
    setSkinColor(data->getRandomColorForSkin(key, false));
    setFillColor(getSkinColor());
    // The base class comes last: name, skin and colours have to be in place when it sets up the
    // player.
    return PlayerNodeCells::initWithNodeGameLayer(parent, layer);
}

void EnemyPlayerNodeCells::update(float dt) {
    --m_splitCooldown;
    // The countdown starts at 0, so the first update decides at once instead of waiting out a
    // period.
    if (--m_decisionCountdown <= 0) {
        m_decisionCountdown = eng::randomInt(kDecisionMin, kDecisionMax);
        makeDecision();
    }
    PlayerNodeCells::update(dt);
    // The split waits until the decision and the base update are over, because it changes the cell
    // list that the decision walks in place.
    if (m_splitPending) {
        m_splitPending = false;
        split();
    }
}

// Places the player by the base class's draw and repeats it while a cell of the user's is too
// close. After 20 redraws the last position stands even if it is crowded, so the search ends in a
// full world too.
void EnemyPlayerNodeCells::setRandomPosition(int /*attempt*/) {
    PlayerNodeCells::setRandomPosition(0);
    const GameNodeCells* world = getGameNode();
    const LocalPlayerNodeCells* user = world ? world->getLocalPlayer() : nullptr;
    if (!user) return;
    const auto crowded = [&] {
        const eng::Point2 here = getPosition();
        for (const BallNodeCells* cell : user->getCells()) {
            const eng::Point2 there = cell->getPosition();
            const double dx = static_cast<double>(here.x) - static_cast<double>(there.x);
            const double dy = static_cast<double>(here.y) - static_cast<double>(there.y);
            // Measured from the centre of the user's cell: one with a radius of 30 keeps 230 units
            // clear.
            if (std::sqrt(dx * dx + dy * dy) < cell->getRadius() + kPlacementClearance) return true;
        }
        return false;
    };
    for (int draw = 0; draw < kPlacementRedraws && crowded(); ++draw) PlayerNodeCells::setRandomPosition(0);
}

void EnemyPlayerNodeCells::makeDecision() {
    const GameLayerCells* layer = getGameLayer();
    const GameNodeCells* world = getGameNode();
    const LocalPlayerNodeCells* user = world ? world->getLocalPlayer() : nullptr;
    // A user under its start protection is given room, like a threat: left
    // alone it would be surrounded by hunters the moment the protection ends.
    const bool playing = layer && layer->getState() == GameLayerBase::kStatePlaying;
    const bool shielded = user && user->isStartProtected();

    eng::Point2 steer;
    // The best split found so far, with its prey and its splitter, carries over from one own cell
    // to the next.
    float best = 0.0f;
    const BallNodeCells* prey = nullptr;
    const BallNodeCells* splitter = nullptr;
    // Nothing below adds or takes a cell: the list is read in place.
    const eng::RefVector<BallNodeCells>& own = m_cells;

    for (const BallNodeCells* cell : own) {
        const eng::Point2 p = cell->getPosition();
        const auto r = static_cast<float>(cell->getRadius());
        const auto M = static_cast<float>(cell->getMass());

        for (const PlayerNodeCells* other : cell->getNearPlayers()) {
            // Unless a game is being played, the user's cells neither repel nor attract.
            if (other == user && !playing) continue;
            for (const BallNodeCells* o : other->getCells()) {  // NOLINT(clang-analyzer-core.CallAndMessage)
                const eng::Point2 po = o->getPosition();
                const auto ro = static_cast<float>(o->getRadius());
                const auto Mo = static_cast<float>(o->getMass());
                // Now and then a small neighbour goes unnoticed.
                if (eng::randomReal(0.0, 1.0) < kOverlookChance && Mo < kOverlookMass) continue;
                // The gap runs from edge to edge and is negative for overlapping cells. The floor
                // of 10 keeps the division below finite and caps the weight at 25; a gap of 50
                // weighs 1, one of 100 weighs 0.25.
                float gap = p.distance(po) - r - ro;
                if (gap < kMinGap) gap = kMinGap;
                const double scaled = static_cast<double>(gap) / kWeightGap;
                const auto weight = static_cast<float>(1.0 / (scaled * scaled));

                float factor = 0.0f;
                // Tested before the masses, so a shielded user repels even a cell that could eat
                // it.
                if (other == user && shielded) {
                    factor = kThreatFactor;
                } else if (Mo > M) {
                    // Cells of similar mass leave the factor at 0: for a mass of 100, a neighbour
                    // is a threat above 117.6 and prey below about 85.
                    if (Mo > M * kDangerRatio) factor = kThreatFactor;
                } else if (M > Mo * kDangerRatio) {
                    factor = kPreyFactor;
                    const auto q =
                        static_cast<float>(1.0 / (static_cast<double>(M) / static_cast<double>(Mo) * 0.5));
                    // Each half must still outweigh the prey clearly. With 100 against 40 the
                    // halves of 50 beat 47.04, and the score q is 0.8; heavier prey scores higher,
                    // but this test keeps q below about 0.85.
                    const bool halfStillWins =
                        static_cast<double>(M) * 0.5 > static_cast<double>(Mo) * kSplitRatio;
                    if (halfStillWins && gap < kSplitReach && q > best) {
                        best = q;
                        prey = o;
                        splitter = cell;
                    }
                }
                // At a gap of 50, prey pulls with 100 and a threat pushes with 1000, so flight
                // outweighs a meal at the same distance.
                steer += (po - p).normalized() * (weight * factor * kPull);
            }
        }

        // Every extra cell makes another split less worth it.
        best = static_cast<float>(static_cast<double>(best) -
                                  static_cast<double>(own.size() - 1) * kSplitPenaltyPerCell);
        const double chance = eng::randomReal(0.0, 1.0);
        // The score serves as a probability. The cooldown set below is at least 30, so it also
        // stops the remaining cells of this pass from asking for a second split.
        if (prey && splitter && static_cast<float>(chance) < best && m_splitCooldown <= 0) {
            // Replaces the sum so far, so that the player heads for the prey; diamonds and borders
            // still add to it afterwards.
            steer = (prey->getPosition() - splitter->getPosition()).normalized() * kPull;
            m_splitPending = true;
            // About one split in five is followed by the short wait, the others by the long one.
            m_splitCooldown = eng::randomReal(0.0, 1.0) > kQuickCooldownChance ? eng::randomInt(30, 90)
                                                                               : eng::randomInt(300, 450);
        }

        eng::Point2 toDiamond;
        for (const BallNodeCells* b : own) {
            const auto& diamonds = b->getNearDiamonds();
            if (diamonds.empty()) continue;
            const DiamondNode* nearest = diamonds.front();
            float nearestDistance = nearest->getPosition().distance(b->getPosition());
            for (const DiamondNode* diamond : diamonds) {
                const float distance = diamond->getPosition().distance(b->getPosition());
                if (distance < nearestDistance) {
                    nearest = diamond;
                    nearestDistance = distance;
                }
            }
            toDiamond = nearest->getPosition() - b->getPosition();
        }
        steer += toDiamond * kDiamondPull;

        float m = steer.length();
        // The border pushes scale with this length, so the minimum lets even a cell that nothing
        // else moves turn away from an edge.
        if (!(m > kMinSteer)) m = kMinSteer;
        const auto jitter = [m] {
            return eng::randomReal(-0.1 * static_cast<double>(m), 0.1 * static_cast<double>(m));
        };
        const double x = static_cast<double>(p.x);
        const double y = static_cast<double>(p.y);
        if (cell->isNearLeftBorder()) {
            // Grows from 0 at the margin to 1 at the border: 75 units from the left edge gives
            // 0.75. The other borders use the same ramp with their own margins.
            const auto f = static_cast<float>((kSideMargin - x) / kSideMargin);
            const double j = jitter();
            steer += eng::Point2{m * f, static_cast<float>(j * static_cast<double>(f))};
            if (steer.x < kWeakSteer) steer.y *= 3.0f;
        }
        if (cell->isNearRightBorder()) {
            const auto f = static_cast<float>(
                (kSideMargin - (static_cast<double>(CellsMath::kWorldWidth) - x)) / kSideMargin);
            const double j = jitter();
            steer += eng::Point2{-m * f, static_cast<float>(j * static_cast<double>(f))};
            if (steer.x < kWeakSteer) steer.y *= 3.0f;
        }
        if (cell->isNearTopBorder()) {
            const auto f = static_cast<float>(
                (kEndMargin - (static_cast<double>(CellsMath::kWorldHeight) - y)) / kEndMargin);
            const double j = jitter();
            steer += eng::Point2{static_cast<float>(j * static_cast<double>(f)), -m * f};
            if (steer.y < kWeakSteer) steer.x *= 3.0f;
        }
        if (cell->isNearBottomBorder()) {
            const auto f = static_cast<float>((kEndMargin - y) / kEndMargin);
            const double j = jitter();
            steer += eng::Point2{static_cast<float>(j * static_cast<double>(f)), m * f};
            if (steer.y < kWeakSteer) steer.x *= 3.0f;
        }
    }

    // Nothing pulled or pushed, so the player wanders on instead of stopping.
    if (steer.x == 0.0f && steer.y == 0.0f) {
        const eng::Point2 target = getTargetPoint();
        // A zero target has no direction to turn, so a random one is drawn first.
        if (target.x == 0.0f && target.y == 0.0f) {
            const float a = eng::randomReal(-1.0f, 1.0f);
            const float b = eng::randomReal(-1.0f, 1.0f);
            steer = eng::Point2{a, b}.normalized() * kWanderLength;
        } else {
            const auto angle =
                static_cast<float>(eng::randomReal(-kWanderDegrees, kWanderDegrees) * kPi / 180.0);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // Turns the old target by up to 20 degrees either way and keeps its length: (100, 0)
            // turned by 20 degrees becomes about (94, 34).
            steer = {target.x * c - target.y * s, target.x * s + target.y * c};
        }
    }
    setTargetPoint(steer);
}
