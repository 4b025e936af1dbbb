/*
 * Checks how the world decides who dies and who eats. This takes two stages: updateNearObjects()
 * fills a head's lists of nearby segments, players and pellets, and checkCollisions() then works
 * from those lists. Most tests place snakes with layOut(), add pellets, refresh the lists and run
 * one pass, in that order, since whatever arrives after the refresh is not seen. The results are
 * read from masses, the enemies left and the pellets. Further tests cover the limits on pellet
 * numbers, the pellets a dead snake leaves and the hiding of what is off screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SnakesTestSupport.h"
#include "framework/DiamondSystem.h"
#include "host/NotificationNames.h"

namespace {

using snakes_test::layOut;
using snakes_test::SnakesEnvironment;
using snakes_test::World;

class GameNodeCollisionTest : public ::testing::Test {
protected:
    // Refreshes the lists of the computer snakes and of the user. Call it after the last layOut()
    // and addPin(), or the next pass works with old neighbours.
    void refreshAll() const {
        for (EnemyPlayerNode* e : w.world->getEnemies()) e->updateNearObjects();
        w.user()->updateNearObjects();
    }
    // Creates a pellet at a fixed point and registers it with the world, which the near lists and
    // the pellet counts depend on. Dropped pellets are registered under their own type, any other
    // type as food.
    PinNode* addPin(eng::Point2 p, int type = PinNode::kTypeFood) const {
        PinNode* pin = PinNode::createWithNodeGameLayer(nullptr, w.layer.get(), p, type);
        w.world->didSpawnPins({pin}, false, type == PinNode::kTypeDeadSnake ? type : PinNode::kTypeFood);
        return pin;
    }

    // Declared before the world, so it is set up first and torn down last; the world lives
    // entirely within it.
    SnakesEnvironment env;
    World w;
};

TEST_F(GameNodeCollisionTest, HeadsTouchingKillNobody) {
    EnemyPlayerNode* a = w.addEnemy();
    EnemyPlayerNode* b = w.addEnemy();
    layOut(a, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // Two snakes of mass 10 touch below 15.05 + 15.05 - 10 = 20.1. The heads are well within that
    // and the nearest body segment, at 27, is outside it, so a death here could only come from the
    // heads.
    layOut(b, {2015.0f, 3000.0f}, {-1.0f, 0.0f});  // heads 15 apart, bodies 27
    refreshAll();
    w.world->checkCollisions();
    EXPECT_EQ(w.world->getEnemies().size(), 2u);
}

TEST_F(GameNodeCollisionTest, HeadOnABodyDiesEvenWhenBiggerAndStillEats) {
    EnemyPlayerNode* small = w.addEnemy();
    EnemyPlayerNode* big = w.addEnemy(3000.0);
    layOut(small, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // The big head rests on the small snake's third segment.
    const eng::Point2 onBody = small->getBody()[2]->getPosition() + eng::Point2{0.0f, 5.0f};
    layOut(big, onBody, {0.0f, 1.0f});
    PinNode* food = addPin(onBody + eng::Point2{-3.0f, 0.0f});
    refreshAll();
    const double bigMass = big->getMass();
    w.world->checkCollisions();

    ASSERT_EQ(w.world->getEnemies().size(), 1u);
    EXPECT_EQ(w.world->getEnemies().front(), small);
    // The meal of the same pass counts although the snake dies in it: an ordinary pellet adds 7.
    EXPECT_DOUBLE_EQ(big->getMass(), bigMass + 7.0);
    EXPECT_TRUE(food->isBeingEaten());
    // An eaten pellet heads for the place where its eater's head was.
    EXPECT_EQ(food->getTargetPoint(), onBody);
}

TEST_F(GameNodeCollisionTest, APelletIsEatenOnceByTheFirstSnakeInOrder) {
    EnemyPlayerNode* first = w.addEnemy();
    EnemyPlayerNode* second = w.addEnemy();
    w.startPlaying();
    layOut(first, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    layOut(second, {2020.0f, 3000.0f}, {-1.0f, 0.0f});
    layOut(w.user(), {2010.0f, 3010.0f}, {0.0f, -1.0f});
    // Ten units from each of the three heads, so any of them could eat it. The computer snakes go
    // in the order they were added and the user comes last: the first gets 10 + 7 = 17 and the
    // others stay at 10.
    addPin({2010.0f, 3000.0f});
    refreshAll();
    const std::size_t pinsBefore = w.world->getPins().size();
    w.world->checkCollisions();
    EXPECT_DOUBLE_EQ(first->getMass(), 17.0);
    EXPECT_DOUBLE_EQ(second->getMass(), 10.0);
    EXPECT_DOUBLE_EQ(w.user()->getMass(), 10.0);
    // One eaten, one random replacement.
    EXPECT_EQ(w.world->getPins().size(), pinsBefore);
}

TEST_F(GameNodeCollisionTest, TheUserEatsAndScores) {
    w.startPlaying();
    layOut(w.user(), {2000.0f, 3000.0f}, {1.0f, 0.0f});
    addPin({2010.0f, 3000.0f}, PinNode::kTypeDeadSnake);
    w.user()->updateNearObjects();
    w.world->checkCollisions();
    // A dropped pellet is worth 12, against 7 for ordinary food: 10 + 12 = 22.
    EXPECT_DOUBLE_EQ(w.user()->getMass(), 22.0);
    EXPECT_TRUE(w.world->getDroppedPins().empty());
}

TEST_F(GameNodeCollisionTest, AtThePelletCapFoodIsOnlyReplacedAndDropsAreHalved) {
    EnemyPlayerNode* eater = w.addEnemy();
    layOut(eater, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // Filler in rows of 100 from y = 5000 up, some 2000 units from the eater, so that it counts
    // towards the cap without being eaten. The ten pellets that follow lie at the eater's head and
    // bring the total to 1500.
    for (int i = 0; i < 1490; ++i)
        addPin({100.0f + static_cast<float>(i % 100) * 10.0f, 5000.0f + static_cast<float>(i / 100) * 10.0f});
    for (int i = 0; i < 10; ++i) addPin({2000.0f + static_cast<float>(i), 3005.0f});
    ASSERT_EQ(w.world->getPins().size(), 1500u);
    eater->updateNearObjects();
    w.world->checkCollisions();
    // 10 + 10 x 7 = 80: at the cap the food still feeds as usual.
    EXPECT_DOUBLE_EQ(eater->getMass(), 80.0);
    // The ten eaten are replaced by ten random ones; the cap is never passed.
    EXPECT_EQ(w.world->getPins().size(), 1500u);
    w.world->spawnPins(10, true);
    EXPECT_EQ(w.world->getPins().size(), 1500u);

    // A snake dying at the cap: 8 segments, radius 15, 1 pellet each instead of 2.
    EnemyPlayerNode* victim = w.addEnemy();
    w.world->spawnPinsForPlayerRemoved(victim);
    EXPECT_EQ(w.world->getDroppedPins().size(), 8u);
    // 1500 + 8: the pellets of a dead snake may pass the cap that stops the random ones.
    EXPECT_EQ(w.world->getPins().size(), 1508u);
}

TEST_F(GameNodeCollisionTest, RandomPelletCaps) {
    struct Case {
        int existing;
        int requested;
        std::size_t after;
    };
    // A request is cut down to what still fits: 1495 + 10 adds five, 1499 + 1 lands exactly on the
    // cap, and 1500 + 5 adds none.
    const Case cases[] = {{0, 1000, 1000}, {1495, 10, 1500}, {1499, 1, 1500}, {1500, 5, 1500}};
    for (const auto& c : cases) {
        w.world->removePins();
        w.world->spawnPins(c.existing, false);
        w.world->spawnPins(c.requested, false);
        EXPECT_EQ(w.world->getPins().size(), c.after) << c.existing << " + " << c.requested;
    }
}

TEST_F(GameNodeCollisionTest, FoodCapStopsRandomSpawning) {
    w.addEnemy(40100.0);
    w.world->setGameOverHandler([] {});
    // spawnPins() goes by the total mass worked out in the last update, so the big snake counts
    // only after this call. The pellets are counted after it, to leave out whatever the update
    // itself changed.
    w.world->update(1.0f / 60.0f);  // recomputes the total mass
    ASSERT_GT(w.world->getTotalMass(), 40000.0f);
    const std::size_t before = w.world->getPins().size();
    w.world->spawnPins(10, false);
    EXPECT_EQ(w.world->getPins().size(), before);
}

TEST_F(GameNodeCollisionTest, DeadSnakeTurnsIntoPellets) {
    struct Case {
        double mass;
        std::size_t pellets;
    };
    // Mass 10: 8 segments x 2; mass 1000: 52 x 2; mass 10000: 194 x 8.
    const Case cases[] = {{10.0, 16}, {1000.0, 104}, {10000.0, 1552}};
    for (const auto& c : cases) {
        w.world->removePins();
        EnemyPlayerNode* dead = w.addEnemy(c.mass);
        layOut(dead, {2000.0f, 3000.0f}, {0.0f, 1.0f});
        w.world->spawnPinsForPlayerRemoved(dead);
        EXPECT_EQ(w.world->getDroppedPins().size(), c.pellets) << c.mass;
        long long total = 0;
        // The snake is laid out along x = 2000, so a pellet's distance from that line is pure
        // scatter. The limit is 0.8 of the radius cut to a whole number: for mass 10 the radius
        // 15.05 becomes 15 and the limit 12.
        const float spread = 0.8f * static_cast<float>(static_cast<int>(dead->getRadius()));
        for (PinNode* pin : w.world->getDroppedPins()) {
            total += pin->getMass();
            EXPECT_EQ(pin->getType(), PinNode::kTypeDeadSnake);
            ASSERT_NE(pin->getCore(), nullptr);
            EXPECT_LE(pin->getPosition().x, 2000.0f + spread);
            EXPECT_GE(pin->getPosition().x, 2000.0f - spread);
        }
        // What is dropped depends on the number of pellets, 12 each, and not on the snake's mass:
        // a snake of mass 10 leaves 16 x 12 = 192.
        EXPECT_EQ(total, static_cast<long long>(c.pellets) * 12) << c.mass;
    }
}

TEST_F(GameNodeCollisionTest, TheUserDyingInAGameEndsIt) {
    EnemyPlayerNode* enemy = w.addEnemy(500.0);
    w.startPlaying();
    layOut(enemy, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    w.user()->addMass(300.0, false);
    layOut(w.user(), enemy->getBody()[3]->getPosition() + eng::Point2{0.0f, 2.0f}, {0.0f, 1.0f});
    refreshAll();
    // The enemy must have the user's body listed before the pass. Otherwise the checks at the end,
    // that nobody lists it any more, would hold without anything having been removed.
    ASSERT_FALSE(enemy->getHead()->getNearBalls().empty());
    w.world->checkCollisions();
    EXPECT_EQ(w.gameOvers, 1);
    // The user's snake is not removed like a computer snake but goes back to its starting size,
    // mass 10 with 8 segments.
    EXPECT_DOUBLE_EQ(w.user()->getMass(), 10.0);
    EXPECT_EQ(w.user()->getBallsCount(), 8);
    EXPECT_FALSE(w.world->getDroppedPins().empty());
    // Nobody still lists the user's old body.
    for (BodyBallNode* ball : enemy->getHead()->getNearBalls()) EXPECT_NE(ball->getPlayer(), w.user());
    EXPECT_FALSE(enemy->getHead()->getNearPlayers().contains(w.user()));
}

TEST_F(GameNodeCollisionTest, OutsideAGameTheUserTakesNoPart) {
    EnemyPlayerNode* enemy = w.addEnemy(500.0);
    layOut(enemy, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // The user's head lies right on an enemy segment, which would be deadly in a game. No game has
    // been started, so the user is neither listed nor killed and leaves no pellets.
    layOut(w.user(), enemy->getBody()[3]->getPosition(), {0.0f, 1.0f});
    refreshAll();
    for (BodyBallNode* ball : enemy->getHead()->getNearBalls()) EXPECT_NE(ball->getPlayer(), w.user());
    w.world->checkCollisions();
    EXPECT_EQ(w.gameOvers, 0);
    EXPECT_TRUE(w.world->getDroppedPins().empty());
}

TEST_F(GameNodeCollisionTest, NearListsFollowSnakeThenBodyOrder) {
    EnemyPlayerNode* me = w.addEnemy();
    EnemyPlayerNode* a = w.addEnemy(200.0);
    EnemyPlayerNode* far = w.addEnemy();
    EnemyPlayerNode* b = w.addEnemy();
    layOut(me, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    layOut(a, {2600.0f, 3000.0f}, {1.0f, 0.0f});
    layOut(far, {200.0f, 300.0f}, {1.0f, 0.0f});
    layOut(b, {1500.0f, 3100.0f}, {0.0f, 1.0f});
    me->updateNearObjects();

    // Builds the expected list independently, from the rule itself: a segment is near when its
    // distance to the head is less than both radii plus 720, for two snakes of mass 10 that is
    // 750.1. The far snake was added between a and b, so leaving it out must not disturb the order
    // of the other two.
    std::vector<BodyBallNode*> expected;
    for (EnemyPlayerNode* other : {a, b}) {
        for (BodyBallNode* seg : other->getBody()) {
            const double limit = me->getRadius() + other->getRadius() + 720.0;
            if (static_cast<double>(seg->getPosition().distance(me->getHead()->getPosition())) < limit) {
                expected.push_back(seg);
            }
        }
    }
    const auto& near = me->getHead()->getNearBalls();
    ASSERT_EQ(near.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(near[i], expected[i]) << i;
    ASSERT_EQ(me->getHead()->getNearPlayers().size(), 2u);
    EXPECT_EQ(me->getHead()->getNearPlayers()[0], a);
    EXPECT_EQ(me->getHead()->getNearPlayers()[1], b);
}

TEST_F(GameNodeCollisionTest, NearListsKeepTheirOrderWhenABodyChangedBehindItsSnakesBack) {
    // A segment taken out of its body's list but left in the index has a
    // place at or past the body's end: the lists are still by snake, then
    // by place, and a death still takes the whole snake out of them.
    EnemyPlayerNode* me = w.addEnemy();
    EnemyPlayerNode* a = w.addEnemy(200.0);
    EnemyPlayerNode* b = w.addEnemy();
    layOut(me, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    layOut(a, {2300.0f, 3000.0f}, {1.0f, 0.0f});
    layOut(b, {1700.0f, 3100.0f}, {0.0f, 1.0f});
    // Holds a reference of its own, because the segment leaves the body's list on the next line
    // and is still needed for the comparison and the final clean-up.
    const eng::RefPtr<BodyBallNode> taken(a->getBody()[1]);
    a->eraseBodySegment(taken.get());
    me->updateNearObjects();

    std::vector<BodyBallNode*> expected;
    for (EnemyPlayerNode* other : {a, b}) {
        // Puts the loose segment back among its snake's others and sorts by the index the segments
        // carry, which is the order the near list must have. No distance test is needed, as both
        // snakes lie entirely within reach.
        std::vector<BodyBallNode*> body(other->getBody().begin(), other->getBody().end());
        if (other == a) body.push_back(taken.get());
        std::sort(body.begin(), body.end(), [](const BodyBallNode* x, const BodyBallNode* y) {
            return x->getPatternIndex() < y->getPatternIndex();
        });
        expected.insert(expected.end(), body.begin(), body.end());
    }
    EXPECT_EQ(me->getHead()->getNearBalls().snapshot(), expected);
    me->getHead()->removeNearObjectsOfPlayer(a);
    std::vector<BodyBallNode*> left(b->getBody().begin(), b->getBody().end());
    EXPECT_EQ(me->getHead()->getNearBalls().snapshot(), left);
    // Erasing it from the body left it in the index, so it has to be taken out by hand.
    taken->remove();
}

TEST_F(GameNodeCollisionTest, NearPelletsByCreationPoint) {
    EnemyPlayerNode* me = w.addEnemy();
    layOut(me, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // At 195 the pellet is just within the reach of 195.05, and the next one, at 196, is just
    // outside.
    PinNode* inside = addPin({2000.0f + 195.0f, 3000.0f});  // 180 + 15.05 reaches it
    addPin({2000.0f + 196.0f, 3000.0f});
    PinNode* inside2 = addPin({2000.0f, 3000.0f - 100.0f});
    me->updateNearObjects();
    const auto& near = me->getHead()->getNearPins();
    ASSERT_EQ(near.size(), 2u);
    // The list is not sorted by distance: the pellet 195 away was added first and comes before the
    // one 100 away.
    EXPECT_EQ(near[0], inside);
    EXPECT_EQ(near[1], inside2);
}

TEST_F(GameNodeCollisionTest, CullingHidesWhatIsOffScreen) {
    GameNode* world = w.world.get();
    world->setScale(0.5f);
    world->setPosition(0.0f, 0.0f);
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    // The world sits at the origin at half size, so a screen position divided by 0.5 gives the
    // world position. The margin of 180 is in world units: 179 past the edge is still shown, 181
    // is not.
    const float right = visible.width / 0.5f;  // world x at the right edge of the view
    PinNode* onScreen = addPin({10.0f, 10.0f});
    PinNode* inMargin = addPin({right + 179.0f, 10.0f});
    PinNode* offScreen = addPin({right + 181.0f, 10.0f});
    EnemyPlayerNode* nearSnake = w.addEnemy();
    EnemyPlayerNode* farSnake = w.addEnemy();
    // A segment of mass 10 is shown up to 180 + 180 + 15.05 = 375.05 past the edge, so 300 is
    // inside and 400 outside.
    layOut(nearSnake, {right + 300.0f, 100.0f}, {0.0f, 1.0f});
    layOut(farSnake, {right + 400.0f, 1000.0f}, {0.0f, 1.0f});
    world->updatePinsVisibility();
    EXPECT_TRUE(onScreen->areSpritesVisible());
    EXPECT_TRUE(inMargin->areSpritesVisible());
    EXPECT_FALSE(offScreen->areSpritesVisible());
    // Segments get another 180 plus their radius.
    EXPECT_TRUE(nearSnake->getHead()->isVisible());
    EXPECT_FALSE(farSnake->getHead()->isVisible());
    EXPECT_FALSE(farSnake->getHead()->getSprite()->isVisible());
}

TEST_F(GameNodeCollisionTest, OnlyWhatTheNearListsHoldCounts) {
    // A body and a pellet that arrive within reach after the refresh are not
    // in the lists, so they neither kill nor feed until the next refresh.
    EnemyPlayerNode* me = w.addEnemy();
    EnemyPlayerNode* other = w.addEnemy();
    layOut(me, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    layOut(other, {3500.0f, 4500.0f}, {1.0f, 0.0f});
    refreshAll();
    layOut(other, me->getHead()->getPosition() + eng::Point2{0.0f, 40.0f}, {0.0f, 1.0f});  // body on my head
    PinNode* food = addPin(me->getHead()->getPosition() + eng::Point2{5.0f, 0.0f});
    w.world->checkCollisions();
    EXPECT_EQ(w.world->getEnemies().size(), 2u);
    EXPECT_FALSE(food->isBeingEaten());
    EXPECT_DOUBLE_EQ(me->getMass(), 10.0);

    // Nothing has moved since the last pass; the refresh alone makes the difference. The snake now
    // dies on the other's body and still eats the pellet in the same pass.
    refreshAll();
    w.world->checkCollisions();
    ASSERT_EQ(w.world->getEnemies().size(), 1u);
    EXPECT_EQ(w.world->getEnemies().front(), other);
    EXPECT_TRUE(food->isBeingEaten());
}

TEST_F(GameNodeCollisionTest, AListedBodyKillsAfterItsSnakeLeftTheGame) {
    // The lists were made while the user played; the game has ended since.
    EnemyPlayerNode* enemy = w.addEnemy();
    w.startPlaying();
    layOut(enemy, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    layOut(w.user(), {2004.0f, 3020.0f}, {0.0f, 1.0f});  // enemy head on the user's second segment
    enemy->updateNearObjects();
    ASSERT_TRUE(enemy->getHead()->getNearPlayers().contains(w.user()));
    // The state changes after the refresh on purpose. Had the lists been made outside a game, the
    // user's body would not be in them and the enemy would live.
    w.layer->setState(GameLayerBase::kStateHome);
    w.world->checkCollisions();
    EXPECT_TRUE(w.world->getEnemies().empty());
    EXPECT_EQ(w.gameOvers, 0);
}

TEST_F(GameNodeCollisionTest, ASnakeThatGrewEarlierInThePassKillsWithItsNewSize) {
    EnemyPlayerNode* eater = w.addEnemy();
    EnemyPlayerNode* victim = w.addEnemy();
    layOut(eater, {2000.0f, 3000.0f}, {1.0f, 0.0f});
    // 22.1 from a segment of the eater: clear of radii 15.05 + 15.05 - 10,
    // within reach once the eater has eaten 700 and has radius 18.55.
    const eng::Point2 segment = eater->getBody()[4]->getPosition();
    layOut(victim, segment + eng::Point2{0.0f, 22.1f}, {0.0f, -1.0f});
    // A hundred pellets of 7 take the eater from 10 to 710. The reach to the victim's head then
    // grows from 20.1 to 15.05 + 18.55 - 10 = 23.6, more than the 22.1 between them. The eater was
    // added first and so eats before the victim is checked; in the opposite order the victim would
    // survive.
    for (int i = 0; i < 100; ++i) addPin(eater->getHead()->getPosition());
    refreshAll();
    w.world->checkCollisions();
    EXPECT_DOUBLE_EQ(eater->getMass(), 710.0);
    ASSERT_EQ(w.world->getEnemies().size(), 1u);
    EXPECT_EQ(w.world->getEnemies().front(), eater);
}

TEST_F(GameNodeCollisionTest, ASnakeLeavesTheNearListsHoweverTheyWereSet) {
    EnemyPlayerNode* me = w.addEnemy();
    EnemyPlayerNode* b = w.addEnemy();
    EnemyPlayerNode* c = w.addEnemy();
    HeadBallNode* head = me->getHead();
    // The lists are set in two ways: with the players the segments belong to, and as bare
    // segments. In the second case the near players are empty, so removing a snake cannot depend
    // on finding it there.
    for (const bool withPlayers : {true, false}) {
        eng::RefVector<BodyBallNode> balls;
        for (EnemyPlayerNode* snake : {c, b}) {
            for (BodyBallNode* ball : snake->getBody()) balls.pushBack(ball);
        }
        if (withPlayers) {
            eng::RefVector<PlayerNode> players;
            players.pushBack(c);
            players.pushBack(b);
            head->setNearBallsOfPlayers(balls, players);
        } else {
            // Drops the players left over from the first round, which would otherwise still name
            // the owners of the segments.
            head->clearNearObjects();
            head->setNearBalls(balls);  // the near players say nothing about these
        }
        head->removeNearObjectsOfPlayer(b);
        head->removeNearObjectsOfPlayer(me);  // has nothing listed
        // The segments of c must remain complete and in their order, after both the removal of b
        // and the one that finds nothing to remove.
        EXPECT_EQ(head->getNearBalls().snapshot(), c->getBody().snapshot()) << withPlayers;
        EXPECT_FALSE(head->getNearPlayers().contains(b)) << withPlayers;
        EXPECT_EQ(head->getNearPlayers().size(), withPlayers ? 1u : 0u);
    }
}

}  // namespace
