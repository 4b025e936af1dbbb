// What both modes' worlds do alike, on each mode's own world: the spawn
// countdown, the camera's still and following states, the diamond pick-up
// and its bookkeeping, and the ends the user meets or causes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>
#include <vector>

#include "cells/CellsWorldSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/NotificationCenter.h"
#include "framework/DeathCause.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "framework/PlayerEnd.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"
#include "snakes/SnakesTestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Gives the typed tests one set of names for the types, limits and scene builders of a mode.
// CellsMode must offer the same names with the same meaning, because the test bodies reach a
// mode's specifics through them.
struct SnakesMode {
    using Environment = snakes_test::SnakesEnvironment;
    using World = snakes_test::World;
    static constexpr int kCap = GameNode::kMaxEnemies;
    static constexpr DeathCause::Kind kUserEnd = DeathCause::Kind::Crashed;

    static GameNode* world(const World& w) { return w.world.get(); }
    static void setStaticCamera(const World& w, bool isStatic) { w.world->setStaticCamera(isStatic); }
    static PlayerNode* addEnemyAt(const World& w, eng::Point2 at) {
        EnemyPlayerNode* enemy = w.addEnemy();
        snakes_test::layOut(enemy, at, {1.0f, 0.0f});
        return enemy;
    }
    static void putUserAt(const World& w, eng::Point2 at) { snakes_test::layOut(w.user(), at, {1.0f, 0.0f}); }
    /// A heavier snake whose body the user's head lies on.
    static PlayerNode* addUsersEnd(const World& w) {
        EnemyPlayerNode* enemy = w.addEnemy(500.0);
        // The enemy is laid out first because the user's place is read from its body: 2 units
        // beside segment 3, heading across it. The refresh comes last, once both snakes lie where
        // they will collide.
        snakes_test::layOut(enemy, {2000.0f, 3000.0f}, {1.0f, 0.0f});
        snakes_test::layOut(w.user(), enemy->getBody()[3]->getPosition() + eng::Point2{0.0f, 2.0f},
                            {0.0f, 1.0f});
        refreshAll(w);
        return enemy;
    }
    /// A small snake whose head lies on the user's body.
    static PlayerNode* addUsersVictim(const World& w) {
        // The mass is added before the layout, so that the body laid out, and the segment 3 read
        // from it, is that of the grown snake.
        w.user()->addMass(300.0, false);
        snakes_test::layOut(w.user(), {1000.0f, 1000.0f}, {1.0f, 0.0f});
        EnemyPlayerNode* victim = w.addEnemy();
        snakes_test::layOut(victim, w.user()->getBody()[3]->getPosition() + eng::Point2{0.0f, 2.0f},
                            {0.0f, 1.0f});
        refreshAll(w);
        return victim;
    }
    // The tests call checkCollisions without running a frame first, so what each player holds as
    // near has to be brought up to date by hand after the last move.
    static void refreshAll(const World& w) {
        for (EnemyPlayerNode* e : w.world->getEnemies()) e->updateNearObjects();
        w.user()->updateNearObjects();
    }
};

struct CellsMode {
    using Environment = cells_test::CellsEnvironment;
    using World = cells_test::World;
    static constexpr int kCap = GameNodeCells::kMaxEnemies;
    static constexpr DeathCause::Kind kUserEnd = DeathCause::Kind::Eaten;

    static GameNodeCells* world(const World& w) { return w.world; }
    static void setStaticCamera(const World& w, bool isStatic) { w.world->setStaticMode(isStatic); }
    static PlayerNodeCells* addEnemyAt(const World& w, eng::Point2 at) { return w.addEnemy(10.0, at); }
    // Moves the front cell alone, which places the whole user only while it has a single cell.
    static void putUserAt(const World& w, eng::Point2 at) { World::place(w.user()->getCells().front(), at); }
    /// A heavy computer player over the user's one cell.
    static PlayerNodeCells* addUsersEnd(const World& w) {
        putUserAt(w, {1010.0f, 1000.0f});
        // The centres lie 10 units apart, with a mass of 100 against the user's starting mass, so
        // this overlap ends the user and not the enemy.
        EnemyPlayerNodeCells* enemy = w.addEnemy(100.0, {1000.0f, 1000.0f});
        refreshAll(w);
        return enemy;
    }
    /// A light computer player under the user's heavy cell.
    static PlayerNodeCells* addUsersVictim(const World& w) {
        BallNodeCells* cell = w.user()->getCells().front();
        // The roles are turned round here: 100 for the user against 20 for the victim, again 10
        // units apart.
        cell->setMass(100.0);
        World::place(cell, {1000.0f, 1000.0f});
        EnemyPlayerNodeCells* victim = w.addEnemy(20.0, {1010.0f, 1000.0f});
        refreshAll(w);
        return victim;
    }
    static void refreshAll(const World& w) {
        for (EnemyPlayerNodeCells* e : w.world->getEnemies()) e->updateNearObjects();
        w.user()->updateNearObjects();
    }
};

template <class Mode>
class GameNodeSharedTest : public ::testing::Test {
protected:
    using World = typename Mode::World;

    // The audio engine is a singleton, so plays recorded by an earlier test are taken and dropped
    // before this one counts.
    GameNodeSharedTest() { (void)eng::AudioEngine::getInstance()->takeRecordedPlays(); }
    // This body runs before w and env are destroyed, so observers registered under the fixture are
    // gone by then.
    ~GameNodeSharedTest() override { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

    [[nodiscard]] auto* world() const { return Mode::world(w); }

    /// How often `name` was played since the last call.
    static int played(const std::string& name, float* volume = nullptr) {
        // Taking the plays empties the whole record, so those under other names are lost too: ask
        // about one name per step. With several matches volume gets the last one; with none it is
        // left as it was.
        const std::vector<eng::RecordedPlay> plays = eng::AudioEngine::getInstance()->takeRecordedPlays();
        int count = 0;
        for (const eng::RecordedPlay& play : plays) {
            if (play.name != name) continue;
            ++count;
            if (volume) *volume = play.volume;
        }
        return count;
    }

    // Declared before w, so the environment is ready when the world is built and is destroyed
    // after it.
    typename Mode::Environment env;
    World w;
};

using Modes = ::testing::Types<SnakesMode, CellsMode>;
// Each test below runs once per mode. The bodies are templates, so fixture members have to be
// reached through this->.
TYPED_TEST_SUITE(GameNodeSharedTest, Modes);

TYPED_TEST(GameNodeSharedTest, TheCountdownAddsAComputerPlayerEvery90FramesUpToTheCap) {
    const int cap = TypeParam::kCap;
    const struct {
        int before;
        int after;
    } cases[] = {{0, 1}, {cap - 1, cap}, {cap, cap}};
    // The rows cover an empty world, the last free place and a full one. A full world gains
    // nobody, yet its countdown restarts at 90 as well. Spawning by hand leaves the countdown at
    // 0, as the assertion confirms.
    for (const auto& c : cases) {
        this->world()->reset();
        for (int i = 0; i < c.before; ++i) this->world()->spawnEnemy(0);
        // The countdown starts at 0: the first frame already spawns.
        ASSERT_EQ(this->world()->getEnemySpawnCountdown(), 0);
        this->world()->update(kDt);
        EXPECT_EQ(static_cast<int>(this->world()->getEnemies().size()), c.after) << c.before;
        EXPECT_EQ(this->world()->getEnemySpawnCountdown(), 90) << c.before;
    }
    this->world()->reset();
    this->world()->update(kDt);
    // Frames 1 to 89 only count down from 90 to 1, so there is still one enemy; the next update
    // reaches 0 and adds the second.
    for (int frame = 1; frame < 90; ++frame) this->world()->update(kDt);
    EXPECT_EQ(this->world()->getEnemies().size(), 1u);
    this->world()->update(kDt);
    EXPECT_EQ(this->world()->getEnemies().size(), 2u);
}

TYPED_TEST(GameNodeSharedTest, AStaticCameraHoldsStillWhateverItObserves) {
    TypeParam::addEnemyAt(this->w, {2000.0f, 3000.0f});
    this->world()->setPosition(12.0f, 34.0f);
    const float scale = this->world()->getScale();
    this->world()->updatePlayerToObserve();
    // Without an observed player the camera would have nothing to follow and standing still would
    // prove nothing. The test sets no camera mode, so it also relies on a new world starting with
    // a static camera.
    ASSERT_NE(this->world()->getObservedPlayer(), nullptr);
    for (int i = 0; i < 10; ++i) this->world()->update(kDt);
    EXPECT_EQ(this->world()->getPosition(), (eng::Point2{12.0f, 34.0f}));
    EXPECT_EQ(this->world()->getScale(), scale);
}

TYPED_TEST(GameNodeSharedTest, AMovingCameraPutsTheObservedPlayerInTheMiddleOfTheScreen) {
    auto* enemy = TypeParam::addEnemyAt(this->w, {1234.0f, 3210.0f});
    TypeParam::setStaticCamera(this->w, false);
    this->world()->updatePlayerToObserve(enemy);
    // The scale is set by hand and updatePosition called alone, since a whole frame could also
    // zoom. A player at x = 1234 is drawn 493.6 from the world's origin at 0.4, so the origin must
    // lie that far left of the screen's middle.
    this->world()->setScale(0.4f);
    this->world()->updatePosition();
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(this->world()->getPositionX(), visible.width / 2.0f - enemy->getPositionX() * 0.4f);
    EXPECT_FLOAT_EQ(this->world()->getPositionY(), visible.height / 2.0f - enemy->getPositionY() * 0.4f);
}

TYPED_TEST(GameNodeSharedTest, DiamondsBankOnlyForTheUserAndOnlyInAGame) {
    DiamondSystem* system = this->world()->getDiamondSystem();
    int posts = 0;
    eng::NotificationCenter::getInstance()->addObserver(this, NotificationNames::kIncreaseDiamonds,
                                                        [&posts](eng::Ref*) { ++posts; });
    const int saved = GameSaveData::getInstance()->getDiamonds();
    // Both pointers are taken before the first pick-up, because replacements join the system and
    // an index need not name the same diamond later.
    DiamondNode* forEnemy = system->getDiamonds()[0];
    DiamondNode* forUser = system->getDiamonds()[1];
    const int count = system->getNumberOfDiamondsIntoSystem();

    // A computer player takes a diamond for nobody; the user outside a game takes none.
    TypeParam::addEnemyAt(this->w, forEnemy->getPosition());
    TypeParam::putUserAt(this->w, forUser->getPosition());
    this->world()->checkCollisions();
    EXPECT_TRUE(forEnemy->isBeingCollected());
    EXPECT_FALSE(forUser->isBeingCollected());
    // The flying one is still there beside its replacement.
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), count + 1);
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), saved);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(this->played("point.wav"), 0);

    this->w.startPlaying();
    this->world()->checkCollisions();
    EXPECT_TRUE(forUser->isBeingCollected());
    EXPECT_EQ(forUser->getTargetPoint(), this->w.user()->getPosition());
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), count + 2);
    float volume = 0.0f;
    // The check before the game emptied the record, so this single play belongs to the user's
    // pick-up.
    EXPECT_EQ(this->played("point.wav", &volume), 1);
    EXPECT_FLOAT_EQ(volume, 0.3f);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(this->w.user()->getDiamondsThisGame(), 1);
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), saved + 1);
    // Written at once: a fresh load of the file sees it.
    eng::RefPtr<GameSaveData> reloaded(GameSaveData::createFromFile());
    EXPECT_EQ(reloaded->getDiamonds(), saved + 1);

    // A diamond on its way is not taken again.
    this->world()->checkCollisions();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(system->getNumberOfDiamondsIntoSystem(), count + 2);
}

TYPED_TEST(GameNodeSharedTest, ABalanceAtTheIntLimitStaysThereWhenADiamondIsBanked) {
    // One more on either counter would overflow a signed int, so both the saved balance and the
    // game's own count have to stop at INT_MAX.
    GameSaveData::getInstance()->setDiamonds(INT_MAX);
    this->w.user()->setDiamondsThisGame(INT_MAX);
    this->w.startPlaying();
    DiamondNode* forUser = this->world()->getDiamondSystem()->getDiamonds()[0];
    TypeParam::putUserAt(this->w, forUser->getPosition());
    this->world()->checkCollisions();
    // Unchanged balances mean something only if the diamond really was taken, so this is asserted
    // first.
    ASSERT_TRUE(forUser->isBeingCollected());
    EXPECT_EQ(GameSaveData::getInstance()->getDiamonds(), INT_MAX);
    EXPECT_EQ(this->w.user()->getDiamondsThisGame(), INT_MAX);
}

TYPED_TEST(GameNodeSharedTest, TheUsersEndInAGameIsToldNotedAndHeardAndEndsTheGame) {
    std::vector<PlayerEnd> ends;
    this->world()->addPlayerEndedObserver([&ends](const PlayerEnd& end) { ends.push_back(end); });
    this->w.user()->setName("me");
    // The same collision is built outside a game and then in one. ends gathers both passes, so its
    // single entry shows that the first told nobody. The reset clears the first pass's killer
    // away.
    for (const bool playing : {false, true}) {
        this->world()->reset();
        if (playing) this->w.startPlaying();
        auto* killer = TypeParam::addUsersEnd(this->w);
        killer->setName("Big");
        (void)this->played("enemy.wav");
        this->world()->checkCollisions();
        EXPECT_EQ(this->w.gameOvers, playing ? 1 : 0);
        float volume = 0.0f;
        EXPECT_EQ(this->played("enemy.wav", &volume), playing ? 1 : 0);
        if (playing) {
            EXPECT_FLOAT_EQ(volume, 1.0f);
        }
        const DeathCause& cause = this->w.layer->getUserDeathCause();
        EXPECT_EQ(cause.getKind(), playing ? TypeParam::kUserEnd : DeathCause::Kind::None) << playing;
        EXPECT_EQ(cause.getBy(), playing ? "Big" : "") << playing;
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].victim, "me");
    EXPECT_TRUE(ends[0].victimIsUser);
    EXPECT_EQ(ends[0].killer, "Big");
    EXPECT_FALSE(ends[0].killerIsUser);
}

TYPED_TEST(GameNodeSharedTest, AnEndTheUserCausesIsToldWithTheUserAsTheOneWhoEndedIt) {
    std::vector<PlayerEnd> ends;
    this->world()->addPlayerEndedObserver([&ends](const PlayerEnd& end) { ends.push_back(end); });
    this->w.user()->setName("me");
    this->w.startPlaying();
    auto* victim = TypeParam::addUsersVictim(this->w);
    // The collision takes the victim out of the world. This reference keeps the object alive, so
    // its address still names it in the search of the enemy list at the end. The pointed-to type
    // differs by mode, hence the decltype.
    const eng::RefPtr<std::remove_pointer_t<decltype(victim)>> held(victim);
    victim->setName("Small");
    this->world()->checkCollisions();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].victim, "Small");
    EXPECT_FALSE(ends[0].victimIsUser);
    EXPECT_EQ(ends[0].killer, "me");
    EXPECT_TRUE(ends[0].killerIsUser);
    EXPECT_EQ(this->w.gameOvers, 0);
    // The user played on: nothing is noted for the game-over panel.
    EXPECT_EQ(this->w.layer->getUserDeathCause().getKind(), DeathCause::Kind::None);
    EXPECT_EQ(std::count(this->world()->getEnemies().begin(), this->world()->getEnemies().end(), victim), 0);
}

}  // namespace
