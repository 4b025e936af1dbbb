/*
 * Keeps the list of a player's cells and runs them as one: each update now and then renews the
 * near lists, steps the cells and then moves the node to their mean position. Creation takes a
 * physics group from the layer and makes the first cell, and remove() undoes both. Stepping and
 * removing change the cell list as they go, so both walk a copy of it in one shared buffer, which
 * each moves out of its member and puts back afterwards.
 */
#include "cells/PlayerNodeCells.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "cells/BallNodeCells.h"
#include "cells/CellSkin.h"
#include "cells/CellsMath.h"
#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "engine/core/SharedRandom.h"
#include "framework/Utils.h"

namespace {
constexpr int kRefreshMin = 25;
constexpr int kRefreshMax = 50;
constexpr float kBorderShade = 0.1f;
constexpr std::size_t kStepRoom = 4;
}  // namespace

PlayerNodeCells* PlayerNodeCells::createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    return eng::createAutoreleased<PlayerNodeCells>(parent, layer);
}

PlayerNodeCells::~PlayerNodeCells() = default;

bool PlayerNodeCells::initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    m_layer = layer;
    // Taken before the first cell is made, because that cell is handed this player and may ask for
    // its group while it is being built.
    if (layer) m_groupId = layer->takePlayerGroup();
    BallNodeCells* first = BallNodeCells::createWithNodePlayerGameLayer(parent, this, layer);
    if (!first) return false;
    m_cells.pushBack(first);
    // Room for the cells of a few splits, taken at once.
    m_cellsToStep.reserve(kStepRoom);
    if (GameNodeCells* world = getGameNode()) world->cellAdded(first);
    if (parent) parent->addChild(this);
    return true;
}

void PlayerNodeCells::addCell(BallNodeCells* cell) { m_cells.pushBack(cell); }

void PlayerNodeCells::removeCell(BallNodeCells* cell) { m_cells.eraseObject(cell); }

GameNodeCells* PlayerNodeCells::getGameNode() const { return m_layer ? m_layer->getGameNode() : nullptr; }

void PlayerNodeCells::update(float dt) {
    // The countdown starts at 0, so the first update searches at once. After that a random wait of
    // some 25 to 50 updates spreads the searches of many players over different frames.
    if (--m_neighbourhoodCountdown <= 0) {
        m_neighbourhoodCountdown = eng::randomInt(kRefreshMin, kRefreshMax);
        updateNearObjects();
    }
    // A player without cells keeps its last position, and the division below needs a count above
    // zero.
    if (m_cells.empty()) return;
    // A cell's step may split or merge cells: the step walks the list as it
    // was, in storage kept from frame to frame (taken, so that a nested
    // update would get storage of its own).
    std::vector<BallNodeCells*> cells = std::move(m_cellsToStep);
    cells.assign(m_cells.begin(), m_cells.end());
    for (BallNodeCells* cell : cells) cell->update(dt);
    // Puts the buffer back with its capacity, so that the next step need not allocate.
    m_cellsToStep = std::move(cells);
    const float weight = 1.0f / static_cast<float>(m_cells.size());
    eng::Point2 centre;
    // A plain mean in which mass does not count: cells at x 100 and 300 put the node at 200,
    // however heavy either is.
    for (const BallNodeCells* cell : m_cells) centre += cell->getPosition() * weight;
    setPosition(centre);
}

double PlayerNodeCells::getTotalMass() const {
    double total = 0.0;
    for (const BallNodeCells* cell : m_cells) total += cell->getMass();
    return total;
}

double PlayerNodeCells::getMaxDistanceBetweenCenter() const {
    if (m_cells.empty()) return 0.0;
    float spread = static_cast<float>(m_cells.front()->getRadius());
    for (const BallNodeCells* cell : m_cells) {
        // The far edge of a cell counts, not its centre: a cell 30 away with radius 20 reaches 50.
        spread =
            std::max(spread, cell->getOffsetFromPlayer().length() + static_cast<float>(cell->getRadius()));
    }
    return static_cast<double>(spread);
}

eng::Point2 PlayerNodeCells::getMaxSpeed() {
    eng::Point2 speed;
    for (BallNodeCells* cell : m_cells) {
        const eng::Point2 s = cell->getSpeed();
        if (s.x != 0.0f || s.y != 0.0f) speed = s;
    }
    return speed;
}

eng::Point2 PlayerNodeCells::getSpeedForMassDirection(double mass, eng::Point2 direction) {
    return CellsMath::speedForMassDirection(mass, direction);
}

void PlayerNodeCells::split() {
    // Walks a copy, since a split may add cells to the list; halves made here are not split again
    // in the same call.
    for (BallNodeCells* cell : m_cells.snapshot()) cell->split();
}

void PlayerNodeCells::setFillColor(float red, float green, float blue) {
    m_fillColor[0] = red;
    m_fillColor[1] = green;
    m_fillColor[2] = blue;
    m_fillColor[3] = 1.0f;
    // The border is the fill darkened by 0.1 per channel and held at 0: 0.75 gives 0.65, while
    // 0.05 gives 0.
    m_borderColor[0] = std::max(0.0f, red - kBorderShade);
    m_borderColor[1] = std::max(0.0f, green - kBorderShade);
    m_borderColor[2] = std::max(0.0f, blue - kBorderShade);
    m_borderColor[3] = 1.0f;
}

void PlayerNodeCells::setFillColor(eng::RGB8 color) {
    setFillColor(static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
                 static_cast<float>(color.b) / 255.0f);
}

void PlayerNodeCells::setRandomColor() {
    const int count = CellSkin::colorCount(getSkin());
    // A skin without colours of its own would leave no index to draw, so the world's random colour
    // serves instead.
    if (count > 0) {
        const std::array<float, 3> rgb =
            CellSkin::colorChannels(getSkin(), Utils::getRandInRange(0, count - 1));
        // The skin's channels run to 255 and the fill's to 1, so 51 becomes 0.2.
        setFillColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
    } else {
        setFillColor(GameNodeCells::getRandomColor());
    }
}

void PlayerNodeCells::setRandomPosition(int /*attempt*/) {
    // Does nothing unless there is exactly one cell, as a single place cannot be given to several.
    if (m_cells.size() != 1) return;
    const double u = eng::randomReal(0.0, 1.0);
    const double v = eng::randomReal(0.0, 1.0);
    // x runs from 600 to 2400 and y from 900 to 3600; u = v = 0.5 gives (1500, 2250).
    const eng::Point2 position{static_cast<float>(u * 1800.0 + 600.0),
                               static_cast<float>(v * 2700.0 + 900.0)};
    m_cells.front()->moveTo(position);
    // The node moves along at once instead of waiting for the next update to work out the mean.
    setPosition(position);
}

void PlayerNodeCells::setName(const std::string& name) {
    // The world is told before the member changes, while both names are at hand. An unchanged name
    // is not reported, though the labels are still refreshed below.
    if (GameNodeCells* world = getGameNode(); world && name != m_playerName)
        world->playerRenamed(this, m_playerName, name);
    m_playerName = name;
    for (BallNodeCells* cell : m_cells) cell->updateNameLabel();
}

void PlayerNodeCells::updateNearObjects() {
    // The player holds its cells through the releases.
    for (BallNodeCells* cell : m_cells) cell->clearNearObjectsKeepingStorage();
    // The lists are emptied first, so the search starts without entries from the previous one;
    // with no world they stay empty.
    if (GameNodeCells* world = getGameNode()) world->updateNearObjectsForPlayer(this);
}

void PlayerNodeCells::remove() {
    // Each removal takes its cell out of the list: the list as it was, in
    // the storage the step uses (taken, as there).
    std::vector<BallNodeCells*> cells = std::move(m_cellsToStep);
    cells.assign(m_cells.begin(), m_cells.end());
    for (BallNodeCells* cell : cells) cell->remove();
    cells.clear();
    m_cellsToStep = std::move(cells);
    m_cells.clear();
    // With its cells gone the group is free; given back once only.
    if (m_layer && m_groupId != 0) m_layer->releasePlayerGroup(std::exchange(m_groupId, 0));
    // Comes last because the parent may hold the last reference: no member may be touched after
    // it.
    removeFromParent();
}
