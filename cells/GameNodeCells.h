#pragma once

#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "cells/BallNodeCells.h"
#include "cells/SpareNodes.h"
#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteBatchNode.h"
#include "framework/GameWorld.h"
#include "framework/NamesInUse.h"
#include "framework/UniformGrid.h"

class BallNodeCells;
class BumperNodeCells;
class EnemyPlayerNodeCells;
class GameLayerCells;
class LocalPlayerNodeCells;
class PinNodeCells;
class PlayerNodeCells;

/// The cells arena: 3000 x 4500 world units holding 1000 pellets, six
/// bumpers, four diamonds, the user's player and up to fifty computer players.
/// Stepped once per frame by the cells game layer in a fixed order: the user's
/// player, the camera with the bumper pass, the collision pass every third
/// frame, every computer player, spawning, culling and the rank estimate.
///
/// Two uniform grids (cells by position, pellets by position) keep the
/// neighbourhood search local; the neighbour lists it fills come out in the
/// same order a scan of the whole world would give.
class GameNodeCells : public GameWorld<PlayerNodeCells, EnemyPlayerNodeCells, LocalPlayerNodeCells> {
public:
    static constexpr int kMaxEnemies = 50;
    static constexpr float kInitialScale = 0.3f;
    static constexpr int kBatchTag = 13056365;
    static constexpr float kDiamondScale = 2.0f;

    static GameNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    // Camera.
    void updateScale() override;
    void updatePlayerToObserve();
    void updatePlayerToObserve(PlayerNodeCells* player);

    // Population.
    void spawnEnemy(int extraMass) override;
    void spawnStartingEnemies(int total);
    void spawnPins(int count, bool tellCells);
    void spawnBumpers(int count, bool tellCells);
    void removePins() override;
    void removeBumpers();
    void removeEnemies() override;

    /// What `namesInUse(this, layer)` gives, from the names kept as
    /// computer players join and leave instead of gathered again.
    [[nodiscard]] const std::unordered_set<std::string>& currentNamesInUse(const GameLayerBase* layer);
    /// A player's name changed from `from`: a computer player's changes
    /// the names in use.
    void playerRenamed(const PlayerNodeCells* player, const std::string& from, const std::string& to);
    /// The catalogue's record of the cells skin `key`, read once for the
    /// world's life and shared by the computer players that wear it.
    [[nodiscard]] const std::shared_ptr<const Json::Value>& skinRecord(const std::string& key);

    // Collisions and neighbourhoods.
    void checkCollisions() override;
    BallNodeCells* checkBallCollision(BallNodeCells* eater, BallNodeCells* eaten);
    void checkBumperCollisions();
    void updateNearObjectsForPlayer(PlayerNodeCells* player);
    void updatePinsVisibility() override;

    // What the cells tell the world so that its grid stays current.
    void cellAdded(BallNodeCells* cell);
    void cellMoved(BallNodeCells* cell);
    void cellRemoved(BallNodeCells* cell);
    /// `cell`'s radius changed (or it joined): the lookup's reach follows.
    void noteCellRadius(BallNodeCells* cell);
    unsigned long long takeCellSequence() { return m_nextCellSequence++; }
    /// The name label of a cell that left, to be made into a new cell's once
    /// nothing else holds it.
    void keepSpareLabel(eng::Label* label) { m_spareLabels.keep(label); }
    /// Empties the neighbour lists of `cell`, which leaves, keeping their
    /// storage for a cell to come; false (nothing done) when enough is kept.
    bool keepNearStorage(BallNodeCells* cell);
    /// A label that only the world held, to be set up as a new one; null if
    /// none is free.
    [[nodiscard]] eng::RefPtr<eng::Label> takeSpareLabel() { return m_spareLabels.take(); }

    // State, for the layer, the display and the runner's dump.
    [[nodiscard]] GameLayerCells* getGameLayer() const { return m_layer; }
    [[nodiscard]] const eng::RefVector<PinNodeCells>& getPins() const { return m_pins; }
    [[nodiscard]] const eng::RefVector<BumperNodeCells>& getBumpers() const { return m_bumpers; }
    [[nodiscard]] eng::SpriteBatchNode* getPinBodyBatch() const { return m_pinBodyBatch.get(); }
    [[nodiscard]] eng::SpriteBatchNode* getPinRimBatch() const { return m_pinRimBatch.get(); }
    [[nodiscard]] eng::Node* getPlayersNode() const { return m_playersNode.get(); }
    [[nodiscard]] eng::Node* getBumpersNode() const { return m_bumpersNode.get(); }
    [[nodiscard]] int getPinSerial() const { return m_pinSerial; }
    [[nodiscard]] double getTargetScale() const { return m_targetScale; }
    [[nodiscard]] float getWorldDiagonal() const { return m_worldDiagonal; }
    /// The base speed of a mass-10 cell: the yardstick of reaches and margins.
    [[nodiscard]] static float referenceSpeed();

    [[nodiscard]] bool isStaticMode() const { return m_staticCamera; }
    void setStaticMode(bool isStatic) { m_staticCamera = isStatic; }
    [[nodiscard]] bool isSplitTutorialPending() const { return m_splitTutorialPending; }
    void setSplitTutorialPending(bool pending) { m_splitTutorialPending = pending; }
    /// Work counters of the neighbourhood search since creation, for the
    /// benchmarks and tests: searches run, near-list entries written, grid
    /// entries looked at.
    struct Counters {
        unsigned long long searches = 0;
        unsigned long long nearEntries = 0;
        unsigned long long candidates = 0;
    };
    [[nodiscard]] const Counters& getCounters() const { return m_counters; }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);
    bool init(eng::Node* parent, GameLayerCells* layer) { return initWithNodeGameLayer(parent, layer); }

    GameNodeCells();
    ~GameNodeCells() override;

protected:
    /// The physics step moved the bodies' cells after the last frame.
    void beginFrameStep() override;
    void stepUserPlayer(float dt) override;
    /// The bumper pass.
    void checkFrameCollisions() override { checkBumperCollisions(); }
    void stepComputerPlayers(float dt) override;
    [[nodiscard]] bool raisesMaxScoreWithRankLabel() const override { return true; }
    /// The physics step comes next and moves cells behind the lookup's back.
    void endFrameStep() override { m_cellGridStale = true; }

private:
    void resyncCellGrid();
    void forgetAllNeighbours();

    GameLayerCells* m_layer = nullptr;  // not retained
    double m_targetScale = 0.0;
    float m_worldDiagonal = 0.0f;
    eng::RefPtr<eng::SpriteBatchNode> m_pinBodyBatch;
    eng::RefPtr<eng::SpriteBatchNode> m_pinRimBatch;
    bool m_splitTutorialPending = false;
    int m_pinSerial = 0;
    eng::RefPtr<eng::Node> m_bumpersNode;
    eng::RefPtr<eng::Node> m_playersNode;
    eng::RefVector<PinNodeCells> m_pins;
    eng::RefVector<BumperNodeCells> m_bumpers;
    unsigned long long m_nextPassOrder = 0;
    unsigned long long m_nextCellSequence = 0;
    double m_maxCellRadius = 0.0;
    // Cells in the grid whose radius passed the bound below since the last
    // resync: searches look at them apart, so that one huge cell does not
    // widen every search to the whole world.
    std::vector<BallNodeCells*> m_bigCells;
    void listBigCell(BallNodeCells* cell);
    // Set from the end of a frame step, when the physics may move cells
    // without the lookup knowing, until the next resync.
    bool m_cellGridStale = true;
    UniformGrid<BallNodeCells> m_cellGrid;
    UniformGrid<PinNodeCells> m_pinGrid;
    Counters m_counters;
    // The names of `m_enemies`.
    NamesInUse m_enemyNames;
    std::map<std::string, std::shared_ptr<const Json::Value>, std::less<>> m_skinRecords;

    // Working space of the neighbourhood search, kept to spare the allocations.
    struct NearCell {
        unsigned long long order;
        unsigned long long sequence;
        PlayerNodeCells* player;
    };
    std::vector<NearCell> m_nearCellScratch;
    std::size_t m_nearPlayersHigh = 0;
    // The last mark given to the cells found by a neighbourhood search.
    unsigned long long m_nearMark = 0;
    /// `m_nearCellScratch` filled with the `marked` cells that carry `mark`,
    /// in pass order and each player's cell order.
    void collectMarkedCells(unsigned long long mark, std::size_t marked);
    std::vector<PinNodeCells*> m_nearPinScratch;
    /// The diamonds of the system in child order, collected again only
    /// when they changed.
    const std::vector<DiamondNode*>& currentDiamonds();
    std::vector<DiamondNode*> m_diamondScratch;
    bool m_diamondsKnown = false;
    unsigned long long m_diamondChanges = 0;
    std::size_t m_diamondChildren = 0;
    // Storage kept between passes; each is empty outside the pass using it.
    std::vector<PlayerNodeCells*> m_passOrderSpare;
    std::vector<EnemyPlayerNodeCells*> m_enemiesToStep;
    eng::RefVector<BallNodeCells> m_eatenCellsSpare;
    eng::RefVector<PlayerNodeCells> m_eatersSpare;
    eng::RefVector<PinNodeCells> m_eatenPinsSpare;
    eng::RefVector<PinNodeCells> m_freshPinsSpare;
    SpareNodes<PinNodeCells> m_sparePins;
    SpareNodes<eng::Label> m_spareLabels;
    // Neighbour-list storage of cells gone, the last kept first out.
    std::vector<BallNodeCells::NearStorage> m_spareNearStorage;
    std::size_t m_spareNearCount = 0;
    /// The computer players in list order, then the user's player while a
    /// game is played (`takingPart()`), in the kept storage.
    std::vector<PlayerNodeCells*> takePassOrder();
    // Empty between searches.
    eng::RefVector<PlayerNodeCells> m_nearPlayersScratch;
    eng::RefVector<DiamondNode> m_nearDiamondsScratch;
};
