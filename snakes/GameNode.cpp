/*
 * Runs the snake arena: it owns the snakes, pellets and diamonds, finds what is near each head,
 * settles collisions and hides what is off screen. Two grids, one of body segments and one of
 * pellets, answer the spatial questions; the near lists built from them feed both the computer
 * snakes' decisions and the collision pass. The collision pass collects deaths and eaten pellets
 * first and applies them afterwards, which turns dead snakes into pellets and replaces what was
 * eaten. Pellet sequence numbers, snake world orders and near slots tie the lists, the grids and
 * the scratch tables together and must stay in step.
 */
#include "snakes/GameNode.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/SharedRandom.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "framework/HudNodeBase.h"
#include "host/RemoteParams.h"
#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/HeadBallNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeNameTags.h"
#include "snakes/SnakeSkin.h"

namespace {

constexpr float kReach = 60.0f * SnakeMath::kBaseSpeed;  // a second of travel: 180
constexpr float kNearSegmentReach = 4.0f * kReach;       // 720
constexpr float kNearDiamondReach = 5.0f * kReach;       // 900
// Added to the snake's radius: a head of radius 20 eats pellets whose centre is less than 40 units
// away.
constexpr double kEatReach = 20.0;
// Bodies must overlap by more than this to kill: a head of radius 20 dies on a body of radius 30
// when the centres are closer than 40.
constexpr double kDeathOverlap = 10.0;
constexpr float kSegmentCellSize = 256.0f;
constexpr float kPinCellSize = 256.0f;
constexpr int kBatchCapacity = 29;
// The highest possible order, so the user's segments sort behind those of the computer snakes,
// which are numbered upwards as they arrive.
constexpr unsigned kUserWorldOrder = UINT_MAX;

/// The user's snake weighs this much before the action tutorial is offered.
constexpr double kActionTutorialMass = 15.0;

double squared(double v) { return v * v; }

}  // namespace

GameNode* GameNode::createWithNodeGameLayer(eng::Node* parent, GameLayer* layer) {
    return eng::createAutoreleased<GameNode>(parent, layer);
}

GameNode::GameNode() {
    m_maxEnemies = kMaxEnemies;
    m_diamondScale = kDiamondScale;
}

GameNode::~GameNode() {
    // Pellets and segments hold themselves until removed, and the heads' near
    // lists retain other snakes: removing everything gives all of it back.
    GameNode::removePins();
    // Swapped into a local list first, so that a pellet reporting the end of its flight through
    // `pinFlightEnded` cannot change the list being walked.
    std::vector<PinNode*> flying;
    flying.swap(m_pinsInFlight);
    for (PinNode* pin : flying) pin->doRemove();
    GameNode::removeEnemies();
    if (m_localPlayer) {
        // The grid is detached only after the removal, so it is still set while the segments are
        // taken away.
        m_localPlayer->remove();
        m_localPlayer->setSegmentGrid(nullptr);
    }
    m_segmentGrid.clear();
    m_pinGrid.clear();
}

// A failed build can leave the layer pointing at this world, since it registers itself early; the
// caller has to clear that pointer, as `GameLayer::init` does.
bool GameNode::initWithNodeGameLayer(eng::Node* parent, GameLayer* layer) {
    m_staticCamera = true;
    m_enemySpawnCountdown = 0;
    m_frameCounter = 0;
    m_pinsSpawned = 0;
    m_totalMass = 0.0f;
    m_worldWidth = SnakeMath::kWorldWidth;
    m_worldHeight = SnakeMath::kWorldHeight;
    m_segmentGrid.configure(m_worldWidth, m_worldHeight, kSegmentCellSize);
    m_pinGrid.configure(m_worldWidth, m_worldHeight, kPinCellSize);

    m_layer = layer;
    m_gameLayer = layer;
    if (layer) setGameOverHandler([layer] { layer->gameIsOver(); });
    // Pellets and snakes reach the world through the layer while the world is
    // still being built.
    if (layer) layer->setGameNode(this);
    initGrid();

    m_pinBatch = eng::SpriteBatchNode::create("tp_snakes.png", kBatchCapacity);
    m_pinCoreBatch = eng::SpriteBatchNode::create("tp_snakes.png", kBatchCapacity);
    m_snakesNode = eng::Node::create();
    m_diamondSystem =
        DiamondSystem::createWithLimits(kDiamondCount, SnakeMath::kInnerMinX, SnakeMath::kInnerMinY,
                                        SnakeMath::kInnerMaxX, SnakeMath::kInnerMaxY);
    m_snakeBatch = eng::SpriteBatchNode::create("tp_snakes.png", kBatchCapacity);
    // Tested together before the first use, so everything below may rely on all five nodes.
    if (!m_pinBatch || !m_pinCoreBatch || !m_snakesNode || !m_diamondSystem || !m_snakeBatch) return false;
    m_snakeBatch->setCascadeOpacityEnabled(true);

    addChild(m_pinBatch.get());
    addChild(m_pinCoreBatch.get());
    addChild(m_snakesNode.get());
    addChild(m_diamondSystem.get());
    m_diamondSystem->addMultipleDiamondsRandomly(kDiamondCount, kDiamondScale);
    addChild(m_snakeBatch.get());
    m_nameTags = SnakeNameTags::create();
    addChild(m_nameTags.get());

    m_localPlayer = LocalPlayerNode::createWithNodeGameLayerGraphicsContainer(m_snakesNode.get(), layer,
                                                                              m_snakeBatch.get());
    if (!m_localPlayer) return false;
    m_localPlayer->eng::Node::setName("player");
    // Order, slot and grid are set before the first neighbour search, which reads all three.
    m_localPlayer->setWorldOrder(kUserWorldOrder);
    m_localPlayer->setNearSlot(takeNearSlot());
    m_localPlayer->setSegmentGrid(&m_segmentGrid);
    const eng::Director* director = eng::Director::getInstance();
    const eng::Point2 origin = director->getVisibleOrigin();
    const eng::Size2 visible = director->getVisibleSize();
    m_localPlayer->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    m_localPlayer->hide();

    m_hyperspeedTutorialPending =
        !eng::UserDefault::getInstance()->getBoolForKey("hyperspeedTutorialShown", false);

    // Joins the parent only after everything that can fail, so a failed build is never left among
    // its children.
    if (parent) parent->addChild(this);
    setScale(kInitialScale);

    observeWorldSkinChanges();
    return true;
}

// ---- frame step -------------------------------------------------------------------

void GameNode::stepUserPlayer(float dt) { m_localPlayer->update(dt); }

void GameNode::stepComputerPlayers(float dt) {
    // Runs of snakes whose steps read nothing of one another step side by
    // side, a few at a time; the others step alone, in list order.
    constexpr std::size_t kSideBySide = 4;
    std::vector<PlayerNode*>& run = m_sideBySide;
    std::size_t i = 0;
    while (i < m_enemies.size()) {
        run.clear();
        // A run ends at four snakes or at the first one whose step may read others. With own-only,
        // own-only, other, own-only, the first two step together, the third alone and the fourth
        // starts a new run.
        while (i < m_enemies.size() && run.size() < kSideBySide && m_enemies[i]->isNextStepOwnOnly())
            run.push_back(m_enemies[i++]);
        if (run.size() > 1) {
            PlayerNode::updateSideBySide(run, dt);
        } else if (run.size() == 1) {
            run.front()->update(dt);
        } else {
            // Reached only when the next snake cannot join a run, so each pass of the loop moves i
            // forward by at least one.
            m_enemies[i++]->update(dt);
        }
    }
}

void GameNode::stepPellets(float dt) {
    // The index is compared with the current size on each turn, so an update that changes the list
    // leaves no stale iterator behind.
    for (std::size_t i = 0; i < m_droppedPins.size(); ++i) {
        PinNode* pin = m_droppedPins[i];
        // Pellets hidden by `updatePinsVisibility` are not updated; they pick up again once
        // culling shows them.
        if (pin->getType() == PinNode::kTypeDeadSnake && pin->areSpritesVisible()) pin->update(dt);
    }
}

bool GameNode::mayAddEnemies() const { return !RemoteParams::getInstance()->isAppleRestrictionActive(); }

void GameNode::endFrameStep() {
    updateTotalMass();
    m_nameTags->refresh(takingPart(), getScale());
}

// Sums the computer snakes and the pellets, not the user's snake. The result is held against
// kFoodCap when pellets are spawned, so during a frame that test sees the total of the last
// update.
void GameNode::updateTotalMass() {
    float total = 0.0f;
    for (EnemyPlayerNode* enemy : m_enemies)
        total = static_cast<float>(static_cast<double>(total) + enemy->getMass());
    for (PinNode* pin : m_pins) total += static_cast<float>(pin->getMass());
    m_totalMass = total;
}

void GameNode::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform) {
    // Every snake whose sprites are in the batch, taking part or not.
    for (EnemyPlayerNode* enemy : m_enemies) {
        for (BodyBallNode* segment : enemy->getBody()) segment->applyRotation();
    }
    if (m_localPlayer) {
        for (BodyBallNode* segment : m_localPlayer->getBody()) segment->applyRotation();
    }
    GameWorld::visit(renderer, parentTransform);
}

// ---- camera -----------------------------------------------------------------------

void GameNode::updateScale() {
    if (m_staticCamera || !m_observedPlayer) return;
    const bool spectating = m_layer && m_layer->getState() == GameLayerBase::kStateHome;
    m_targetZoom = SnakeMath::targetZoom(m_observedPlayer->getRadius(), spectating);
    setScale(SnakeMath::easeZoom(getScale(), m_targetZoom));
}

// Picks the heaviest snake. The sort is stable and the user's snake is appended last, so on equal
// mass a computer snake wins, the earliest in the list first. With no candidates the observed
// snake stays as it is.
void GameNode::updatePlayerToObserve() {
    std::vector<PlayerNode*> candidates(m_enemies.begin(), m_enemies.end());
    if (isPlaying()) candidates.push_back(m_localPlayer.get());
    if (candidates.empty()) return;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PlayerNode* a, const PlayerNode* b) { return a->getMass() > b->getMass(); });
    updatePlayerToObserve(candidates.front());
}

void GameNode::updatePlayerToObserve(PlayerNode* player) {
    // Asking for the snake already observed costs nothing: neither the camera nor the culling is
    // redone.
    if (player == m_observedPlayer) return;
    m_observedPlayer = player;
    updatePosition();
    updateScale();
    // Comes last because the visible area is computed from the position and scale set just above.
    updatePinsVisibility();
}

// ---- computer snakes --------------------------------------------------------------

void GameNode::addDrivenSnake(EnemyPlayerNode* snake) {
    // The snake joins as it is, without the world order, near slot and segment grid that
    // `addEnemy` hands out.
    if (snake) m_enemies.pushBack(snake);
}

void GameNode::removeDrivenSnake(EnemyPlayerNode* snake) {
    // Leaves without a death: no pellets are dropped and no near list is purged here, unlike in
    // `handleDeath`.
    if (snake) enemyLeaves(snake);
}

void GameNode::spawnEnemy(int extraMass) {
    EnemyPlayerNode* enemy = EnemyPlayerNode::createWithNodeGameLayerGraphicsContainer(
        m_snakesNode.get(), m_layer, m_snakeBatch.get());
    if (!enemy) return;
    // The identity and the grid are set before the snake is placed and grown, so both already
    // happen with them in place. It joins the list last, fully built.
    enemy->setWorldOrder(m_nextEnemyOrder++);
    enemy->setNearSlot(takeNearSlot());
    enemy->setSegmentGrid(&m_segmentGrid);
    enemy->setRandomPosition();
    enemy->addMass(extraMass, false);
    m_enemies.pushBack(enemy);
}

void GameNode::addEnemy(EnemyPlayerNode* enemy) {
    enemy->setWorldOrder(m_nextEnemyOrder++);
    enemy->setNearSlot(takeNearSlot());
    enemy->setSegmentGrid(&m_segmentGrid);
    m_enemies.pushBack(enemy);
}

void GameNode::removeEnemy(EnemyPlayerNode* enemy) {
    // A snake that is no longer in the list is ignored, so a second call for it does not drop its
    // pellets twice.
    if (m_enemies.contains(enemy)) handleDeath(enemy);
}

void GameNode::removeEnemies() {
    std::vector<int> slots;
    // The slots are noted first because the snakes may be gone once the base class has removed
    // them.
    for (EnemyPlayerNode* enemy : m_enemies) slots.push_back(enemy->getNearSlot());
    GameWorld::removeEnemies();
    for (int slot : slots) freeNearSlot(slot);
}

// Hands out the slot freed last, or adds a new one: with three probes and none free, the result is
// 3. Adding may move the table, so no pointer into it may be held across this call.
int GameNode::takeNearSlot() {
    if (m_freeNearSlots.empty()) {
        m_nearProbes.emplace_back();
        return static_cast<int>(m_nearProbes.size()) - 1;
    }
    const int slot = m_freeNearSlots.back();
    m_freeNearSlots.pop_back();
    return slot;
}

void GameNode::freeNearSlot(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_nearProbes.size()) return;
    // Wipes the old owner, because the near search trusts a slot only if its probe names the
    // segment's own snake; a recycled slot must not still match the snake that left.
    m_nearProbes[static_cast<std::size_t>(slot)] = NearProbe{};
    m_freeNearSlots.push_back(slot);
}

void GameNode::spawnStartingEnemiesIfNeeded(int count) {
    if (m_startingEnemiesSpawned) return;
    // Set before spawning, and shared by `createGame` and the end of the restriction, so whichever
    // comes first fills the arena and the other adds nothing.
    m_startingEnemiesSpawned = true;
    // With a count of 20 the upper bound is max(4, 5), so 3 to 5 snakes start big, with 500 to
    // 5000 extra mass, and the rest get 10 to 500. The second loop runs on count - big, which is
    // empty or negative for very small counts.
    const int big = eng::randomInt(3, std::max(4, static_cast<int>(count * 0.25)));
    for (int i = 0; i < big && i < count; ++i) {
        const double u = eng::randomReal(0.0, 1.0);
        spawnEnemy(static_cast<int>(u * 4500.0 + 500.0));
    }
    for (int i = 0; i < count - big; ++i) spawnEnemy(eng::randomInt(10, 500));
}

void GameNode::pinFlightStarted(PinNode* pin) { m_pinsInFlight.push_back(pin); }

void GameNode::pinFlightEnded(PinNode* pin) {
    // A pellet that is not listed is no error: the destructor empties the list before it ends the
    // flights.
    auto it = std::find(m_pinsInFlight.begin(), m_pinsInFlight.end(), pin);
    if (it != m_pinsInFlight.end()) m_pinsInFlight.erase(it);
}

void GameNode::removePins() {
    // Walks a snapshot, so the loop does not depend on the list staying unchanged while pellets
    // are removed. Each leaves the grid and loses its world flag before its own removal.
    for (PinNode* pin : m_pins.snapshot()) {
        m_pinGrid.erase(pin);
        pin->setInWorld(false);
        pin->remove(false);
    }
    m_pins.clear();
    m_droppedPins.clear();
}

void GameNode::resetUserPlayer() {
    m_localPlayer->reset();
    m_localPlayer->hide();
}

int GameNode::countPinsOfType(int type) const {
    return static_cast<int>(std::count_if(m_pins.begin(), m_pins.end(),
                                          [type](const PinNode* pin) { return pin->getType() == type; }));
}

// ---- neighbourhoods ---------------------------------------------------------------

void GameNode::updateNearObjectsForPlayer(PlayerNode* player) { findNearObjects(player, false); }

void GameNode::refreshNearObjects(PlayerNode* player) {
    if (player && !player->getHead()) return;
    findNearObjects(player, true);
}

// Segments of the other snakes, in snake order and then body order. The grid
// finds them in no useful order; each goes to its snake's range in the table
// of places at its place in the body (a segment's pattern index is its
// place), and the ranges of the snakes found are read in snake order: the
// cost is what was found and the bodies it was found in, not a sort of it.
// False when a segment is not where its snake's range has room for it (a
// body changed behind the snake's back): nothing is listed then.
bool GameNode::findNearSegmentsInPlace(eng::Point2 h, float reach, const std::vector<PlayerNode*>& others,
                                       std::vector<NearList<BodyBallNode>::Found>& balls,
                                       eng::RefVector<PlayerNode>& players) {
    std::vector<int>& touched = m_nearTouchedSlots;
    touched.clear();
    // Raw pointers into the two tables; nothing may resize either of them until this method
    // returns.
    BodyBallNode** placesTable = m_nearPlaces.data();
    NearProbe* probes = m_nearProbes.data();
    const auto probeCount = static_cast<int>(m_nearProbes.size());
    bool inPlace = true;
    // The box is sized for the largest other snake. The test inside narrows it to a circle with
    // the radius of the segment's own snake.
    m_segmentGrid.forEachInBox(h.x - reach, h.y - reach, h.x + reach, h.y + reach, [&](const auto& entry) {
        const PlayerNode* owner = entry.extra.snake;
        const int slot = entry.extra.slot;
        // A slot number alone proves nothing, since slots are reused. If the snake has a rank but
        // no matching probe, it takes part in this search without a range, and the whole attempt
        // is given up.
        if (slot < 0 || slot >= probeCount || probes[slot].snake != owner) {
            // Not in the table: fine only for a snake left out.
            if (owner->getNearRank() >= 0) inPlace = false;
            return;
        }
        NearProbe& probe = probes[slot];
        // A negative rank marks a snake outside this search, such as the one whose neighbours are
        // sought.
        if (probe.rank < 0) return;
        const float dx = entry.x - h.x;
        const float dy = entry.y - h.y;
        if (!(static_cast<double>(dx * dx + dy * dy) < probe.limitSquared)) return;
        const int place = entry.extra.place;
        if (place < 0 || static_cast<std::size_t>(place) >= probe.length) {
            inPlace = false;
            return;
        }
        BodyBallNode*& cell = placesTable[probe.offset + static_cast<std::size_t>(place)];
        // A second segment claiming the same place means the places are not distinct, so the table
        // cannot give the order. The walk goes on, but the result is already refused.
        if (cell) {
            inPlace = false;
            return;
        }
        cell = entry.item;
        // The flag lists each slot once, however many of its segments are found, so only snakes
        // with something in reach are sorted and read back.
        if (!probe.found) {
            probe.found = true;
            touched.push_back(slot);
        }
    });
    std::sort(touched.begin(), touched.end(),
              [probes](int a, int b) { return probes[a].rank < probes[b].rank; });
    for (const int slot : touched) {
        NearProbe& probe = probes[slot];
        probe.found = false;
        PlayerNode* owner = others[static_cast<std::size_t>(probe.rank)];
        const unsigned order = owner->getWorldOrder();
        if (inPlace) players.pushBack(owner);
        BodyBallNode** range = placesTable + probe.offset;
        for (std::size_t place = 0; place < probe.length; ++place) {
            if (BodyBallNode* ball = range[place]) {
                // Each used cell is emptied even when the attempt failed. The table is reused
                // without being wiped, and a leftover pointer would look like a duplicate in the
                // next search.
                range[place] = nullptr;
                if (inPlace)
                    balls.push_back({HeadBallNode::nearBallKey(order, static_cast<int>(place)), ball});
            }
        }
    }
    return inPlace;
}

// As `findNearSegmentsInPlace`, counting the segments by snake and then
// placing them by place, and sorting a body's when its places are not
// distinct or not below its length. Returns whether the keys hold.
bool GameNode::findNearSegmentsGrouped(eng::Point2 h, double r, float reach,
                                       const std::vector<PlayerNode*>& others,
                                       std::vector<NearList<BodyBallNode>::Found>& balls,
                                       eng::RefVector<PlayerNode>& players) {
    std::vector<NearSegment>& found = m_nearSegmentScratch;
    found.clear();
    m_segmentGrid.forEachInBox(h.x - reach, h.y - reach, h.x + reach, h.y + reach, [&](const auto& entry) {
        const PlayerNode* owner = entry.extra.snake;
        // Ranks were set on the snakes by `findNearObjects`; a negative one means the snake is not
        // part of this search. No slot is needed here, so snakes without one are found too.
        if (owner->getNearRank() < 0) return;
        const float dx = entry.x - h.x;
        const float dy = entry.y - h.y;
        const double limit = r + owner->getRadius() + static_cast<double>(kNearSegmentReach);
        if (static_cast<double>(dx * dx + dy * dy) < limit * limit) {
            found.push_back({owner->getNearRank(), entry.extra.place, entry.item});
        }
    });

    std::vector<std::size_t>& starts = m_nearRankStarts;
    // A counting sort by rank. With three snakes and ranks 2, 0, 2 found, the counts 0, 1, 0, 2
    // add up to starts of 0, 1, 1, 3: snake 0 owns entry 0, snake 1 nothing, snake 2 entries 1 and
    // 2.
    starts.assign(others.size() + 1, 0);
    for (const NearSegment& c : found) ++starts[static_cast<std::size_t>(c.rank) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    std::vector<NearSegment>& grouped = m_nearSegmentGrouped;
    grouped.resize(found.size());
    // A copy of the starts serves as the write positions, so the starts themselves still mark the
    // ranges for the loop below.
    std::vector<std::size_t>& next = m_nearRankNext;
    next.assign(starts.begin(), starts.end() - 1);
    for (const NearSegment& c : found) grouped[next[static_cast<std::size_t>(c.rank)]++] = c;

    bool keyed = true;
    balls.reserve(found.size());
    std::vector<BodyBallNode*>& slots = m_nearSlotScratch;
    for (std::size_t rank = 0; rank < others.size(); ++rank) {
        const auto first = grouped.begin() + static_cast<std::ptrdiff_t>(starts[rank]);
        const auto last = grouped.begin() + static_cast<std::ptrdiff_t>(starts[rank + 1]);
        if (first == last) continue;
        PlayerNode* owner = others[rank];
        const unsigned order = owner->getWorldOrder();
        players.pushBack(owner);
        const std::size_t length = owner->getBody().size();
        slots.assign(length, nullptr);
        bool placed = true;
        for (auto it = first; it != last && placed; ++it) {
            const auto place = static_cast<std::size_t>(it->pattern);
            // A place that is negative, beyond the body or already taken stops the placing, and
            // the whole body is sorted instead.
            placed = it->pattern >= 0 && place < length && !slots[place];
            if (placed) slots[place] = it->ball;
        }
        if (placed) {
            for (std::size_t place = 0; place < length; ++place) {
                if (BodyBallNode* ball = slots[place])
                    balls.push_back({HeadBallNode::nearBallKey(order, static_cast<int>(place)), ball});
            }
        } else {
            std::sort(first, last,
                      [](const NearSegment& a, const NearSegment& b) { return a.pattern < b.pattern; });
            // One body without distinct places makes the whole list unkeyed. Its segments get key
            // 0 and rely on their order in the list alone.
            keyed = false;
            for (auto it = first; it != last; ++it) balls.push_back({0, it->ball});
        }
    }
    return keyed;
}

void GameNode::findNearObjects(PlayerNode* player, bool replacePins) {
    if (!player || !player->getHead()) return;
    HeadBallNode* head = player->getHead();
    const eng::Point2 h = head->getPosition();
    const double r = player->getRadius();

    const std::vector<PlayerNode*> others = takingPart();
    const auto probeOf = [this](const PlayerNode* snake) -> NearProbe* {
        const int slot = snake->getNearSlot();
        if (slot < 0 || static_cast<std::size_t>(slot) >= m_nearProbes.size()) return nullptr;
        return &m_nearProbes[static_cast<std::size_t>(slot)];
    };
    // Every other snake's body gets a range of places in one table, in snake
    // order; a segment found goes straight to its place there.
    double maxOtherRadius = 0.0;
    std::size_t places = 0;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (others[i] == player) continue;
        // The rank is the index in `others`, so it can be turned back into the snake. It is valid
        // only during this search and is taken back below.
        others[i]->setNearRank(static_cast<int>(i));
        // A snake without a slot gets a rank but no range. If one of its segments is met, the
        // first search fails and the grouped one, which needs no ranges, takes over.
        if (NearProbe* probe = probeOf(others[i])) {
            // With radii of 20 and 30 the limit is 770. It is stored squared, so the search needs
            // no square root per segment.
            const double limit = r + others[i]->getRadius() + static_cast<double>(kNearSegmentReach);
            const std::size_t length = others[i]->getBody().size();
            *probe = {others[i], static_cast<int>(i), limit * limit, places, length};
            // Ranges lie end to end: with bodies of 10 and 5 segments the second starts at 10, so
            // its place 3 is cell 13.
            places += length;
        }
        maxOtherRadius = std::max(maxOtherRadius, others[i]->getRadius());
    }
    // The table only grows and must do so before the search takes its address. New cells are null,
    // and old ones were emptied by the search that used them.
    if (m_nearPlaces.size() < places) m_nearPlaces.resize(places, nullptr);
    const auto reach = static_cast<float>(r + maxOtherRadius + static_cast<double>(kNearSegmentReach));
    std::vector<NearList<BodyBallNode>::Found>& balls = m_nearBallsFound;
    balls.clear();
    eng::RefVector<PlayerNode> players;
    bool keyed = true;
    if (!findNearSegmentsInPlace(h, reach, others, balls, players)) {
        // Whatever the failed attempt gathered is dropped, so that no snake or segment is listed
        // twice.
        players = eng::RefVector<PlayerNode>();
        balls.clear();
        keyed = findNearSegmentsGrouped(h, r, reach, others, balls, players);
    }
    for (PlayerNode* other : others) {
        // Takes back every rank, the searching snake's too. Both searches read a rank of zero or
        // more as taking part, so a leftover one would bring a snake into a later search that does
        // not include it.
        other->setNearRank(-1);
        if (NearProbe* probe = probeOf(other)) probe->rank = -1;
    }
    head->replaceNearBallsOfPlayers(balls, std::move(players), keyed);

    // Pellets by creation point, in the world's list order.
    using PinCandidate = NearList<PinNode>::Found;
    std::vector<PinCandidate>& pins = m_nearPinsFound;
    pins.clear();
    // A second of travel plus the snake's radius: 200 units for a radius of 20.
    const auto pinReach = static_cast<float>(static_cast<double>(kReach) + r);
    const double pinReachSquared = squared(static_cast<double>(kReach) + r);
    m_pinGrid.forEachInBox(h.x - pinReach, h.y - pinReach, h.x + pinReach, h.y + pinReach,
                           [&](const auto& entry) {
                               const float dx = entry.x - h.x;
                               const float dy = entry.y - h.y;
                               if (static_cast<double>(dx * dx + dy * dy) < pinReachSquared) {
                                   pins.push_back({entry.item->getWorldSequence(), entry.item});
                               }
                           });
    // The grid yields pellets in no set order. Sequence numbers are given as pellets enter the
    // world list, so sorting by them restores that order.
    std::sort(pins.begin(), pins.end(),
              [](const PinCandidate& a, const PinCandidate& b) { return a.key < b.key; });
    if (replacePins) {
        head->replaceNearPins(pins);
    } else {
        std::vector<PinNode*>& nearPins = m_nearPinScratch;
        nearPins.clear();
        for (const PinCandidate& c : pins) nearPins.push_back(c.item);
        head->addNearPins(nearPins);
    }

    eng::RefVector<DiamondNode> diamonds;
    // Checked one by one, without a grid, and within a fixed 900 units that leaves the snake's
    // radius out.
    for (DiamondNode* diamond : m_diamondSystem->getDiamonds()) {
        if (h.distanceSquared(diamond->getPosition()) < kNearDiamondReach * kNearDiamondReach) {
            diamonds.pushBack(diamond);
        }
    }
    head->setNearDiamonds(std::move(diamonds));
}

// ---- collisions -------------------------------------------------------------------

bool GameNode::checkBallCollision(const HeadBallNode* head, double radius, const BodyBallNode* ball) {
    const PlayerNode* owner = ball->getPlayer();
    // A segment that left its snake (shrinking, reset) is no longer a body.
    if (!owner) return false;
    const double limit = radius + owner->getRadius() - kDeathOverlap;
    return static_cast<double>(head->getPosition().distanceSquared(ball->getPosition())) < limit * limit;
}

// The collision pass tests a head against its whole near lists, which grow
// with the crowd. A head touches or eats nothing most of the time, and the
// grids can tell so from the few cells under it: the lists are walked only
// when the grid finds something within reach. A margin of one unit covers
// the rounding of the exact tests, which decide as before.
bool GameNode::mayTouchNearBall(const PlayerNode* player, double maxRadius) const {
    const HeadBallNode* head = player->getHead();
    if (head->getNearBalls().empty()) return false;
    // Lists set otherwise than by a refresh need not come from the grid.
    if (!head->doNearPlayersCoverBalls()) return true;
    const eng::Point2 h = head->getPosition();
    const double r = player->getRadius();
    // Uses the largest radius of all snakes, because the box must hold the centre of any segment
    // that could touch. With a bound that is too small, hits would be missed.
    const auto reach = static_cast<float>(r + maxRadius - kDeathOverlap + 1.0);
    return m_segmentGrid.anyInBox(h.x - reach, h.y - reach, h.x + reach, h.y + reach, [&](const auto& entry) {
        // Own segments are never listed.
        const PlayerNode* owner = entry.extra.snake;
        if (owner == player) return false;
        const double limit = r + owner->getRadius() - kDeathOverlap + 1.0;
        const double dx = static_cast<double>(entry.x) - static_cast<double>(h.x);
        const double dy = static_cast<double>(entry.y) - static_cast<double>(h.y);
        return dx * dx + dy * dy < limit * limit;
    });
}

bool GameNode::mayEatNearPin(eng::Point2 h, double radius) const {
    // Only pellets in the world can be eaten; they are all in the grid, and
    // until eaten they stay where they were created.
    const double limit = radius + kEatReach + 1.0;
    const auto reach = static_cast<float>(limit);
    return m_pinGrid.anyInBox(h.x - reach, h.y - reach, h.x + reach, h.y + reach, [&](const auto& entry) {
        // Pellets eaten earlier in the same pass stay in the grid until the pass is over, so the
        // flag has to rule them out.
        if (!entry.item->isInWorld()) return false;
        const double dx = static_cast<double>(entry.x) - static_cast<double>(h.x);
        const double dy = static_cast<double>(entry.y) - static_cast<double>(h.y);
        return dx * dx + dy * dy < limit * limit;
    });
}

void GameNode::checkCollisions() {
    const std::vector<PlayerNode*> players = takingPart();
    // Deaths and eaten pellets are only noted during the loop, so each head is tested while all
    // snakes are still there, and two snakes can kill each other in one pass.
    std::vector<PlayerNode*> dead;
    std::vector<const PlayerNode*> killers;  // whose body each of `dead` ran into
    std::vector<PinNode*> eaten;

    // Listed segments can belong to any snake, whether it takes part now or
    // not. Radii only grow during the pass (eating), so the bound is raised
    // as snakes eat.
    double maxRadius = m_localPlayer->getRadius();
    for (EnemyPlayerNode* enemy : m_enemies) maxRadius = std::max(maxRadius, enemy->getRadius());

    for (PlayerNode* a : players) {
        HeadBallNode* head = a->getHead();
        const eng::Point2 h = head->getPosition();
        const double r = a->getRadius();
        if (mayTouchNearBall(a, maxRadius)) {
            for (BodyBallNode* ball : head->getNearBalls()) {
                if (checkBallCollision(head, r, ball)) {
                    dead.push_back(a);
                    killers.push_back(ball->getPlayer());
                    // The first segment hit settles the killer and keeps the snake from being
                    // listed as dead twice. It may still eat below in the same pass.
                    break;
                }
            }
        }
        // Taken from the radius before the meal, so mass gained from one pellet does not widen the
        // reach for the next in this pass.
        const double eatLimit = squared(r + kEatReach);
        const auto& nearPins = head->getNearPins();
        const std::size_t pinsToTest = mayEatNearPin(h, r) ? nearPins.size() : 0;
        for (std::size_t i = 0; i < pinsToTest; ++i) {
            PinNode* pin = nearPins[i];
            if (!pin->isInWorld()) continue;  // eaten earlier in this pass, or gone
            if (static_cast<double>(h.distanceSquared(pin->getPosition())) >= eatLimit) continue;
            a->addMass(static_cast<double>(pin->getMass()), false);
            // The head's position is where the pellet is to go; it is set before the removal
            // further down.
            pin->setTargetPoint(h);
            // Claims the pellet: a snake later in the list skips it, so its mass is given once.
            // The lists and the grid are cleaned up after the loop.
            pin->setInWorld(false);
            eaten.push_back(pin);
            if (a == m_localPlayer.get()) {
                userAte("point.wav", pin->getMass(),
                        m_hyperspeedTutorialPending && m_localPlayer->getMass() >= kActionTutorialMass);
            }
        }
        // The snake may have grown just now, and heads tested later need a box wide enough for its
        // new radius.
        maxRadius = std::max(maxRadius, a->getRadius());
    }

    // Diamonds placed during this pass wait for the next one.
    const std::vector<DiamondNode*> diamonds = m_diamondSystem->getDiamonds();
    for (PlayerNode* a : players) {
        const eng::Point2 h = a->getHead()->getPosition();
        collectTouchedDiamonds(
            diamonds, [h](eng::Point2 p, float radius) { return h.distanceSquared(p) < radius * radius; },
            a->getPosition(), a == m_localPlayer.get());
    }

    // Every end is told before any dead snake is let go: a killer may be one
    // of the dead.
    for (std::size_t i = 0; i < dead.size(); ++i) reportEnd(dead[i], killers[i], DeathCause::Kind::Crashed);
    for (PlayerNode* player : dead) handleDeath(player);

    eng::RefVector<PinNode> keep;  // the flights below outlive the list entries
    for (PinNode* pin : eaten) keep.pushBack(pin);
    erasePinsFromLists(eaten);
    for (PinNode* pin : eaten) pin->remove(true);
    // As many pellets are placed as were eaten, after these have left the list, so the limits in
    // `spawnPins` see the reduced number.
    spawnPins(static_cast<int>(eaten.size()), true);
}

void GameNode::handleDeath(PlayerNode* dead) {
    // Leaving the list may drop the last reference, and the snake is still used until the end of
    // this method.
    eng::RefPtr<PlayerNode> keepAlive(dead);
    // Each head forgets the dead snake's segments now, rather than at its next refresh.
    for (PlayerNode* player : takingPart()) player->getHead()->removeNearObjectsOfPlayer(dead);
    // Must come before the reset or the departure, because the pellets fall where the segments
    // are.
    spawnPinsForPlayerRemoved(dead);
    if (dead == m_localPlayer.get()) {
        // The user's snake is never taken out of the world: its reset is handed over as a step for
        // `endUserGame` to run.
        endUserGame([this] { m_localPlayer->reset(); });
        return;
    }
    const int slot = dead->getNearSlot();
    // The cast holds because the user's snake, the only one of another kind here, has already
    // returned.
    enemyLeaves(static_cast<EnemyPlayerNode*>(dead));
    freeNearSlot(slot);
}

void GameNode::erasePinsFromLists(std::vector<PinNode*> pins) {
    if (pins.empty()) return;
    // Both lists keep the order of arrival, so with the batch in that order
    // one pass over each list takes it all out, comparing pointers only.
    // Erasing the pellets one by one would cost a list's length per pellet,
    // and crowded worlds eat more pellets out of longer lists.
    std::sort(pins.begin(), pins.end(), [](const PinNode* a, const PinNode* b) {
        return a->getWorldSequence() < b->getWorldSequence();
    });
    // Filled from the sorted batch, so it is in list order as well, as the second pass needs.
    std::vector<PinNode*> dropped;
    for (PinNode* pin : pins) {
        m_pinGrid.erase(pin);
        pin->setInWorld(false);
        if (pin->getType() == PinNode::kTypeDeadSnake) dropped.push_back(pin);
    }
    const auto eraseInOrder = [](eng::RefVector<PinNode>& list, const std::vector<PinNode*>& batch) {
        std::size_t next = 0;
        list.eraseIf([&](const PinNode* pin) {
            // Waits for one pellet at a time: from a list of 1, 2, 3, 4 the batch 2, 4 goes out in
            // one walk. A batch pellet missing from the list, or given twice, would hold up all
            // those after it, so callers must pass listed pellets once each.
            if (next == batch.size() || pin != batch[next]) return false;
            ++next;
            return true;
        });
    };
    eraseInOrder(m_pins, pins);
    if (!dropped.empty()) eraseInOrder(m_droppedPins, dropped);
}

// ---- pellets ----------------------------------------------------------------------

void GameNode::spawnPins(int count, bool notify) {
    const int existing = static_cast<int>(m_pins.size());
    if (existing >= kMaxRandomPins || m_totalMass > kFoodCap) return;
    // Cuts the request to the room left: with 5 places free, a request for 20 creates 5.
    if (existing + count > kMaxRandomPins - 1) count = kMaxRandomPins - existing;
    std::vector<PinNode*> created;
    // A negative count would turn into a huge size in the cast; clamped to 0 it reserves nothing,
    // and the loop does not run.
    created.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        ++m_pinsSpawned;
        const double u = eng::randomReal(0.0, 1.0);
        const double v = eng::randomReal(0.0, 1.0);
        const eng::Point2 p{static_cast<float>(static_cast<double>(SnakeMath::kWorldWidth) * u),
                            static_cast<float>(static_cast<double>(SnakeMath::kWorldHeight) * v)};
        if (PinNode* pin = PinNode::createWithNodeGameLayer(m_pinBatch.get(), m_layer, p, PinNode::kTypeFood))
            created.push_back(pin);
    }
    didSpawnPins(created, notify, PinNode::kTypeFood);
}

void GameNode::didSpawnPins(const std::vector<PinNode*>& pins, bool notify, int listKind) {
    for (PinNode* pin : pins) {
        m_pins.pushBack(pin);
        // Numbers rise in the order of the list. `erasePinsFromLists` and the near lists depend on
        // that, so a pellet must not enter the list any other way.
        pin->setWorldSequence(m_nextPinSequence++);
        pin->setInWorld(true);
        // Stored under the creation point, which the neighbour search and the eating check then
        // compare against.
        m_pinGrid.insert(pin, pin->getOrigin());
        if (listKind == PinNode::kTypeDeadSnake) m_droppedPins.pushBack(pin);
    }
    // Without notice, the heads learn of the pellets at their next neighbour search; the first
    // filling of the world is done this way.
    if (!notify || pins.empty()) return;
    // Every head lists the new pellets: their keys are read once.
    std::vector<NearList<PinNode>::Found>& fresh = m_freshPins;
    fresh.clear();
    for (PinNode* pin : pins) fresh.push_back({pin->getWorldSequence(), pin});
    for (EnemyPlayerNode* enemy : m_enemies) enemy->getHead()->addNearPins(fresh);
    m_localPlayer->getHead()->addNearPins(fresh);
}

void GameNode::spawnPinsForPlayerRemoved(PlayerNode* dead) {
    const double radius = dead->getRadius();
    // The limits do not stop this drop, as they do in `spawnPins`; they only go into the number of
    // pellets per segment.
    const bool crowded = static_cast<int>(m_pins.size()) >= kMaxRandomPins || m_totalMass > kFoodCap;
    const int perSegment =
        SnakeMath::pelletsPerSegmentOfDeadSnake(radius, SnakeSkin::distance(dead->getSkin()), crowded);
    // The radius is cut to a whole number first: 25.7 gives 25 and a spread of 20, so pellets land
    // up to 20 units either way on each axis.
    const auto spread = static_cast<float>(static_cast<int>(radius)) * 0.8f;

    std::vector<PinNode*> created;
    created.reserve(static_cast<std::size_t>(dead->getBallsCount()) *
                    static_cast<std::size_t>(std::max(perSegment, 0)));
    const auto dropAt = [&](eng::Point2 p) {
        // Zero or fewer per segment drops nothing and draws no random numbers.
        for (int i = 0; i < perSegment; ++i) {
            const float dx = eng::randomReal(-spread, spread);
            const float dy = eng::randomReal(-spread, spread);
            if (PinNode* pin = PinNode::createWithNodeGameLayer(
                    m_pinBatch.get(), m_layer, p + eng::Point2{dx, dy}, PinNode::kTypeDeadSnake)) {
                created.push_back(pin);
            }
        }
    };
    for (BodyBallNode* segment : dead->getBody()) dropAt(segment->getPosition());
    if (dead->getHead()) dropAt(dead->getHead()->getPosition());
    didSpawnPins(created, true, PinNode::kTypeDeadSnake);
}

// ---- culling ----------------------------------------------------------------------

void GameNode::updatePinsVisibility() {
    const float s = getScale();
    // Written as a negation so that a scale that is not a number is refused too, along with zero
    // and below, before the divisions.
    if (!(s > 0.0f)) return;
    const eng::Point2 w = getPosition();
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Point2 unit{SnakeMath::kBaseSpeed, 0.0f};
    // The ratio is 1, so the margin comes to 180 units on each side.
    const float m = kReach * (SnakeMath::kBaseSpeed / unit.length());
    // Turns the screen's edges back into world units. At position -500, scale 0.5 and width 1000,
    // the left edge is 1000 - 180 = 820 and the right one 3000 + 180 = 3180.
    float left = -w.x / s - m;
    float right = (visible.width - w.x) / s + m;
    float bottom = -w.y / s - m;
    float top = (visible.height - w.y) / s + m;

    for (PinNode* pin : m_pins) {
        const eng::Point2 p = pin->getPosition();
        pin->setSpritesVisible(p.x >= left && p.x <= right && p.y >= bottom && p.y <= top);
    }
    for (DiamondNode* diamond : m_diamondSystem->getDiamonds()) {
        const eng::Point2 p = diamond->getPosition();
        diamond->setVisible(p.x >= left && p.x <= right && p.y >= bottom && p.y <= top);
    }

    // Snakes get a second margin of the same size, 360 units in all, and are judged with their
    // radius, while pellets and diamonds go by their centre.
    left -= kReach;
    right += kReach;
    bottom -= kReach;
    top += kReach;
    auto cull = [&](BallNode* segment, float r) {
        const eng::Point2 p = segment->getPosition();
        if (p.x + r < left || p.x - r > right || p.y + r < bottom || p.y - r > top) {
            segment->hide();
        } else {
            segment->show();
        }
    };
    // Only snakes taking part are shown or hidden here; the others keep the state they were given
    // elsewhere.
    for (PlayerNode* player : takingPart()) {
        const auto r = static_cast<float>(player->getRadius());
        for (BodyBallNode* segment : player->getBody()) cull(segment, r);
        cull(player->getHead(), r);
    }
}
