/*
 * Dresses the user's player in the active skin and finds it a start away from the computer
 * players. Skin and colour are read again on each reset, so a new choice shows from then on.
 * Placement lets the base class draw a position, then tests it against the computer players'
 * cells.
 */
#include "cells/LocalPlayerNodeCells.h"

#include "catalogue/GameData.h"
#include "cells/BallNodeCells.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameNodeCells.h"

namespace {
constexpr int kPlacementRedraws = 100;
constexpr double kPlacementClearance = 200.0;
}  // namespace

LocalPlayerNodeCells* LocalPlayerNodeCells::createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    return eng::createAutoreleased<LocalPlayerNodeCells>(parent, layer);
}

bool LocalPlayerNodeCells::initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    // Name, skin and colours are in place before the base class builds the first cell.
    setName("You");
    loadSkinAndColors();
    return PlayerNodeCells::initWithNodeGameLayer(parent, layer);
}

void LocalPlayerNodeCells::loadSkinAndColors() {
    GameData* data = GameData::getInstance();
    // The skin goes first because setRandomColor picks from the palette of the current skin.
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

void LocalPlayerNodeCells::reset() {
    loadSkinAndColors();
    if (m_cells.empty()) return;
    // A copy, so cells may leave the player's list while the loop removes them.
    const std::vector<BallNodeCells*> cells = m_cells.snapshot();
    BallNodeCells* first = cells.front();
    first->reset();
    first->adjustSize(true);
    for (std::size_t i = 1; i < cells.size(); ++i) cells[i]->remove();
}

void LocalPlayerNodeCells::setRandomPosition(int /*attempt*/) {
    PlayerNodeCells::setRandomPosition(0);
    const GameNodeCells* world = getGameNode();
    if (!world) return;
    const auto crowded = [&] {
        const eng::Point2 here = getPosition();
        for (const EnemyPlayerNodeCells* enemy : world->getEnemies()) {
            for (const BallNodeCells* cell : enemy->getCells()) {
                if (static_cast<double>(here.distance(cell->getPosition())) < cell->getRadius() + kPlacementClearance) {
                    return true;
                }
            }
        }
        return false;
    };
    // A computer player's cell of radius 50 needs 250 units from its centre. If the redraws run
    // out, the last position stands even when crowded.
    for (int draw = 0; draw < kPlacementRedraws && crowded(); ++draw) PlayerNodeCells::setRandomPosition(0);
}
