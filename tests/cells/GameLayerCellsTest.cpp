/*
 * Plays the cells game through a complete scene and checks what the layer, the world, the user and
 * the display agree on as games start, run and end. A test builds its own CellsScene, begins play
 * where it needs a running game, sets masses and positions directly, and then steps frames or runs
 * one collision pass by hand. Such a pass works from neighbour lists, so the helpers move cells
 * first, rebuild the lists second and collide last. Random placement is tested by seeding the
 * generators, noting the outcome and replaying the same draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cells/BallNodeCells.h"
#include "cells/CellsSceneSupport.h"
#include "cells/CellsStateReport.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/PinNodeCells.h"
#include "engine/core/RandomSources.h"
#include "engine/core/SharedRandom.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/TextField.h"
#include "frontend/GameOverNode.h"
#include "frontend/HomeGui.h"

namespace {

using cells_test::CellsScene;

// With the joypad and the action button both off, a touch on the arena steers, and a second touch
// soon after it splits the user's cells. Tests that steer or split by touch start the scene with
// these preferences.
const eng::ValueMap kPointingAndDoubleTap{{"joypad_enabled", eng::Value(false)},
                                          {"action_button_enabled", eng::Value(false)}};

/// The user's colour as the state dump gives it.
std::vector<int> dumpedColor(const GameLayerCells& layer) {
    std::vector<int> rgb;
    // The report stays in a local, so that the nested map and list walked by the loop cannot
    // belong to a temporary that is already gone.
    const eng::Value game = CellsStateReport::describe(layer);
    for (const eng::Value& c : game.asValueMap().at("player").asValueMap().at("color").asValueVector()) {
        rgb.push_back(c.asInt());
    }
    return rgb;
}

eng::Point2 middle() { return {cells_test::kDesignWidth / 2.0f, cells_test::kDesignHeight / 2.0f}; }

void begin(CellsScene& s, int id, eng::Point2 at) {
    // The touch belongs to a temporary that lives until the call returns, so the layer gets a
    // pointer that is good for this call only.
    s.layer->onTouchBegan(CellsScene::touchAt(id, at).get(), nullptr);
}

/// Gives the player's only cell `mass` at once (a reset cell is drawn at
/// radius 0 until its mass changes).
void weigh(PlayerNodeCells* player, double mass) {
    BallNodeCells* cell = player->getCells().front();
    // addMass takes a difference: a fresh cell of 10 weighed to 100 gets 90 more, and a target
    // below the present mass gives a negative amount.
    cell->addMass(mass - cell->getMass(), true);
}

/// Puts the user's cells over pellet `index` of the world and lets a
/// collision pass run on fresh neighbour lists.
void eatPelletAt(CellsScene& s, std::size_t index) {
    const eng::Point2 at = s.world()->getPins().at(index)->getPosition();
    for (BallNodeCells* cell : s.user()->getCells()) cell->moveTo(at);
    s.user()->setPosition(at);
    // The lists come after the move; lists built before it would describe the neighbourhood of the
    // old place, and the pass could miss the pellet.
    s.user()->updateNearObjects();
    s.world()->checkCollisions();
}

std::size_t visibleCells(const PlayerNodeCells& player) {
    const auto& cells = player.getCells();
    return static_cast<std::size_t>(std::count_if(
        cells.begin(), cells.end(), [](const BallNodeCells* cell) { return cell->isVisible(); }));
}

TEST(GameLayerCellsTest, TheHomeArenaHasBumpersAGravityFreePhysicsWorldAndTheCameraOnTheHeaviest) {
    CellsScene s;
    ASSERT_NE(s.layer, nullptr);
    EXPECT_EQ(s.world()->getBumpers().size(), 6u);
    ASSERT_NE(s.scene->getPhysicsWorld(), nullptr);
    EXPECT_EQ(s.scene->getPhysicsWorld()->getGravity(), (eng::Point2{0.0f, 0.0f}));

    // The camera starts on the heaviest computer player.
    const auto& enemies = s.world()->getEnemies();
    // Equal masses give the first of them, because max_element moves on only for a strictly
    // greater one. The result is dereferenced below, so the arena must hold at least one computer
    // player.
    const auto heaviest = std::max_element(enemies.begin(), enemies.end(), [](const auto* a, const auto* b) {
        return a->getTotalMass() < b->getTotalMass();
    });
    EXPECT_EQ(s.world()->getObservedPlayer(), *heaviest);

    // The settings panel's backdrop comes from the snakes atlas.
    EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("pin.png"), nullptr);
    EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("cells_split_button.png"), nullptr);
}

TEST(GameLayerCellsTest, PlayStartsAGameWithOneFreshCellNamedForEveryone) {
    CellsScene s;
    // The nickname is typed before play starts, as a person would do it on the home screen.
    s.layer->getHomeGui()->getNicknameField()->setString("Blob");
    s.layer->play();
    ASSERT_EQ(s.user()->getCells().size(), 1u);
    EXPECT_EQ(visibleCells(*s.user()), 1u);
    EXPECT_EQ(s.user()->getCells().front()->getMass(), 10.0);
    // A fresh cell has no spread: the camera aims at its closest zoom.
    EXPECT_DOUBLE_EQ(s.world()->getTargetScale(), 0.5);

    s.step(10);
    // The display's nickname reaches every cell's label.
    EXPECT_EQ(s.user()->getCells().front()->getNameLabel()->getString(), "Blob");
}

TEST(GameLayerCellsTest, WhatSurroundsTheUserIsShownFromTheFirstFrameOfAGame) {
    CellsScene s;
    // Far from where the home screen's camera stands.
    s.layer->play();
    const eng::Point2 user = s.user()->getPosition();
    // If the user happened to start near the origin, its surroundings could be visible already and
    // the test would prove nothing.
    ASSERT_GT(user.distance(eng::Point2{}), 1000.0f);
    // The world units the screen shows around the user, at the zoom of the start.
    const float scale = s.world()->getScale();
    // Dividing by the scale turns screen lengths into world lengths: at a scale of 0.5, half a
    // screen of 400 covers 800 world units.
    const float halfWidth = cells_test::kDesignWidth / 2.0f / scale;
    const float halfHeight = cells_test::kDesignHeight / 2.0f / scale;
    const auto onScreen = [&](eng::Point2 p) {
        return std::abs(p.x - user.x) < halfWidth && std::abs(p.y - user.y) < halfHeight;
    };
    int shown = 0;
    for (const PinNodeCells* pin : s.world()->getPins()) {
        if (!onScreen(pin->getPosition())) continue;
        EXPECT_TRUE(pin->getBody()->isVisible());
        EXPECT_TRUE(pin->getRim()->isVisible());
        ++shown;
    }
    // Without a minimum, a start among no pellets at all would pass the loop above unchecked.
    EXPECT_GT(shown, 5);
    for (const EnemyPlayerNodeCells* enemy : s.world()->getEnemies()) {
        for (const BallNodeCells* cell : enemy->getCells()) {
            if (onScreen(cell->getPosition())) {
                EXPECT_TRUE(cell->isVisible()) << enemy->getName();
            }
        }
    }
}

TEST(GameLayerCellsTest, TheNextGameStartsFromOneCellOfMassTenWhateverTheLastOneLeft) {
    CellsScene s;
    s.layer->play();
    weigh(s.user(), 200.0);
    // Splitting halves each cell, so 200 becomes two cells of 100 and then four of 50. The next
    // game must not inherit any of them.
    s.user()->split();
    s.user()->split();
    ASSERT_EQ(s.user()->getCells().size(), 4u);
    // Score and diamonds are made non-zero, so that the zeros checked after the second start show
    // a real reset.
    s.hud()->addScore(40);
    s.user()->setDiamondsThisGame(2);
    s.layer->gameIsOver();

    s.layer->play();
    ASSERT_EQ(s.user()->getCells().size(), 1u);
    EXPECT_EQ(s.user()->getTotalMass(), 10.0);
    EXPECT_EQ(s.hud()->getScore(), 0);
    EXPECT_EQ(s.layer->getDiamondsThisGame(), 0);
    EXPECT_TRUE(s.user()->isVisible());
    EXPECT_EQ(visibleCells(*s.user()), 1u);
    // The world lives on between games.
    EXPECT_EQ(s.world()->getPins().size(), 1000u);
    EXPECT_EQ(s.world()->getBumpers().size(), 6u);
}

TEST(GameLayerCellsTest, EachGameDressesTheUserInTheActiveSkinAndColour) {
    CellsScene s;
    GameSaveData* save = GameSaveData::getInstance();
    save->setActiveSkin("skin002_cell", false);
    save->setActiveSkinColor({200, 100, 0}, false);
    s.layer->play();
    EXPECT_EQ(s.user()->getSkin()["core"]["image"].asString(), "skin002_cell_core.png");
    const float* fill = s.user()->getFillColor();
    const float* border = s.user()->getBorderColor();
    EXPECT_FLOAT_EQ(fill[0], 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(fill[1], 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(fill[2], 0.0f);
    EXPECT_FLOAT_EQ(fill[3], 1.0f);
    // The border is the fill darkened by 0.1 in each channel and held at 0 from below: red goes
    // from about 0.784 to 0.684, while blue stays 0 instead of becoming -0.1.
    EXPECT_FLOAT_EQ(border[0], 200.0f / 255.0f - 0.1f);
    EXPECT_FLOAT_EQ(border[1], 100.0f / 255.0f - 0.1f);
    EXPECT_FLOAT_EQ(border[2], 0.0f);
    const BallNodeCells* cell = s.user()->getCells().front();
    ASSERT_NE(cell->getCoreSprite(), nullptr);
    EXPECT_EQ(cell->getCoreSprite()->getColor(), (eng::RGB8{200, 100, 0}));
    EXPECT_EQ(dumpedColor(*s.layer), (std::vector<int>{200, 100, 0}));

    // A random colour is one of the skin's own.
    save->setActiveSkinRandomColor(true, false);
    // The skin and colour are put on when a game starts, so the changed setting needs a finished
    // game and a new one.
    s.layer->gameIsOver();
    s.layer->play();
    const Json::Value& colors = s.user()->getSkin()["colors"];
    bool listed = false;
    for (const Json::Value& entry : colors) {
        const Json::Value& rgb = entry["color"];
        // The exact comparison of floats holds because the same division by 255 is applied to the
        // same listed numbers on both sides.
        listed = listed || (s.user()->getFillColor()[0] == rgb[0].asFloat() / 255.0f &&
                            s.user()->getFillColor()[1] == rgb[1].asFloat() / 255.0f &&
                            s.user()->getFillColor()[2] == rgb[2].asFloat() / 255.0f);
    }
    EXPECT_TRUE(listed);
    const float* drawn = s.user()->getFillColor();
    // Rounding undoes the division by 255. Plain truncation could turn a channel that comes back
    // as 199.99999 into 199 instead of 200.
    EXPECT_EQ(dumpedColor(*s.layer), (std::vector<int>{static_cast<int>(std::lround(drawn[0] * 255.0f)),
                                                       static_cast<int>(std::lround(drawn[1] * 255.0f)),
                                                       static_cast<int>(std::lround(drawn[2] * 255.0f))}));
}

TEST(GameLayerCellsTest, TheUserStartsClearOfEveryComputerCell) {
    CellsScene s;
    // The position is random, so one draw could be clear by luck; twenty make that unlikely.
    for (int attempt = 0; attempt < 20; ++attempt) {
        s.user()->setRandomPosition(0);
        const eng::Point2 at = s.user()->getPosition();
        EXPECT_EQ(s.user()->getCells().front()->getPosition(), at);
        for (const EnemyPlayerNodeCells* enemy : s.world()->getEnemies()) {
            for (const BallNodeCells* cell : enemy->getCells()) {
                // The gap is measured from the edge of the computer cell: one of mass 100 has
                // radius 50, so the user must start at least 250 from its centre.
                EXPECT_GE(static_cast<double>(at.distance(cell->getPosition())), cell->getRadius() + 200.0);
            }
        }
    }
}

TEST(GameLayerCellsTest, AStartPositionIsDrawnAtMostAHundredAndOneTimes) {
    CellsScene s;
    // One computer cell that covers the whole start area: no draw is clear.
    BallNodeCells* giant = s.world()->getEnemies().front()->getCells().front();
    giant->moveTo({1500.0f, 2250.0f});
    // The radius is now about 2236. The farthest corner of the start area lies only about 1622
    // from its centre, where the giant stands, so every draw falls inside it.
    giant->setMass(200000.0);

    eng::seedRandomSources(11);
    s.user()->setRandomPosition(0);
    // The number drawn right after the placement marks how far the placement advanced the
    // generator; the replay below must arrive at the same one.
    const double next = eng::randomReal(0.0, 1.0);
    const eng::Point2 placed = s.user()->getPosition();

    eng::seedRandomSources(11);
    eng::Point2 farthest;
    // Each draw takes two numbers, x before y, so 101 draws use up 202. Another count or another
    // order would put the replay out of step.
    for (int draw = 0; draw < 101; ++draw) {
        const double u = eng::randomReal(0.0, 1.0);
        const double v = eng::randomReal(0.0, 1.0);
        // The start area is the middle three fifths of the arena, x from 600 to 2400 and y from
        // 900 to 3600. For example, u = 0.5 gives x = 1500.
        const eng::Point2 p{static_cast<float>(u * 1800.0 + 600.0), static_cast<float>(v * 2700.0 + 900.0)};
        if (draw == 0 || p.distance(giant->getPosition()) > farthest.distance(giant->getPosition()))
            farthest = p;
    }
    EXPECT_EQ(eng::randomReal(0.0, 1.0), next);
    // The draw least deep in the giant's reach stays.
    EXPECT_EQ(placed, farthest);
}

TEST(GameLayerCellsTest, SplitHalvesPushApartForMostOfTheMergeTimeAndMergeBackAfterIt) {
    CellsScene s(kPointingAndDoubleTap);
    // Nobody else in the arena and nothing to eat: only the user's own halves
    // meet, and the split happens at exactly the mass given.
    s.world()->removeEnemies();
    s.world()->setMaxEnemies(0);
    s.world()->removePins();
    s.layer->play();
    weigh(s.user(), 100.0);
    begin(s, 0, middle() + eng::Point2{0.0f, 40.0f});
    s.step(8);  // the cell turns towards the finger, so the new half lands ahead
    // The second touch at the same point completes the double tap and splits the cell of 100 into
    // two halves of 50.
    begin(s, 0, middle() + eng::Point2{0.0f, 40.0f});
    ASSERT_EQ(s.user()->getCells().size(), 2u);
    BallNodeCells* stayed = s.user()->getCells().at(0);
    BallNodeCells* ahead = s.user()->getCells().at(1);
    EXPECT_EQ(stayed->getMergeCountdown(), 1818);
    EXPECT_EQ(ahead->getMergeCountdown(), 1818);
    // Both halves count down from the same number but have different periods. This is why their
    // bodies switch on at different frames further down.
    EXPECT_EQ(stayed->getMergePeriod(), 1818);
    EXPECT_EQ(ahead->getMergePeriod(), 1800);
    EXPECT_DOUBLE_EQ(stayed->getMass(), ahead->getMass());

    // The frame of the cycle at which each state was first seen.
    int stayedOn = 0;
    int aheadOn = 0;
    int bothOff = 0;
    int mayMerge = 0;
    for (int frame = 1; frame <= 1819; ++frame) {
        // Round and round in the open: against a wall the halves would be
        // squeezed together.
        const float turn = static_cast<float>(frame) * 0.01f;
        // The target goes round a circle of radius 100 by 0.01 radians a frame, one turn in about
        // 628 frames, so the run makes nearly three turns.
        s.user()->setTargetPoint({std::cos(turn) * 100.0f, std::sin(turn) * 100.0f});
        s.step(1);
        ASSERT_EQ(s.user()->getCells().size(), 2u) << frame;
        // Frames count from 1, so 0 can stand for "not seen yet", and only the first sighting is
        // kept.
        if (!stayedOn && stayed->isPhysicsBodyEnabled()) stayedOn = frame;
        if (!aheadOn && ahead->isPhysicsBodyEnabled()) aheadOn = frame;
        // Both bodies are also off before the first one switches on, so the search for the end of
        // the pushing waits until the later body has been seen on.
        if (aheadOn && !bothOff && !stayed->isPhysicsBodyEnabled() && !ahead->isPhysicsBodyEnabled())
            bothOff = frame;
        if (!mayMerge && stayed->canMerge() && ahead->canMerge()) mayMerge = frame;
        if (aheadOn && !bothOff && frame % 100 == 0) {
            // The bodies hold the halves apart.
            EXPECT_GT(stayed->getPosition().distance(ahead->getPosition()),
                      0.95 * (stayed->getRadius() + ahead->getRadius()))
                << frame;
        }
    }
    // Each body comes on when the countdown is 21 below the cell's own period: 1818 - 21 = 1797
    // for the one that stayed, and 1818 - 39 = 1779 = 1800 - 21 for the other.
    EXPECT_EQ(stayedOn, 21);
    EXPECT_EQ(aheadOn, 39);
    // The bodies go off when the countdown falls below 50: 1818 - 1769 = 49.
    EXPECT_EQ(bothOff, 1769);
    // Merging needs a countdown below zero, which comes one frame after it reaches 0: 1818 - 1819
    // = -1.
    EXPECT_EQ(mayMerge, 1819);

    // Steered across the line between them, the halves drift together and merge.
    const eng::Point2 apart = ahead->getPosition() - stayed->getPosition();
    // (-y, x) is the line between the halves turned by a right angle, for instance (60, 0) becomes
    // (0, 60), so neither half is steered ahead of the other.
    s.user()->setTargetPoint({-apart.y, apart.x});
    const double total = s.user()->getTotalMass();
    for (int frame = 0; frame < 900 && s.user()->getCells().size() > 1; ++frame) s.step(1);
    ASSERT_EQ(s.user()->getCells().size(), 1u);
    // Keeping nine tenths of the mass shows a merge; if one half had simply vanished, about half
    // would be left.
    EXPECT_GT(s.user()->getTotalMass(), total * 0.9);
    EXPECT_FALSE(s.user()->getCells().front()->isPhysicsBodyEnabled());
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);
}

TEST(GameLayerCellsTest, TheSplitTutorialShowsOnEatingUntilTheFirstSplittingDoubleTap) {
    CellsScene s(kPointingAndDoubleTap);
    ASSERT_TRUE(s.world()->isSplitTutorialPending());
    s.layer->play();
    eng::Label* tutorial = s.hud()->getActionTutorialLabel();
    EXPECT_EQ(tutorial->getString(), "Double tap to split");

    // Eating at 36 or more shows the hint while it is pending.
    weigh(s.user(), 40.0);
    // The pellet adds 1, which takes the cell from 40 to 41, above the 36 at which the hint
    // appears.
    eatPelletAt(s, 0);
    ASSERT_TRUE(tutorial->isVisible());

    begin(s, 0, middle());
    s.wait(0.1);
    begin(s, 0, middle());
    ASSERT_EQ(s.user()->getCells().size(), 2u);
    EXPECT_FALSE(tutorial->isVisible());

    // Never again, however heavy the user grows.
    for (BallNodeCells* cell : s.user()->getCells()) cell->addMass(60.0, true);
    // The hint would be due again by mass alone, as each half now weighs about 80. Only the
    // remembered split keeps it away.
    eatPelletAt(s, 1);
    EXPECT_FALSE(tutorial->isVisible());
}

TEST(GameLayerCellsTest, TheUsersLastCellEatenEndsTheGameButASpareCellDoesNot) {
    CellsScene s;
    s.layer->play();
    // The protection at the start of a game is taken away, so that the user can be eaten at once.
    s.user()->setStartProtection(0);
    weigh(s.user(), 100.0);
    s.user()->split();
    ASSERT_EQ(s.user()->getCells().size(), 2u);
    BallNodeCells* spare = s.user()->getCells().back();
    spare->moveTo(spare->getPosition() + eng::Point2{1000.0f, 0.0f});
    EnemyPlayerNodeCells* eater = s.world()->getEnemies().front();
    // At 5000 the eater has a radius of about 354. The spare cell stands some 1000 away, so
    // covering one of the user's cells leaves the other out of reach.
    weigh(eater, 5000.0);

    const auto swallow = [&](BallNodeCells* cell) {
        eater->getCells().front()->moveTo(cell->getPosition());
        eater->setPosition(cell->getPosition());
        eater->updateNearObjects();
        s.world()->checkCollisions();
    };
    swallow(s.user()->getCells().back());
    EXPECT_EQ(s.user()->getCells().size(), 1u);
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStatePlaying);

    // The remaining cell is now both the first and the last, and losing it ends the game.
    swallow(s.user()->getCells().front());
    EXPECT_EQ(s.layer->getState(), GameLayerBase::kStateHome);
    EXPECT_TRUE(s.layer->getGameOverNode()->isVisible());
    EXPECT_FALSE(s.user()->isVisible());
    // The message must go out exactly once, although the ending touches the layer, the user and
    // the game over display.
    EXPECT_EQ(s.countSent(R"("action":"Game Over","category":"GAME CELLS")"), 1);
}

TEST(GameLayerCellsTest, GameOverHidesEveryCellOfTheUser) {
    CellsScene s;
    s.layer->play();
    weigh(s.user(), 80.0);
    s.user()->split();
    ASSERT_EQ(visibleCells(*s.user()), 2u);
    s.step(5);
    s.layer->gameIsOver();
    EXPECT_FALSE(s.user()->isVisible());
    // Cells hang from the world's node for players and not from the player itself, so hiding the
    // player alone would leave them drawn.
    EXPECT_EQ(visibleCells(*s.user()), 0u);
}

}  // namespace
