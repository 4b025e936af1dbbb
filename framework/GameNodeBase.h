#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/DeathCause.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "framework/PlayerEnd.h"

class GameLayerBase;
class HudNodeBase;

/// The base of each mode's world node: the size of the world in world units
/// and its tiled ground, drawn from the active world skin and rebuilt when the
/// user picks another world; the frame step both worlds keep, who takes part,
/// and what the collision passes do alike for the user (the sounds, the score,
/// the diamond pick-up, the word of an end, the game-over sequence).
///
/// A mode's world derives from `GameWorld` over its kinds of player and
/// supplies its passes: the operations named below and the hooks.
class GameNodeBase : public eng::Node {
public:
    /// The frame step, called by the game layer (not by the scheduler), in
    /// this order: `beginFrameStep`, the user's player, `updateScale`,
    /// `checkFrameCollisions`, `updatePosition`, the collision pass every
    /// third frame followed by the leaderboard, the computer players, the
    /// pellets, the enemy spawn countdown, culling every 60 frames, and while
    /// a game is played the global-rank label every 300 frames and the rank
    /// estimate's top score every 1800; then the frame counter and
    /// `endFrameStep`. Every period fires on the very first step.
    void update(float dt) override;

    // What every world does, each in its own way.
    virtual void updateScale() = 0;
    virtual void updatePosition() = 0;
    virtual void checkCollisions() = 0;
    virtual void updatePinsVisibility() = 0;
    virtual void spawnEnemy(int extraMass) = 0;
    virtual void removePins() = 0;
    virtual void removeEnemies() = 0;

    /// A fresh start for the field: the spawn countdown at 0 (an attempt on
    /// the next step), the user's player reset, no pellets, no computer
    /// players, the display's score at 0. The rest stays as it is.
    void reset();

    /// A game of the user's is under way: the layer is in the playing state.
    [[nodiscard]] bool isPlaying() const;
    /// Every computer player takes part in the passes; the user's player only
    /// while a game is played.
    [[nodiscard]] bool takesPart(const eng::Node* player) const;

    /// The names the players of `world` carry now, and the nickname the user
    /// will play under on `layer`'s home screen: a newcomer takes none of them.
    [[nodiscard]] static std::unordered_set<std::string> namesInUse(const GameNodeBase* world,
                                                                    const GameLayerBase* layer);

    /// One of the twelve palette colours, drawn from the shared generator.
    [[nodiscard]] static eng::RGB8 getRandomColor();

    /// Null only when the world failed to build.
    [[nodiscard]] DiamondSystem* getDiamondSystem() const { return m_diamondSystem.get(); }
    [[nodiscard]] int getFrameCounter() const { return m_frameCounter; }
    [[nodiscard]] int getEnemySpawnCountdown() const { return m_enemySpawnCountdown; }
    /// The cap of the periodic spawning; benchmarks raise it to scale the
    /// population.
    void setMaxEnemies(int maxEnemies) { m_maxEnemies = maxEnemies; }
    [[nodiscard]] int getMaxEnemies() const { return m_maxEnemies; }
    /// What runs when the user's player is out of a game; the game layer's
    /// `gameIsOver` unless replaced (tests replace it).
    void setGameOverHandler(std::function<void()> handler) { m_gameOverHandler = std::move(handler); }

    /// Builds or rebuilds the background; a rebuild reuses the same sprite.
    void initGrid();
    /// Observer of "didChangeWorldSkin".
    void handleWorldSkinChange(eng::Ref* sender);
    /// Rebuilds the background whenever the world skin changes; a second
    /// call does not observe twice.
    void observeWorldSkinChanges();

    [[nodiscard]] float getWorldWidth() const { return m_worldWidth; }
    [[nodiscard]] float getWorldHeight() const { return m_worldHeight; }
    [[nodiscard]] const std::string& getTileTextureName() const { return m_tileTextureName; }
    [[nodiscard]] float getGridScaleX() const { return m_gridScaleX; }
    [[nodiscard]] float getGridScaleY() const { return m_gridScaleY; }
    [[nodiscard]] bool isSnakeMode() const { return m_snakeMode; }
    /// Null until the first `initGrid`.
    [[nodiscard]] eng::Sprite* getBackgroundSprite() const { return m_backgroundSprite.get(); }
    /// The world's edge: the ground outside dimmed, a line in the world's GUI
    /// colour along the border. Null until the first `initGrid`.
    [[nodiscard]] eng::Node* getEdgeNode() const { return m_edgeNode.get(); }

    /// Called for every player another one ends, in the order they end.
    using PlayerEndedObserver = std::function<void(const PlayerEnd&)>;
    void addPlayerEndedObserver(PlayerEndedObserver observer) {
        m_playerEndedObservers.push_back(std::move(observer));
    }
    /// The collision passes' word that `end.victim` is out.
    void reportPlayerEnded(const PlayerEnd& end) const {
        for (const PlayerEndedObserver& observer : m_playerEndedObservers) observer(end);
    }

    static constexpr int kCollisionPeriod = 3;
    static constexpr int kEnemySpawnInterval = 90;
    static constexpr int kCullingPeriod = 60;
    static constexpr int kRankLabelPeriod = 300;
    static constexpr int kMaxScorePeriod = 1800;

    /// Width of the border line in world units, half of it on each side.
    static constexpr float kEdgeLineWidth = 8.0f;
    /// Opacity of the black laid over the ground outside the world.
    static constexpr std::uint8_t kOutsideDim = 120;

    GameNodeBase() = default;
    ~GameNodeBase() override;

protected:
    void buildEdge();

    // Hooks of the frame step.
    /// Before anything steps.
    virtual void beginFrameStep() {}
    virtual void stepUserPlayer(float dt) = 0;
    /// The passes that run on every frame, between zoom and pan.
    virtual void checkFrameCollisions() {}
    virtual void stepComputerPlayers(float dt) = 0;
    /// The pellets that move on their own.
    virtual void stepPellets(float /*dt*/) {}
    [[nodiscard]] virtual int countEnemies() const = 0;
    /// Whether the spawn countdown may add a computer player now (under the cap).
    [[nodiscard]] virtual bool mayAddEnemies() const { return true; }
    /// Whether the rank estimate's top score rises with each global-rank label too.
    [[nodiscard]] virtual bool raisesMaxScoreWithRankLabel() const { return false; }
    /// After the frame counter moved on.
    virtual void endFrameStep() {}

    // Hooks of the user's player.
    virtual void resetUserPlayer() = 0;
    [[nodiscard]] virtual const eng::Node* userPlayer() const = 0;
    /// One more diamond for the game-over panel to pay out.
    virtual void addUserDiamondThisGame() = 0;
    /// The names of the computer players and of the user's player.
    virtual void addPlayerNames(std::unordered_set<std::string>& names) const = 0;

    /// The computer players in list order, then the user's player while a
    /// game is played: the order of every pass.
    template <class Player, class Enemies>
    [[nodiscard]] std::vector<Player*> takingPartOf(const Enemies& enemies, Player* user) const {
        std::vector<Player*> players(enemies.begin(), enemies.end());
        if (user && isPlaying()) players.push_back(user);
        return players;
    }

    /// Plays `file` when the layer says sound is on.
    void playEffect(const char* file, float volume) const;
    /// Null until the layer made its display.
    [[nodiscard]] HudNodeBase* getHud() const;

    /// The user's player ate: the sound, the points on the display and its
    /// action button's colour; with `offerActionTutorial` the tutorial shows
    /// too while the action button is switched off.
    void userAte(const char* sound, long long points, bool offerActionTutorial);

    /// Picks up every diamond of `diamonds` not already being collected that
    /// `touches(position, collecting radius)` says is touched: it flies to
    /// `towards`, a replacement is placed at once, and `byUser` banks it.
    template <class Touches>
    void collectTouchedDiamonds(const std::vector<DiamondNode*>& diamonds, Touches touches,
                                eng::Point2 towards, bool byUser) {
        for (DiamondNode* diamond : diamonds) {
            if (diamond->isBeingCollected()) continue;
            if (!touches(diamond->getPosition(), DiamondSystem::getDiamondRadius(diamond))) continue;
            diamond->setTargetPoint(towards);
            diamond->doRemoveAnimation();
            m_diamondSystem->addDiamondRandomly(m_diamondScale);
            if (byUser) userCollectedDiamond();
        }
    }

    /// Tells the world's observers that `killer` (null, or the victim itself:
    /// nobody) ended `victim`; for the user's player the cause is noted first
    /// for the game-over panel, told where the feed is told.
    template <class Player>
    void reportEnd(const Player* victim, const Player* killer, DeathCause::Kind how) const {
        const Player* by = killer != victim ? killer : nullptr;
        tellEnd(victim->getName(), victim == userPlayer(), by ? &by->getName() : nullptr,
                by && by == userPlayer(), how);
    }

    /// The user's player is out of the game being played: the sound, then
    /// `resetUser()`, then the game-over sequence.
    template <class Reset>
    void endUserGame(Reset resetUser) {
        playEffect("enemy.wav", 1.0f);
        resetUser();
        if (m_gameOverHandler) m_gameOverHandler();
    }

    std::string m_tileTextureName;
    float m_gridScaleX = 1.0f;
    float m_gridScaleY = 1.0f;
    float m_worldWidth = 0.0f;
    float m_worldHeight = 0.0f;
    bool m_snakeMode = true;
    eng::RefPtr<eng::Sprite> m_backgroundSprite;
    eng::RefPtr<eng::Node> m_edgeNode;
    std::vector<PlayerEndedObserver> m_playerEndedObservers;

    GameLayerBase* m_gameLayer = nullptr;  // not retained
    eng::RefPtr<DiamondSystem> m_diamondSystem;
    /// The scale of the diamonds that replace collected ones.
    float m_diamondScale = 1.0f;
    int m_frameCounter = 0;
    int m_enemySpawnCountdown = 0;
    int m_maxEnemies = 0;
    std::function<void()> m_gameOverHandler;

private:
    void userCollectedDiamond();
    void tellEnd(const std::string& victim, bool victimIsUser, const std::string* killer, bool killerIsUser,
                 DeathCause::Kind how) const;
};
