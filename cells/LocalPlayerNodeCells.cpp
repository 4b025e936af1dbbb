/*
 * Runs the user's player: its skin, its start protection and the choice of its start position.
 * Each update first counts the protection down, then takes the common player step, then sets the
 * cells' opacity, so the step already sees whether protection still holds. beginStartProtection
 * restarts the countdown, the hold and the pulse together. Placement draws positions through the
 * base class and rates them with StartThreatCells.
 */
#include "cells/LocalPlayerNodeCells.h"

#include <cmath>
#include <cstdint>

#include "catalogue/GameData.h"
#include "cells/BallNodeCells.h"
#include "cells/CellsMath.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameNodeCells.h"
#include "cells/StartThreatCells.h"

namespace {
constexpr int kPlacementRedraws = 100;
constexpr int kPulsePeriod = 40;
constexpr double kPulseLow = 130.0;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

LocalPlayerNodeCells* LocalPlayerNodeCells::createWithNodeGameLayer(eng::Node* parent,
                                                                    GameLayerCells* layer) {
    return eng::createAutoreleased<LocalPlayerNodeCells>(parent, layer);
}

bool LocalPlayerNodeCells::initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    // Name and skin are set before the base class initialises, so they are in place for whatever
    // it builds.
    setName("You");
    loadSkinAndColors();
    return PlayerNodeCells::initWithNodeGameLayer(parent, layer);
}

void LocalPlayerNodeCells::loadSkinAndColors() {
    GameData* data = GameData::getInstance();
    setSkin(data->getActiveSkinData(false));
    if (data->isActiveSkinRandomColor(false)) {
        setRandomColor();
    } else {
        setFillColor(data->getActiveSkinColor(false));
    }
}

void LocalPlayerNodeCells::show() {
    setVisible(true);
    for (BallNodeCells* cell : m_cells) cell->setVisible(true);
}

void LocalPlayerNodeCells::hide() {
    setVisible(false);
    for (BallNodeCells* cell : m_cells) cell->setVisible(false);
}

void LocalPlayerNodeCells::beginStartProtection() {
    m_startProtection = kStartProtectionFrames;
    m_startHold = 0;
    m_pulseFrame = 0;
}

void LocalPlayerNodeCells::update(float dt) {
    if (m_startProtection > 0) {
        --m_startProtection;
        // Ending inside a heavier cell would be a death the protection
        // merely put off.
        if (m_startProtection == 0 && m_startHold < kMaxStartHold && isTouchedByEater()) {
            // Back to 1, so the same test runs next frame. The hold count is cleared only when
            // protection begins, which caps the extension: 600 updates become 720 at most.
            ++m_startHold;
            m_startProtection = 1;
        }
    }
    PlayerNodeCells::update(dt);
    showStartProtection();
}

void LocalPlayerNodeCells::showStartProtection() {
    std::uint8_t opacity = 255;
    if (isStartProtected()) {
        // A cosine over 40 frames: opacity 255 at frame 0, 192 at frame 10, 130 at frame 20, then
        // up again. Once protection is over, the 255 set above restores the cells.
        const double phase = 2.0 * kPi * static_cast<double>(m_pulseFrame++ % kPulsePeriod) / kPulsePeriod;
        opacity = static_cast<std::uint8_t>(kPulseLow + (255.0 - kPulseLow) * (0.5 + 0.5 * std::cos(phase)));
    }
    for (BallNodeCells* cell : m_cells) {
        cell->setCascadeOpacityEnabled(true);
        cell->setOpacity(opacity);
    }
}

bool LocalPlayerNodeCells::isTouchedByEater() const {
    const GameNodeCells* world = getGameNode();
    if (!world) return false;
    for (const BallNodeCells* own : m_cells) {
        for (const EnemyPlayerNodeCells* enemy : world->getEnemies()) {
            for (const BallNodeCells* cell : enemy->getCells()) {
                if (!CellsMath::canEatOther(cell->getMass(), own->getMass())) continue;
                const double reach = cell->getRadius() + own->getRadius();
                // Touching means the centres are closer than the sum of the radii: with radii 30
                // and 50, a distance of 79 counts and 80 does not.
                if (static_cast<double>(own->getPosition().distance(cell->getPosition())) < reach)
                    return true;
            }
        }
    }
    return false;
}

void LocalPlayerNodeCells::reset() {
    loadSkinAndColors();
    if (m_cells.empty()) return;
    // Works on a copy of the list, since removing cells while walking the list itself could upset
    // the loop. The first cell is renewed rather than replaced.
    const std::vector<BallNodeCells*> cells = m_cells.snapshot();
    BallNodeCells* first = cells.front();
    first->reset();
    first->adjustSize(true);
    for (std::size_t i = 1; i < cells.size(); ++i) cells[i]->remove();
}

void LocalPlayerNodeCells::setRandomPosition(int /*attempt*/) {
    PlayerNodeCells::setRandomPosition(0);
    const GameNodeCells* world = getGameNode();
    // The search below moves a single cell along with the player, so a player in several cells
    // keeps the first draw.
    if (!world || m_cells.size() != 1) return;
    // Drawn until a point is out of every threat's reach for long enough;
    // in a crowded middle none may be, and the one farthest from reach wins.
    const double mass = getTotalMass();
    eng::Point2 best = getPosition();
    double bestFrames = StartThreatCells::framesToReach(*world, best, mass);
    // A first point that is already clear costs no redraw; otherwise up to 100 more are tried. If
    // they rate 40, 90 and 60 frames, all short of clear, the 90 is kept.
    for (int draw = 0; draw < kPlacementRedraws && bestFrames < StartThreatCells::kClearFrames; ++draw) {
        PlayerNodeCells::setRandomPosition(0);
        const double frames = StartThreatCells::framesToReach(*world, getPosition(), mass);
        if (frames > bestFrames) {
            best = getPosition();
            bestFrames = frames;
        }
    }
    // Each draw has moved the player, so it now stands at the last point, not necessarily the
    // best. Cell and player go back together to stay in one place.
    if (best != getPosition()) {
        m_cells.front()->moveTo(best);
        setPosition(best);
    }
}
