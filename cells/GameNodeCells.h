#pragma once

#include <functional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/SpriteBatchNode.h"
#include "framework/GameNodeBase.h"
#include "framework/UniformGrid.h"

class BallNodeCells;
class BumperNodeCells;
class DiamondSystem;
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
class GameNodeCells : public GameNodeBase {
public:
    static constexpr int kMaxEnemies = 50;
    static constexpr int kEnemySpawnInterval = 90;
    static constexpr float kInitialScale = 0.3f;
    static constexpr int kBatchTag = 13056365;
    static constexpr float kDiamondScale = 2.0f;

    static GameNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    /// The frame step, called by the game layer (not by the scheduler).
    void update(float dt) override;

    // Camera.
    void updateScale();
    void updatePosition();
    void updatePlayerToObserve();
    void updatePlayerToObserve(PlayerNodeCells* player);

    // Population.
    void spawnEnemy(int extraMass);
    void spawnStartingEnemies(int total);
    void spawnPins(int count, bool tellCells);
    void spawnBumpers(int count, bool tellCells);
    void removePins();
    void removeEnemies();
    void removeBumpers();
    void reset();

    /// One of the twelve palette colours, drawn from the shared generator.
    [[nodiscard]] static eng::RGB8 getRandomColor();

    // Collisions and neighbourhoods.
    void checkCollisions();
    BallNodeCells* checkBallCollision(BallNodeCells* eater, BallNodeCells* eaten);
    void checkBumperCollisions();
    void updateNearObjectsForPlayer(PlayerNodeCells* player);
    void updatePinsVisibility();

    // What the cells tell the world so that its grid stays current.
    void cellAdded(BallNodeCells* cell);
    void cellMoved(BallNodeCells* cell);
    void cellRemoved(BallNodeCells* cell);
    void noteCellRadius(double radius) {
        if (radius > m_maxCellRadius) m_maxCellRadius = radius;
    }
    unsigned long long takeCellSequence() { return m_nextCellSequence++; }

    // State, for the layer, the display and the runner's dump.
    [[nodiscard]] GameLayerCells* getGameLayer() const { return m_layer; }
    [[nodiscard]] LocalPlayerNodeCells* getLocalPlayer() const { return m_localPlayer.get(); }
    [[nodiscard]] PlayerNodeCells* getObservedPlayer() const { return m_observedPlayer; }
    [[nodiscard]] const eng::RefVector<EnemyPlayerNodeCells>& getEnemies() const { return m_enemies; }
    [[nodiscard]] const eng::RefVector<PinNodeCells>& getPins() const { return m_pins; }
    [[nodiscard]] const eng::RefVector<BumperNodeCells>& getBumpers() const { return m_bumpers; }
    [[nodiscard]] DiamondSystem* getDiamondSystem() const { return m_diamondSystem.get(); }
    [[nodiscard]] eng::SpriteBatchNode* getPinBodyBatch() const { return m_pinBodyBatch.get(); }
    [[nodiscard]] eng::SpriteBatchNode* getPinRimBatch() const { return m_pinRimBatch.get(); }
    [[nodiscard]] eng::Node* getPlayersNode() const { return m_playersNode.get(); }
    [[nodiscard]] eng::Node* getBumpersNode() const { return m_bumpersNode.get(); }
    [[nodiscard]] int getPinSerial() const { return m_pinSerial; }
    [[nodiscard]] int getFrameCounter() const { return m_frameCounter; }
    [[nodiscard]] int getEnemySpawnCountdown() const { return m_spawnCountdown; }
    [[nodiscard]] double getTargetScale() const { return m_targetScale; }
    [[nodiscard]] float getWorldDiagonal() const { return m_worldDiagonal; }
    /// The base speed of a mass-10 cell: the yardstick of reaches and margins.
    [[nodiscard]] static float referenceSpeed();

    [[nodiscard]] bool isStaticMode() const { return m_staticMode; }
    void setStaticMode(bool isStatic) { m_staticMode = isStatic; }
    [[nodiscard]] bool isSplitTutorialPending() const { return m_splitTutorialPending; }
    void setSplitTutorialPending(bool pending) { m_splitTutorialPending = pending; }
    /// The cap of the periodic spawning (50); benchmarks raise it to scale the
    /// population.
    void setMaxEnemies(int maxEnemies) { m_maxEnemies = maxEnemies; }
    [[nodiscard]] int getMaxEnemies() const { return m_maxEnemies; }

    /// What runs when the user's last cell is eaten in a game; the game
    /// layer's `gameIsOver` unless replaced (tests replace it).
    void setGameOverHandler(std::function<void()> handler) { m_gameOverHandler = std::move(handler); }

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

private:
    /// The computer players in list order, then the user's while a game runs.
    [[nodiscard]] std::vector<PlayerNodeCells*> takingPart() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool takesPart(const PlayerNodeCells* player) const;
    void playEffect(const char* file, float volume) const;
    void userCollectedDiamond();
    /// Tells the world's observers that `eater` (null: nobody) ate the last cell of `eaten`.
    void reportEnd(const PlayerNodeCells* eaten, const PlayerNodeCells* eater) const;
    void enemyLeaves(EnemyPlayerNodeCells* enemy);
    void resyncCellGrid();
    void forgetAllNeighbours();

    GameLayerCells* m_layer = nullptr;  // not retained
    eng::RefPtr<LocalPlayerNodeCells> m_localPlayer;
    PlayerNodeCells* m_observedPlayer = nullptr;  // not retained; cleared when it goes
    double m_targetScale = 0.0;
    float m_worldDiagonal = 0.0f;
    eng::RefVector<EnemyPlayerNodeCells> m_enemies;
    bool m_staticMode = true;
    eng::RefPtr<eng::SpriteBatchNode> m_pinBodyBatch;
    eng::RefPtr<eng::SpriteBatchNode> m_pinRimBatch;
    bool m_splitTutorialPending = false;
    int m_pinSerial = 0;
    int m_frameCounter = 0;
    eng::RefPtr<eng::Node> m_bumpersNode;
    eng::RefPtr<eng::Node> m_playersNode;
    eng::RefVector<PinNodeCells> m_pins;
    eng::RefVector<BumperNodeCells> m_bumpers;
    eng::RefPtr<DiamondSystem> m_diamondSystem;
    int m_spawnCountdown = 0;

    int m_maxEnemies = kMaxEnemies;
    std::function<void()> m_gameOverHandler;
    unsigned long long m_nextPassOrder = 0;
    unsigned long long m_nextCellSequence = 0;
    double m_maxCellRadius = 0.0;
    // Set from the end of a frame step, when the physics may move cells
    // without the lookup knowing, until the next resync.
    bool m_cellGridStale = true;
    UniformGrid<BallNodeCells> m_cellGrid;
    UniformGrid<PinNodeCells> m_pinGrid;
    Counters m_counters;

    // Working space of the neighbourhood search, kept to spare the allocations.
    struct NearCell {
        unsigned long long order;
        unsigned long long sequence;
        PlayerNodeCells* player;
    };
    std::vector<NearCell> m_nearCellScratch;
    std::vector<PinNodeCells*> m_nearPinScratch;
};
