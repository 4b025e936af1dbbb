#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/SpriteBatchNode.h"
#include "framework/GameWorld.h"
#include "framework/UniformGrid.h"
#include "snakes/NearList.h"
#include "snakes/SegmentGrid.h"

class BodyBallNode;
class EnemyPlayerNode;
class GameLayer;
class HeadBallNode;
class LocalPlayerNode;
class PinNode;
class PlayerNode;
class SnakeNameTags;

/// The snake arena: 4500 x 6000 world units holding the user's snake, up to
/// thirty computer snakes, pellets and 17 diamonds. Stepped once per frame by
/// the snake game layer in a fixed order: the user's snake, the camera, the
/// collision pass every third frame, every computer snake, spawning, culling
/// and the rank estimate.
///
/// Segments and pellets are not in the scene graph; their sprites live in the
/// world's three batches. Two uniform grids (body segments by position,
/// pellets by creation point) keep the near-object refreshes local.
class GameNode : public GameWorld<PlayerNode, EnemyPlayerNode, LocalPlayerNode> {
public:
    static constexpr int kMaxEnemies = 30;
    static constexpr int kMaxRandomPins = 1500;
    static constexpr float kFoodCap = 40000.0f;
    static constexpr int kDiamondCount = 17;
    static constexpr float kDiamondScale = 1.2f;
    static constexpr float kInitialScale = 0.3f;

    static GameNode* createWithNodeGameLayer(eng::Node* parent, GameLayer* layer);

    // Camera.
    void updateScale() override;
    void updatePlayerToObserve();
    void updatePlayerToObserve(PlayerNode* player);
    /// The camera follows `player` from its next move, nothing else changed
    /// (no culling: a driven world shows what it is sent).
    void setObservedPlayer(PlayerNode* player) { m_observedPlayer = player; }

    // Computer snakes.
    void spawnEnemy(int extraMass) override;
    void spawnStartingEnemiesIfNeeded(int count);
    /// The next `spawnStartingEnemiesIfNeeded` spawns them again (a world
    /// given back after a room drew it starts as a fresh one).
    void rearmStartingEnemies() { m_startingEnemiesSpawned = false; }
    /// Takes in a snake made elsewhere (placed, not yet in any world) as one
    /// of the computer snakes, enlisted as `spawnEnemy` enlists its own: the
    /// passes, the spawn cap and the leaderboard count it from now on.
    /// Between frame steps only.
    void addEnemy(EnemyPlayerNode* enemy);
    /// `enemy` leaves the world between frame steps as a death takes a snake
    /// out: its body breaks up into pellets.
    void removeEnemy(EnemyPlayerNode* enemy);
    /// Every computer snake leaves, and their slots are free again.
    void removeEnemies() override;
    void removePins() override;
    /// Pellets flying into a mouth have left the pellet lists but still hold
    /// themselves; the world keeps track of them so that its end ends theirs.
    void pinFlightStarted(PinNode* pin);
    void pinFlightEnded(PinNode* pin);
    /// Snakes moved by something else than the world's rules (a room's
    /// snapshots) join and leave the list of computer snakes, so that they
    /// are drawn, named and reported as those are.
    void addDrivenSnake(EnemyPlayerNode* snake);
    void removeDrivenSnake(EnemyPlayerNode* snake);

    // Collisions and neighbourhoods.
    void checkCollisions() override;
    /// Whether `head` (of a snake of `radius`) touches `ball`: the death test.
    [[nodiscard]] static bool checkBallCollision(const HeadBallNode* head, double radius,
                                                 const BodyBallNode* ball);
    /// Lists what is near `player`'s head: the segments and snakes anew, the
    /// pellets after those listed, the diamonds anew.
    void updateNearObjectsForPlayer(PlayerNode* player);
    /// The near lists of `player`'s head emptied and listed again.
    void refreshNearObjects(PlayerNode* player);
    void updatePinsVisibility() override;
    void spawnPins(int count, bool notify);
    void didSpawnPins(const std::vector<PinNode*>& pins, bool notify, int listKind);
    void spawnPinsForPlayerRemoved(PlayerNode* dead);

    // State, for the layer, the display and the runner's dump.
    [[nodiscard]] GameLayer* getGameLayer() const { return m_layer; }
    [[nodiscard]] const eng::RefVector<PinNode>& getPins() const { return m_pins; }
    [[nodiscard]] const eng::RefVector<PinNode>& getDroppedPins() const { return m_droppedPins; }
    [[nodiscard]] int countPinsOfType(int type) const;
    [[nodiscard]] eng::SpriteBatchNode* getPinBatch() const { return m_pinBatch.get(); }
    [[nodiscard]] eng::SpriteBatchNode* getPinCoreBatch() const { return m_pinCoreBatch.get(); }
    [[nodiscard]] eng::SpriteBatchNode* getSnakeBatch() const { return m_snakeBatch.get(); }
    [[nodiscard]] eng::Node* getSnakesNode() const { return m_snakesNode.get(); }
    [[nodiscard]] SnakeNameTags* getNameTags() const { return m_nameTags.get(); }
    [[nodiscard]] int getPinsSpawned() const { return m_pinsSpawned; }
    [[nodiscard]] float getTotalMass() const { return m_totalMass; }
    [[nodiscard]] double getTargetZoom() const { return m_targetZoom; }
    [[nodiscard]] bool areStartingEnemiesSpawned() const { return m_startingEnemiesSpawned; }

    /// While set the camera neither moves nor zooms.
    void setStaticCamera(bool isStatic) { m_staticCamera = isStatic; }
    [[nodiscard]] bool isStaticCamera() const { return m_staticCamera; }
    void setHyperspeedTutorialPending(bool pending) { m_hyperspeedTutorialPending = pending; }
    [[nodiscard]] bool isHyperspeedTutorialPending() const { return m_hyperspeedTutorialPending; }

    /// Turns the body segments' sprites to their headings first: the frame
    /// step leaves that to the frames that are drawn.
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform) override;

    bool initWithNodeGameLayer(eng::Node* parent, GameLayer* layer);
    bool init(eng::Node* parent, GameLayer* layer) { return initWithNodeGameLayer(parent, layer); }

    GameNode();
    ~GameNode() override;

protected:
    /// Hidden until a game places it.
    void resetUserPlayer() override;
    void stepUserPlayer(float dt) override;
    void stepComputerPlayers(float dt) override;
    /// Only the visible pellets that dead snakes left are stepped.
    void stepPellets(float dt) override;
    /// Never while the remote restriction holds.
    [[nodiscard]] bool mayAddEnemies() const override;
    void endFrameStep() override;

private:
    std::vector<PinNode*> m_pinsInFlight;  // not retained: each holds itself
    /// False only when no segment listed near `player`'s head can touch it.
    [[nodiscard]] bool mayTouchNearBall(const PlayerNode* player, double maxRadius) const;
    /// False only when no pellet in the world is within eating reach of `h`.
    [[nodiscard]] bool mayEatNearPin(eng::Point2 h, double radius) const;
    void findNearObjects(PlayerNode* player, bool replacePins);
    void handleDeath(PlayerNode* dead);
    /// Takes the pellets out of the pellet lists and the grid, keeping the
    /// order of the others.
    void erasePinsFromLists(std::vector<PinNode*> pins);
    void updateTotalMass();

    GameLayer* m_layer = nullptr;  // not retained
    double m_targetZoom = 0.0;
    bool m_startingEnemiesSpawned = false;
    eng::RefPtr<eng::SpriteBatchNode> m_pinCoreBatch;
    eng::RefPtr<eng::SpriteBatchNode> m_pinBatch;
    bool m_hyperspeedTutorialPending = false;
    eng::RefPtr<eng::SpriteBatchNode> m_snakeBatch;
    eng::RefPtr<SnakeNameTags> m_nameTags;
    int m_pinsSpawned = 0;
    float m_totalMass = 0.0f;
    eng::RefPtr<eng::Node> m_snakesNode;
    eng::RefVector<PinNode> m_pins;
    eng::RefVector<PinNode> m_droppedPins;

    // Working space of the near-list refresh, kept to spare the allocations.
    struct NearSegment {
        int rank;     // the owner's place in the snake order
        int pattern;  // the segment's place in its body
        BodyBallNode* ball;
    };
    std::vector<NearSegment> m_nearSegmentScratch;
    std::vector<NearSegment> m_nearSegmentGrouped;
    std::vector<std::size_t> m_nearRankStarts;
    std::vector<std::size_t> m_nearRankNext;
    std::vector<BodyBallNode*> m_nearSlotScratch;
    std::vector<NearList<BodyBallNode>::Found> m_nearBallsFound;
    std::vector<NearList<PinNode>::Found> m_nearPinsFound;
    std::vector<PinNode*> m_nearPinScratch;
    std::vector<NearList<PinNode>::Found> m_freshPins;
    std::vector<PlayerNode*> m_sideBySide;

    // What a refresh needs of each snake, by the slot its grid entries carry,
    // so that the search reads it from one small table instead of from each
    // entry's snake. A slot whose snake is not the entry's says nothing.
    struct NearProbe {
        const PlayerNode* snake = nullptr;
        int rank = -1;  // as the snake's near rank
        double limitSquared = 0.0;
        std::size_t offset = 0;  // where the snake's body starts in the table of places
        std::size_t length = 0;  // its body's length
        bool found = false;      // whether a segment of it was found
    };
    std::vector<BodyBallNode*> m_nearPlaces;  // all null between refreshes
    std::vector<int> m_nearTouchedSlots;
    bool findNearSegmentsInPlace(eng::Point2 h, float reach, const std::vector<PlayerNode*>& others,
                                 std::vector<NearList<BodyBallNode>::Found>& balls,
                                 eng::RefVector<PlayerNode>& players);
    bool findNearSegmentsGrouped(eng::Point2 h, double r, float reach, const std::vector<PlayerNode*>& others,
                                 std::vector<NearList<BodyBallNode>::Found>& balls,
                                 eng::RefVector<PlayerNode>& players);
    std::vector<NearProbe> m_nearProbes;
    std::vector<int> m_freeNearSlots;
    int takeNearSlot();
    void freeNearSlot(int slot);

    SegmentGrid m_segmentGrid;
    UniformGrid<PinNode> m_pinGrid;
    unsigned long long m_nextPinSequence = 0;
    unsigned m_nextEnemyOrder = 0;
};
