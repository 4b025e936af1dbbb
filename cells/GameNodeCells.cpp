#include "cells/GameNodeCells.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "catalogue/GameData.h"
#include "cells/BallNodeCells.h"
#include "cells/BumperNodeCells.h"
#include "cells/CellsMath.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameLayerCells.h"
#include "cells/HudNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "cells/PinNodeCells.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/SharedRandom.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "framework/GameLayerBase.h"
#include "frontend/HomeGui.h"

namespace {

constexpr int kDiamondCapacity = 4;
constexpr int kStartingDiamonds = 4;
constexpr float kNearPlayerReach = 750.0f;
constexpr float kNearDiamondReach = 500.0f;
constexpr float kPinReachFrames = 500.0f;
constexpr float kCullMargin = 500.0f;
constexpr float kBumperReach = 25.0f;
constexpr float kBumpKick = 10.0f;
constexpr float kBounceHearing = 0.2f;
constexpr float kBounceVolume = 0.4f;
// Cells cross a few grid cells at most per search; pellets are looked up
// within about 500 units.
constexpr float kCellGridSize = 250.0f;
constexpr float kPinGridSize = 125.0f;
// Cells gather where a crowd fights: room for this many in every grid cell
// up front, so that the frames do not grow the lists one new high at a time.
constexpr std::size_t kCellGridRoom = 32;
// Pellets fall anywhere, about one to a grid cell: room for the few that a
// cell gathers by chance.
constexpr std::size_t kPinGridRoom = 8;
// Cells leave and come every frame in a crowd: the storage of this many
// cells' neighbour lists is kept for those to come.
constexpr std::size_t kSpareNearStorage = 256;
// Cells larger than this are looked at apart from the grid by every search.
constexpr double kBigCellRadius = 250.0;
// New pellets join every cell's list between its searches.
constexpr std::size_t kNearPinHeadroom = 32;

}  // namespace

GameNodeCells* GameNodeCells::createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    return eng::createAutoreleased<GameNodeCells>(parent, layer);
}

GameNodeCells::GameNodeCells() {
    m_worldWidth = CellsMath::kWorldWidth;
    m_worldHeight = CellsMath::kWorldHeight;
    m_snakeMode = false;
    m_maxEnemies = kMaxEnemies;
    m_diamondScale = kDiamondScale;
}

GameNodeCells::~GameNodeCells() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // The grids point at cells and pellets that the removals below free.
    m_cellGrid.clear();
    m_pinGrid.clear();
    m_bigCells.clear();
    // Pellets hold themselves until removed, and the cells' near lists retain
    // other players, whose cells name them back. A world may go after its
    // layer is already gone: nothing here may reach a cell operation that asks
    // the layer for the world.
    GameNodeCells::removePins();
    forgetAllNeighbours();
}

void GameNodeCells::forgetAllNeighbours() {
    // Only the near lists are emptied; the players and their cells stay. The local player can be
    // missing here when init failed before creating it.
    for (const EnemyPlayerNodeCells* enemy : m_enemies) {
        for (BallNodeCells* cell : enemy->getCells()) cell->clearNearObjects();
    }
    if (m_localPlayer) {
        for (BallNodeCells* cell : m_localPlayer->getCells()) cell->clearNearObjects();
    }
}

// The speed of a cell of mass 10, computed on the first call and then kept. Reaches that grow with
// speed are divided by it, so a cell moving at exactly this speed gets the plain constant.
float GameNodeCells::referenceSpeed() {
    static const float speed = CellsMath::speedForMassDirection(10.0, {1.0f, 0.0f}).length();
    return speed;
}

bool GameNodeCells::initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    m_layer = layer;
    m_gameLayer = layer;
    if (layer) setGameOverHandler([layer] { layer->gameIsOver(); });
    // Cells and pellets reach the world through the layer from their creation on.
    if (layer) layer->setGameNode(this);
    m_worldDiagonal = eng::Point2{m_worldWidth, m_worldHeight}.length();
    m_cellGrid.configure(m_worldWidth, m_worldHeight, kCellGridSize);
    m_cellGrid.reserveEachCell(kCellGridRoom);
    m_pinGrid.configure(m_worldWidth, m_worldHeight, kPinGridSize);
    m_pinGrid.reserveEachCell(kPinGridRoom);
    m_spareNearStorage.resize(kSpareNearStorage);

    initGrid();

    m_pinRimBatch = eng::SpriteBatchNode::create("tp_cells.png", 29);
    m_pinBodyBatch = eng::SpriteBatchNode::create("tp_cells.png", 29);
    for (eng::SpriteBatchNode* batch : {m_pinRimBatch.get(), m_pinBodyBatch.get()}) {
        if (!batch) continue;
        batch->setPosition(0.0f, 0.0f);
        addChild(batch, 0, kBatchTag);
    }

    m_diamondSystem = DiamondSystem::createWithLimits(kDiamondCapacity, 600.0f, 900.0f, 2400.0f, 3600.0f);
    if (m_diamondSystem) {
        m_diamondSystem->setPosition(0.0f, 0.0f);
        m_diamondSystem->addMultipleDiamondsRandomly(kStartingDiamonds, kDiamondScale);
        addChild(m_diamondSystem.get());
    }

    m_bumpersNode = eng::Node::create();
    addChild(m_bumpersNode.get());
    m_playersNode = eng::Node::create();
    addChild(m_playersNode.get());

    m_localPlayer = LocalPlayerNodeCells::createWithNodeGameLayer(m_playersNode.get(), layer);
    if (!m_localPlayer) return false;
    m_localPlayer->setPassOrder(~0ULL);
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    m_localPlayer->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    m_localPlayer->hide();

    m_splitTutorialPending = !eng::UserDefault::getInstance()->getBoolForKey("splitTutorialShown", false);

    if (parent) parent->addChild(this);
    setScale(kInitialScale);

    observeWorldSkinChanges();
    return true;
}

// ---- frame step -----------------------------------------------------------------

void GameNodeCells::beginFrameStep() {
    if (m_cellGridStale) resyncCellGrid();
}

void GameNodeCells::stepUserPlayer(float dt) { m_localPlayer->update(dt); }

void GameNodeCells::stepComputerPlayers(float dt) {
    // The list as it was (a step may end a player), in storage kept from
    // frame to frame and taken, so that a nested step would get its own.
    std::vector<EnemyPlayerNodeCells*> enemies = std::move(m_enemiesToStep);
    enemies.assign(m_enemies.begin(), m_enemies.end());
    for (EnemyPlayerNodeCells* enemy : enemies) enemy->update(dt);
    m_enemiesToStep = std::move(enemies);
}

void GameNodeCells::resyncCellGrid() {
    double maxRadius = 0.0;
    for (BallNodeCells* cell : m_bigCells) cell->setBigListed(false);
    m_bigCells.clear();
    const auto resync = [&](const PlayerNodeCells* player) {
        for (BallNodeCells* cell : player->getCells()) {
            m_cellGrid.move(cell, cell->getPosition());
            maxRadius = std::max(maxRadius, cell->getRadius());
            if (cell->getRadius() > kBigCellRadius && cell->gridSlot().inGrid()) listBigCell(cell);
        }
    };
    for (const EnemyPlayerNodeCells* enemy : m_enemies) resync(enemy);
    if (m_localPlayer) resync(m_localPlayer.get());
    m_maxCellRadius = maxRadius;
    m_cellGridStale = false;
}

// ---- camera ---------------------------------------------------------------------

void GameNodeCells::updateScale() {
    // Without a player to follow the camera holds still.
    if (m_staticCamera || !m_observedPlayer) return;
    m_targetScale = CellsMath::zoomTarget(m_observedPlayer->getMaxDistanceBetweenCenter());
    setScale(CellsMath::zoomStep(getScale(), m_targetScale));
}

// Null is allowed and makes the camera hold still.
void GameNodeCells::updatePlayerToObserve(PlayerNodeCells* player) { m_observedPlayer = player; }

void GameNodeCells::updatePlayerToObserve() {
    std::vector<PlayerNodeCells*> players = takingPart();
    std::stable_sort(players.begin(), players.end(), [](const PlayerNodeCells* a, const PlayerNodeCells* b) {
        return HudNodeCells::compareScores(a, b);
    });
    if (!players.empty()) m_observedPlayer = players.front();
}

// ---- population -----------------------------------------------------------------

void GameNodeCells::spawnEnemy(int extraMass) {
    EnemyPlayerNodeCells* enemy = EnemyPlayerNodeCells::createWithNodeGameLayer(m_playersNode.get(), m_layer);
    if (!enemy) return;
    enemy->setPassOrder(m_nextPassOrder++);
    enemy->setRandomPosition(0);
    if (!enemy->getCells().empty()) enemy->getCells().front()->addMass(static_cast<double>(extraMass), false);
    m_enemies.pushBack(enemy);
    m_enemyNames.add(enemy->getName());
}

void GameNodeCells::removeEnemies() {
    GameWorld::removeEnemies();
    m_enemyNames.clear();
}

const std::unordered_set<std::string>& GameNodeCells::currentNamesInUse(const GameLayerBase* layer) {
    const HomeGui* home = layer ? layer->getHomeGui() : nullptr;
    const std::string nickname = home ? home->getNickname() : std::string();
    return m_enemyNames.with(m_localPlayer ? &m_localPlayer->getName() : nullptr, home ? &nickname : nullptr);
}

const std::shared_ptr<const Json::Value>& GameNodeCells::skinRecord(const std::string& key) {
    auto at = m_skinRecords.find(key);
    if (at == m_skinRecords.end()) {
        at = m_skinRecords
                 .emplace(key, std::make_shared<const Json::Value>(
                                   GameData::getInstance()->getSkinData(key, false)))
                 .first;
    }
    return at->second;
}

void GameNodeCells::playerRenamed(const PlayerNodeCells* player, const std::string& from,
                                  const std::string& to) {
    if (player == m_localPlayer.get()) return;
    if (std::find(m_enemies.begin(), m_enemies.end(), player) == m_enemies.end()) return;
    m_enemyNames.rename(from, to);
}

void GameNodeCells::spawnStartingEnemies(int total) {
    // With a total of 30 and 4 heavy players drawn, 4 start with 1000 to 2000 extra mass and 26
    // with up to 600. The heavy ones are spawned even when total is smaller than their number.
    const int heavy = eng::randomInt(3, 5);
    for (int i = 0; i < heavy; ++i) spawnEnemy(eng::randomInt(1000, 2000));
    for (int i = heavy; i < total; ++i) spawnEnemy(eng::randomInt(0, 600));
}

void GameNodeCells::spawnPins(int count, bool tellCells) {
    // Storage kept from call to call, taken so that a nested call would get
    // its own.
    eng::RefVector<PinNodeCells> fresh = std::move(m_freshPinsSpare);
    fresh.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        ++m_pinSerial;
        const double u = eng::randomReal(0.0, 1.0);
        const double v = eng::randomReal(0.0, 1.0);
        const eng::Point2 position{static_cast<float>(u * static_cast<double>(m_worldWidth)),
                                   static_cast<float>(v * static_cast<double>(m_worldHeight))};
        PinNodeCells* pin = nullptr;
        if (const eng::RefPtr<PinNodeCells> spare = m_sparePins.take()) {
            // Made again as a new one would be, the same draws in the same order.
            spare->reuse(m_layer, position);
            fresh.pushBack(spare.get());
            pin = spare.get();
        } else {
            pin = PinNodeCells::createWithNodeGameLayer(m_pinBodyBatch.get(), m_layer, position);
            if (!pin) continue;
            fresh.pushBack(pin);
        }
        pin->setInWorld(true);
        m_pinGrid.insert(pin, position);
    }
    for (PinNodeCells* pin : fresh) m_pins.pushBack(pin);
    if (tellCells && !fresh.empty()) {
        for (EnemyPlayerNodeCells* enemy : m_enemies) {
            for (BallNodeCells* cell : enemy->getCells()) cell->addNearPins(fresh);
        }
        for (BallNodeCells* cell : m_localPlayer->getCells()) cell->addNearPins(fresh);
    }
    fresh.clearKeepingStorage();
    m_freshPinsSpare = std::move(fresh);
}

void GameNodeCells::spawnBumpers(int count, bool tellCells) {
    for (int i = 0; i < count; ++i) {
        // Each number is drawn in its own statement, so x gets the first and y the second; as
        // arguments of one call their order would be unspecified.
        const double u = eng::randomReal(0.0, 1.0);
        const double v = eng::randomReal(0.0, 1.0);
        BumperNodeCells* bumper = BumperNodeCells::createWithNodeGameLayer(m_bumpersNode.get(), m_layer);
        if (!bumper) continue;
        bumper->setPosition(static_cast<float>(u * static_cast<double>(m_worldWidth)),
                            static_cast<float>(v * static_cast<double>(m_worldHeight)));
        bumper->setInWorld(true);
        m_bumpers.pushBack(bumper);
    }
    if (count <= 0 || !tellCells) return;
    for (EnemyPlayerNodeCells* enemy : m_enemies) {
        // Every cell gets the complete list of bumpers, not just those nearby;
        // checkBumperCollisions tests the distance.
        for (BallNodeCells* cell : enemy->getCells()) cell->setNearBumpers(m_bumpers);
    }
    for (BallNodeCells* cell : m_localPlayer->getCells()) cell->setNearBumpers(m_bumpers);
}

void GameNodeCells::removePins() {
    for (PinNodeCells* pin : m_pins) {
        // The grid entry goes before remove, so the grid never points at a freed pellet. Near
        // lists that still name the pellet see the cleared flag and skip it.
        m_pinGrid.erase(pin);
        pin->setInWorld(false);
        pin->remove();
    }
    m_pins.clear();
}

void GameNodeCells::removeBumpers() {
    for (BumperNodeCells* bumper : m_bumpers) {
        bumper->setInWorld(false);
        bumper->remove();
    }
    m_bumpers.clear();
}

// ---- grid bookkeeping -------------------------------------------------------------

bool GameNodeCells::keepNearStorage(BallNodeCells* cell) {
    if (m_spareNearCount == m_spareNearStorage.size()) return false;
    cell->clearNearObjectsInto(m_spareNearStorage[m_spareNearCount++]);
    return true;
}

void GameNodeCells::cellAdded(BallNodeCells* cell) {
    if (!cell->hasNearStorage() && m_spareNearCount > 0)
        cell->takeNearStorage(m_spareNearStorage[--m_spareNearCount]);
    m_cellGrid.insert(cell, cell->getPosition());
    noteCellRadius(cell);
}

void GameNodeCells::noteCellRadius(BallNodeCells* cell) {
    const double radius = cell->getRadius();
    if (radius > m_maxCellRadius) m_maxCellRadius = radius;
    // Only cells in the grid: one not yet added is noted again when it is.
    if (radius > kBigCellRadius && cell->gridSlot().inGrid()) listBigCell(cell);
}

void GameNodeCells::listBigCell(BallNodeCells* cell) {
    if (cell->isBigListed()) return;
    cell->setBigListed(true);
    m_bigCells.push_back(cell);
}

void GameNodeCells::cellMoved(BallNodeCells* cell) { m_cellGrid.move(cell, cell->getPosition()); }

void GameNodeCells::cellRemoved(BallNodeCells* cell) {
    m_cellGrid.erase(cell);
    if (!cell->isBigListed()) return;
    cell->setBigListed(false);
    m_bigCells.erase(std::find(m_bigCells.begin(), m_bigCells.end(), cell));
}

// ---- neighbourhoods ---------------------------------------------------------------

const std::vector<DiamondNode*>& GameNodeCells::currentDiamonds() {
    if (!m_diamondSystem) {
        m_diamondScratch.clear();
        return m_diamondScratch;
    }
    // Diamonds come and go through their system, which counts each change;
    // the number of its children guards against any other.
    const unsigned long long changes = m_diamondSystem->getChangeCount();
    const std::size_t children = m_diamondSystem->getChildrenCount();
    if (!m_diamondsKnown || changes != m_diamondChanges || children != m_diamondChildren) {
        m_diamondSystem->collectDiamonds(m_diamondScratch);
        m_diamondsKnown = true;
        m_diamondChanges = changes;
        m_diamondChildren = children;
    }
    return m_diamondScratch;
}

void GameNodeCells::collectMarkedCells(unsigned long long mark, std::size_t marked) {
    if (marked == 0) return;
    const auto take = [&](PlayerNodeCells* owner) {
        if (owner->getNearMark() != mark) return false;
        for (const BallNodeCells* cell : owner->getCells()) {
            if (cell->getNearMark() != mark) continue;
            m_nearCellScratch.push_back({owner->getPassOrder(), cell->getSequence(), owner});
        }
        return m_nearCellScratch.size() == marked;
    };
    bool all = false;
    for (EnemyPlayerNodeCells* enemy : m_enemies) {
        if ((all = take(enemy))) break;
    }
    if (!all && m_localPlayer) all = take(m_localPlayer.get());
    const auto inPassOrder = [](const NearCell& a, const NearCell& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    if (all && std::is_sorted(m_nearCellScratch.begin(), m_nearCellScratch.end(), inPassOrder)) return;
    // Players out of pass order, or a marked cell whose player is not in the
    // world's lists: every marked cell, sorted.
    m_nearCellScratch.clear();
    m_cellGrid.forEachInBox(-1.0f, -1.0f, m_worldWidth + 1.0f, m_worldHeight + 1.0f, [&](const auto& entry) {
        const BallNodeCells* cell = entry.item;
        if (cell->getNearMark() != mark) return;
        PlayerNodeCells* owner = cell->getPlayer();
        m_nearCellScratch.push_back({owner->getPassOrder(), cell->getSequence(), owner});
    });
    std::sort(m_nearCellScratch.begin(), m_nearCellScratch.end(), inPassOrder);
}

void GameNodeCells::updateNearObjectsForPlayer(PlayerNodeCells* player) {
    if (!player) return;
    // A search between frames (the start of a game) comes after the physics
    // step moved cells.
    if (m_cellGridStale) resyncCellGrid();
    ++m_counters.searches;
    const float ref = referenceSpeed();
    const std::vector<DiamondNode*>& diamonds = currentDiamonds();
    const eng::Node* user = m_localPlayer.get();
    const bool userTakesPart = isPlaying();

    for (BallNodeCells* cell : player->getCells()) {
        const eng::Point2 c = cell->getPosition();
        const auto radius = static_cast<float>(cell->getRadius());

        // Players with a cell within reach, listed once per such cell, in pass
        // order and each player's cell order: the order a full scan gives.
        m_nearCellScratch.clear();
        // The grid holds every cell, the big ones are looked at apart: the
        // box reaches the smaller ones.
        const float box =
            radius + kNearPlayerReach + static_cast<float>(std::min(m_maxCellRadius, kBigCellRadius));
        // The cells within reach are marked, then found again by a walk in
        // pass order, which spares sorting them.
        const unsigned long long mark = ++m_nearMark;
        std::size_t marked = 0;
        const auto consider = [&](BallNodeCells* other) {
            ++m_counters.candidates;
            PlayerNodeCells* owner = other->getPlayer();
            if (!owner || owner == player || (owner == user && !userTakesPart)) return;
            if (other->getNearMark() == mark) return;
            if (other->getPosition().distance(c) <
                static_cast<float>(other->getRadius()) + radius + kNearPlayerReach) {
                other->setNearMark(mark);
                owner->setNearMark(mark);
                ++marked;
            }
        };
        m_cellGrid.forEachInBox(c.x - box, c.y - box, c.x + box, c.y + box,
                                [&](const auto& entry) { consider(entry.item); });
        for (BallNodeCells* big : m_bigCells) consider(big);
        collectMarkedCells(mark, marked);
        // The lists' storage goes round the cells: each is given room for the
        // longest list yet, so that none has to grow again.
        eng::RefVector<PlayerNodeCells>& nearPlayers = m_nearPlayersScratch;
        // A new high doubles the room, so that the storages grow a few
        // times only as a crowd gathers.
        if (m_nearCellScratch.size() > m_nearPlayersHigh)
            m_nearPlayersHigh = std::max(m_nearCellScratch.size(), 2 * m_nearPlayersHigh);
        nearPlayers.reserve(m_nearPlayersHigh);
        for (const NearCell& near : m_nearCellScratch) nearPlayers.pushBack(near.player);

        // Pellets within what the cell can cover in 500 frames at its speed.
        const float reach = cell->getSpeed().length() * kPinReachFrames / ref + radius;
        const float reachSquared = reach * reach;
        m_nearPinScratch.clear();
        m_pinGrid.forEachInBox(c.x - reach, c.y - reach, c.x + reach, c.y + reach, [&](const auto& entry) {
            ++m_counters.candidates;
            if (entry.item->getPosition().distanceSquared(c) < reachSquared)
                m_nearPinScratch.push_back(entry.item);
        });
        std::sort(
            m_nearPinScratch.begin(), m_nearPinScratch.end(),
            [](const PinNodeCells* a, const PinNodeCells* b) { return a->getSerial() < b->getSerial(); });
        // Room for the pellets that new ones add before the next search.
        cell->reserveNearPins(m_nearPinScratch.size() + kNearPinHeadroom);
        for (PinNodeCells* pin : m_nearPinScratch) cell->addNearPin(pin);

        eng::RefVector<DiamondNode>& nearDiamonds = m_nearDiamondsScratch;
        // Collected diamonds fly on beside their replacements: room for
        // twice as many, so that the storages going round grow once.
        if (diamonds.size() > nearDiamonds.capacity()) nearDiamonds.reserve(2 * diamonds.size());
        for (DiamondNode* diamond : diamonds) {
            if (diamond->getPosition().distance(c) < kNearDiamondReach) nearDiamonds.pushBack(diamond);
        }
        m_counters.nearEntries += nearPlayers.size() + m_nearPinScratch.size() + nearDiamonds.size();
        // The new lists go in and the old ones, released after, leave their
        // storage to the next cell.
        cell->swapNearPlayers(nearPlayers);
        nearPlayers.clearKeepingStorage();
        cell->setNearBumpers(m_bumpers);
        cell->swapNearDiamonds(nearDiamonds);
        nearDiamonds.clearKeepingStorage();
    }
}

void GameNodeCells::updatePinsVisibility() {
    const float ref = referenceSpeed();
    const float margin =
        m_observedPlayer ? m_observedPlayer->getMaxSpeed().length() / ref * kCullMargin : 0.0f;
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Point2 at = getPosition();
    const float scale = getScale();
    const float left = -at.x / scale - margin;
    const float right = (visible.width - at.x) / scale + margin;
    const float bottom = -at.y / scale - margin;
    const float top = (visible.height - at.y) / scale + margin;
    const auto inside = [&](eng::Point2 p) {
        return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
    };

    for (PinNodeCells* pin : m_pins) pin->setSpritesVisible(inside(pin->getPosition()));
    for (DiamondNode* diamond : currentDiamonds()) diamond->setVisible(inside(diamond->getPosition()));
    for (EnemyPlayerNodeCells* enemy : m_enemies) {
        const bool several = enemy->getCells().size() >= 2;
        for (BallNodeCells* cell : enemy->getCells()) {
            const eng::Point2 p = cell->getPosition();
            const auto r = static_cast<float>(cell->getRadius());
            const bool hidden = left - kCullMargin > p.x + r || p.x - r > right + kCullMargin ||
                                bottom - kCullMargin > p.y + r || p.y - r > top + kCullMargin;
            cell->setVisible(!hidden);
            if (!hidden && several) cell->enablePhysicsBodyIfPossible();
        }
    }
}

// ---- collisions -------------------------------------------------------------------

BallNodeCells* GameNodeCells::checkBallCollision(BallNodeCells* eater, BallNodeCells* eaten) {
    eater->addMass(eaten->getMass(), false);
    // The score grows by the size reached, not by the size eaten.
    if (eater->getPlayer() == m_localPlayer.get())
        userAte("eat.wav", static_cast<long long>(eater->getMass()), false);
    return eaten;
}

std::vector<PlayerNodeCells*> GameNodeCells::takePassOrder() {
    // The same members as `takingPart()`, in storage kept from pass to pass.
    std::vector<PlayerNodeCells*> players = std::move(m_passOrderSpare);
    players.assign(m_enemies.begin(), m_enemies.end());
    if (m_localPlayer && isPlaying()) players.push_back(m_localPlayer.get());
    return players;
}

void GameNodeCells::checkCollisions() {
    // Storage kept from pass to pass, taken so that a nested pass would get
    // its own.
    std::vector<PlayerNodeCells*> players = takePassOrder();
    LocalPlayerNodeCells* user = m_localPlayer.get();
    eng::RefVector<BallNodeCells> eatenCells = std::move(m_eatenCellsSpare);
    // Who ate each of `eatenCells`, kept: an eater may leave the world
    // later in the pass, before its victim is told.
    eng::RefVector<PlayerNodeCells> eaters = std::move(m_eatersSpare);
    eng::RefVector<PinNodeCells> eatenPins = std::move(m_eatenPinsSpare);
    const auto eat = [&eatenCells, &eaters](BallNodeCells* cell, const BallNodeCells* eater) {
        cell->setEaten(true);
        eatenCells.pushBack(cell);
        eaters.pushBack(eater->getPlayer());
    };

    // Nothing in the pass starts or ends a game before the eaten leave.
    const bool userTakesPart = isPlaying();
    for (PlayerNodeCells* player : players) {
        // Eaten cells leave after the pass: the lists hold still through it.
        for (BallNodeCells* cell : player->getCells()) {
            const auto r = static_cast<float>(cell->getRadius());
            const eng::Point2 p = cell->getPosition();
            const double U = cell->getMass();
            // Nothing in this pass changes a near list, and the players it
            // names stay in the world until the pass ends.
            const eng::RefVector<PlayerNodeCells>& near = cell->getNearPlayers();
            const std::size_t n = near.size();
            for (std::size_t k = 0; k <= n; ++k) {
                PlayerNodeCells* other = k < n ? near.at(k) : player;
                // The user's cells take no part while no game runs, even when
                // an old near list still names the user.
                if (!other || (other == user && !userTakesPart)) continue;
                const bool same = other == player;
                for (BallNodeCells* o : other->getCells()) {
                    if (o == cell) continue;
                    const float t = std::max(static_cast<float>(o->getRadius()), r);
                    if (!(o->getPosition().distance(p) < t) || cell->isEaten() || o->isEaten()) continue;
                    const double T = std::trunc(o->getMass());
                    BallNodeCells* eater = U > T ? cell : o;
                    BallNodeCells* eaten = U > T ? o : cell;
                    if (same) {
                        if (eater->canMerge()) {
                            eater->addMass(eaten->getMass(), false);
                            eat(eaten, eater);
                        }
                    } else if (CellsMath::canEatOther(eater->getMass(), eaten->getMass()) &&
                               !(user && eaten->getPlayer() == user && user->isStartProtected())) {
                        eat(checkBallCollision(eater, eaten), eater);
                    }
                }
            }

            const float r2 = r * r;
            for (PinNodeCells* pin : cell->getNearPins()) {
                if (pin->isEaten() || !pin->isInWorld() || !(pin->getPosition().distanceSquared(p) < r2))
                    continue;
                cell->addMass(static_cast<double>(PinNodeCells::getMass()), false);
                pin->setEaten(true);
                eatenPins.pushBack(pin);
                if (player != user) continue;
                userAte("point.wav", PinNodeCells::getMass(),
                        m_splitTutorialPending && cell->getMass() >= CellsMath::kMinSplitMass);
            }
        }
    }

    if (m_diamondSystem) {
        for (PlayerNodeCells* player : players) {
            for (BallNodeCells* cell : player->getCells()) {
                // Each cell looks at the diamonds as they are now, replacements
                // placed for an earlier cell of this pass included; nothing
                // else adds or takes diamonds in the pass.
                const eng::Point2 c = cell->getPosition();
                const auto r = static_cast<float>(cell->getRadius());
                collectTouchedDiamonds(
                    currentDiamonds(),
                    [c, r](eng::Point2 p, float radius) { return p.distance(c) < r + radius; }, c,
                    player == user);
            }
        }
    }

    for (std::size_t i = 0; i < eatenCells.size(); ++i) {
        BallNodeCells* cell = eatenCells.at(i);
        PlayerNodeCells* owner = cell->getPlayer();
        if (!owner) continue;
        if (owner->getCells().size() <= 1) {
            if (owner != user || isPlaying())
                reportEnd<PlayerNodeCells>(owner, eaters.at(i), DeathCause::Kind::Eaten);
            if (owner == user) {
                if (!isPlaying()) continue;
                endUserGame([cell] { cell->reset(); });
            } else if (auto* enemy = dynamic_cast<EnemyPlayerNodeCells*>(owner)) {
                m_enemyNames.remove(enemy->getName());
                enemyLeaves(enemy);
            }
        } else {
            cell->remove();
        }
    }
    for (BallNodeCells* cell : eatenCells) cell->setEaten(false);
    eatenCells.clearKeepingStorage();

    if (!eatenPins.empty()) {
        for (PinNodeCells* pin : eatenPins) {
            m_pinGrid.erase(pin);
            pin->setInWorld(false);
            pin->setEaten(false);
            pin->remove();
            m_sparePins.keep(pin);
        }
        m_pins.eraseIf([](const PinNodeCells* pin) { return !pin->isInWorld(); });
        spawnPins(static_cast<int>(eatenPins.size()), true);
    }

    // Released in the order the lists used to leave scope in, the storage
    // kept for the next pass.
    eatenPins.clearKeepingStorage();
    eaters.clearKeepingStorage();
    m_eatenPinsSpare = std::move(eatenPins);
    m_eatersSpare = std::move(eaters);
    m_eatenCellsSpare = std::move(eatenCells);
    m_passOrderSpare = std::move(players);
}

void GameNodeCells::checkBumperCollisions() {
    const float reachExtra = eng::Director::getInstance()->getContentScaleFactor() * kBumperReach;
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const float scale = getScale();
    const eng::Point2 centre =
        (eng::Point2{visible.width / 2.0f, visible.height / 2.0f} - getPosition()) / scale;
    const float hearing = m_worldDiagonal * kBounceHearing;
    std::vector<BumperNodeCells*> wornOut;

    std::vector<PlayerNodeCells*> players = takePassOrder();
    for (PlayerNodeCells* player : players) {
        for (BallNodeCells* cell : player->getCells()) {
            const eng::Point2 p = cell->getPosition();
            const float reach = static_cast<float>(cell->getRadius()) + reachExtra;
            for (BumperNodeCells* bumper : cell->getNearBumpers()) {
                if (!(bumper->getPosition().distance(p) < reach) || bumper->isWornOut() ||
                    !bumper->isInWorld()) {
                    continue;
                }
                const eng::Point2 away = (p - bumper->getPosition()).normalized();
                const float kick = cell->getBaseSpeed().length() * kBumpKick;
                const eng::Point2 bump = cell->getDirection() + away * kick;
                cell->setBumpVelocity(bump);
                cell->setDirection(bump.normalized(), true);
                bumper->bump();
                if (bumper->addHit()) {
                    bumper->setWornOut(true);
                    wornOut.push_back(bumper);
                }
                const float loudness = 1.0f - p.distance(centre) / hearing;
                if (loudness > 0.0f) playEffect("bounce.wav", loudness * kBounceVolume);
            }
        }
    }
    m_passOrderSpare = std::move(players);
    if (wornOut.empty()) return;
    for (BumperNodeCells* bumper : wornOut) {
        bumper->setInWorld(false);
        bumper->remove();
    }
    m_bumpers.eraseIf([](const BumperNodeCells* bumper) { return !bumper->isInWorld(); });
    spawnBumpers(static_cast<int>(wornOut.size()), true);
}
