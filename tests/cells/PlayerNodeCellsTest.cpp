/*
 * Checks what a player does as the owner of several cells: its place, spread and speed come from
 * the cells, while name, colour, visibility and removal go out to them. The tests mostly bring the
 * user's player to a known mass and cell count, change single cells and read the result. Later
 * tests cover what is special to the user's player: its reset and a start place away from computer
 * players. Where placement is random, the shared stream is seeded so that its draws can be
 * foretold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "CellsWorldSupport.h"
#include "engine/core/JsonText.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

using cells_test::CellsEnvironment;
using cells_test::kFrame;
using cells_test::World;

class PlayerNodeCellsTest : public ::testing::Test {
protected:
    /// The user's player cut into `cells` equal cells of `mass` in all.
    LocalPlayerNodeCells* userOf(double mass, int cells) const {
        LocalPlayerNodeCells* user = w.user();
        BallNodeCells* first = user->getCells().front();
        first->setMass(mass);
        // Radius follows mass as 5 times its square root, so mass 100 gives 50. It is brought up
        // to date before the cell is placed and split.
        first->adjustSize(true);
        World::place(first, {1500.0f, 2000.0f});
        first->setDirection({1.0f, 0.0f}, true);
        while (static_cast<int>(user->getCells().size()) < cells) user->split();
        return user;
    }

    /// Whether the player's fill colour is `rgb` (0-255).
    static bool fillIs(const PlayerNodeCells* player, eng::RGB8 rgb) {
        // Exact comparison of floats holds as long as the player also divides the byte by 255 in
        // float. The fill must be opaque too.
        const float* fill = player->getFillColor();
        return fill[0] == static_cast<float>(rgb.r) / 255.0f &&
               fill[1] == static_cast<float>(rgb.g) / 255.0f &&
               fill[2] == static_cast<float>(rgb.b) / 255.0f && fill[3] == 1.0f;
    }

    CellsEnvironment env;
    World w;
};

TEST_F(PlayerNodeCellsTest, StandsAtThePlainAverageOfItsCells) {
    LocalPlayerNodeCells* user = userOf(160.0, 4);
    const eng::Point2 spots[] = {
        {1000.0f, 1000.0f}, {1100.0f, 1000.0f}, {1000.0f, 1300.0f}, {1300.0f, 1600.0f}};
    for (std::size_t i = 0; i < 4; ++i) user->getCells().at(i)->moveTo(spots[i]);
    user->update(kFrame);
    eng::Point2 sum;
    // Summed after the update, since the cells may move within the frame and the player stands at
    // the average of where they end up.
    for (const BallNodeCells* cell : user->getCells()) sum += cell->getPosition();
    EXPECT_NEAR(user->getPositionX(), sum.x / 4.0f, 1e-3f);
    EXPECT_NEAR(user->getPositionY(), sum.y / 4.0f, 1e-3f);
    // One frame costs a cell about 0.00008 of its mass, so 160 in all becomes about 159.9872.
    EXPECT_NEAR(user->getTotalMass(), 160.0 * (1.0 - 7.999999797903001e-05), 1e-9);
}

TEST_F(PlayerNodeCellsTest, SpreadIsTheFarthestRimFromTheCentre) {
    LocalPlayerNodeCells* user = userOf(10.0, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(user->getMaxDistanceBetweenCenter()),
                    static_cast<float>(user->getCells().front()->getRadius()));

    user = userOf(200.0, 2);  // two of radius 50
    user->getCells().at(0)->moveTo({1000.0f, 1000.0f});
    user->getCells().at(1)->moveTo({1200.0f, 1000.0f});
    user->getCells().at(1)->setMass(36.0);  // radius 30
    user->setPosition(1100.0f, 1000.0f);
    // The first cell reaches 100 + 50 = 150 from the centre, the second only 100 + 30 = 130, so
    // the larger cell decides.
    EXPECT_FLOAT_EQ(static_cast<float>(user->getMaxDistanceBetweenCenter()), 150.0f);
}

TEST_F(PlayerNodeCellsTest, MaxSpeedIsThatOfTheLastCellThatMoves) {
    LocalPlayerNodeCells* user = userOf(100.0, 2);
    BallNodeCells* first = user->getCells().at(0);
    BallNodeCells* second = user->getCells().at(1);
    // Both on the centre, so that only their own speed counts.
    second->moveTo(first->getPosition());
    user->setPosition(first->getPosition());
    // The split leaves the new cell with a throw velocity, which would add to its own speed.
    second->setEjectionVelocity({});
    first->setDirection({0.0f, 1.0f}, true);
    second->setDirection({1.0f, 0.0f}, true);
    // The later cell in the list wins, whichever is faster. A cell without direction is passed
    // over, so stopping the second brings back the first, and stopping both gives zero.
    EXPECT_EQ(user->getMaxSpeed(), second->getSpeed());
    second->setDirection({}, true);
    EXPECT_EQ(user->getMaxSpeed(), first->getSpeed());
    first->setDirection({}, true);
    EXPECT_EQ(user->getMaxSpeed(), eng::Point2{});
}

TEST_F(PlayerNodeCellsTest, ADamagedSkinRecordGivesPlainCellsInsteadOfEndingTheGame) {
    // What a damaged catalogue may hold where a skin's parts and colours go.
    const struct {
        const char* record;
        bool black;  // every colour choice unreadable: channels read 0, as missing ones do
    } cases[] = {
        {"5", false},
        {R"({"base":5,"core":"x"})", false},
        {R"({"base":{"image":[1]},"core":{"image":{}}})", false},
        {R"({"colors":[5,"red",{"color":"x"},{"color":{}}]})", true},
    };
    LocalPlayerNodeCells* user = w.user();
    BallNodeCells* cell = user->getCells().front();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const std::optional<Json::Value> record = eng::JsonText::parse(c.record);
        // The records are well-formed JSON of the wrong shape. One that failed to parse would test
        // nothing, so it ends the test.
        ASSERT_TRUE(record);
        user->setSkin(*record);
        EXPECT_NO_THROW(user->setRandomColor());
        // The colour is picked at random, so black can be expected only where no entry offers a
        // readable one.
        if (c.black) {
            EXPECT_TRUE(fillIs(user, {0, 0, 0}));
        }
        EXPECT_NO_THROW(cell->applySkin());
    }
}

TEST_F(PlayerNodeCellsTest, RandomColourComesFromTheSkinOrElseTheWorldPalette) {
    const eng::RGB8 palette[] = {{249, 255, 7}, {255, 7, 87},  {7, 243, 255}, {255, 200, 7},
                                 {7, 145, 255}, {7, 255, 200}, {255, 7, 243}, {127, 255, 7},
                                 {244, 7, 78},  {113, 7, 255}, {7, 52, 255},  {191, 255, 7}};
    PlayerNodeCells* player = w.user();
    Json::Value skin;
    skin["base"]["image"] = "skin001_cell_base.png";
    Json::Value& colors = skin["colors"];
    Json::Value one;
    for (int c : {10, 20, 30}) one["color"].append(c);
    Json::Value two;
    for (int c : {140, 220, 60}) two["color"].append(c);
    colors.append(one);
    colors.append(two);
    player->setSkin(skin);
    int first = 0;
    int second = 0;
    // Two entries with even chances should come up about 50 times each. The bound of 20 leaves
    // room for luck, and the sum of 100 shows that no palette colour slipped in.
    for (int i = 0; i < 100; ++i) {
        player->setRandomColor();
        first += fillIs(player, {10, 20, 30}) ? 1 : 0;
        second += fillIs(player, {140, 220, 60}) ? 1 : 0;
    }
    EXPECT_EQ(first + second, 100);
    EXPECT_GT(first, 20);
    EXPECT_GT(second, 20);
    // A tenth darker, but not below black.
    EXPECT_FLOAT_EQ(player->getBorderColor()[0],
                    fillIs(player, {10, 20, 30}) ? 0.0f : 140.0f / 255.0f - 0.1f);
    // The darkening leaves alpha alone. Red 140 goes from about 0.549 to 0.449, while red 10,
    // about 0.039, stops at 0.
    EXPECT_FLOAT_EQ(player->getBorderColor()[3], 1.0f);

    // An empty list of colours and a missing one must both fall back on the palette.
    for (const bool empty : {true, false}) {
        if (empty) {
            skin["colors"] = Json::Value(Json::arrayValue);
        } else {
            skin.removeMember("colors");
        }
        player->setSkin(skin);
        std::set<std::tuple<int, int, int>> seen;
        // With 12 even choices, 300 draws miss a given colour with a chance of about (11/12)^300,
        // so all of them should turn up.
        for (int i = 0; i < 300; ++i) {
            player->setRandomColor();
            const auto match = std::find_if(std::begin(palette), std::end(palette),
                                            [&](eng::RGB8 rgb) { return fillIs(player, rgb); });
            // Stops the test here because `match` is dereferenced next, which the end iterator
            // does not allow.
            ASSERT_NE(match, std::end(palette));
            seen.insert({match->r, match->g, match->b});
        }
        EXPECT_EQ(seen.size(), 12u);
    }
}

TEST_F(PlayerNodeCellsTest, RandomPlacementPutsALoneCellInTheMiddleOfTheWorld) {
    LocalPlayerNodeCells* user = w.user();
    for (int i = 0; i < 50; ++i) {
        // The qualified name picks the base class version, not the user's own placement that
        // avoids computer players. The bounds are the middle 60 percent of a 3000 by 4500 world:
        // 0.2 * 3000 = 600 and 0.8 * 3000 = 2400.
        user->PlayerNodeCells::setRandomPosition(0);
        const eng::Point2 at = user->getCells().front()->getPosition();
        EXPECT_EQ(user->getPosition(), at);
        EXPECT_GE(at.x, 600.0f);
        EXPECT_LT(at.x, 2400.0f);
        EXPECT_GE(at.y, 900.0f);
        EXPECT_LT(at.y, 3600.0f);
    }

    user = userOf(100.0, 2);
    const eng::Point2 before = user->getCells().front()->getPosition();
    // With more than one cell the base placement leaves the cells where they are.
    user->PlayerNodeCells::setRandomPosition(0);
    EXPECT_EQ(user->getCells().front()->getPosition(), before);
}

TEST_F(PlayerNodeCellsTest, NameReachesTheLabelOfEveryCell) {
    LocalPlayerNodeCells* user = userOf(100.0, 2);
    user->setName("Nick");
    for (const BallNodeCells* cell : user->getCells()) EXPECT_EQ(cell->getNameLabel()->getString(), "Nick");
    // Cells split off after the name was set have to take it over from the player.
    user->split();
    ASSERT_EQ(user->getCells().size(), 4u);
    EXPECT_EQ(user->getCells().back()->getNameLabel()->getString(), "Nick");
}

TEST_F(PlayerNodeCellsTest, RefreshesItsNeighbourhoodAtOnceAndThenEvery25To50Frames) {
    LocalPlayerNodeCells* user = w.user();
    World::place(user->getCells().front(), {1500.0f, 2000.0f});
    std::vector<int> refreshes;
    for (int frame = 1; frame <= 2000; ++frame) {
        // A refresh cannot be seen from outside, so it is recognised by the world's search counter
        // rising during the update.
        const unsigned long long before = w.world->getCounters().searches;
        user->update(kFrame);
        if (w.world->getCounters().searches != before) refreshes.push_back(frame);
    }
    ASSERT_GT(refreshes.size(), 40u);
    EXPECT_EQ(refreshes.front(), 1);
    int shortest = 1000;
    int longest = 0;
    for (std::size_t i = 1; i < refreshes.size(); ++i) {
        shortest = std::min(shortest, refreshes[i] - refreshes[i - 1]);
        longest = std::max(longest, refreshes[i] - refreshes[i - 1]);
    }
    EXPECT_GE(shortest, 25);
    EXPECT_LE(longest, 50);
    // A gap that varies this much shows that the wait is drawn anew and is not a fixed period.
    EXPECT_GE(longest - shortest, 15);
}

TEST_F(PlayerNodeCellsTest, ARefreshStartsFromEmptyLists) {
    LocalPlayerNodeCells* user = w.user();
    BallNodeCells* cell = user->getCells().front();
    World::place(cell, {1500.0f, 2000.0f});
    PinNodeCells* pin = w.addPin();
    // The same pellet is entered twice on purpose. If the refresh only appended, the count below
    // would be at least 2.
    cell->addNearPin(pin);
    cell->addNearPin(pin);
    user->updateNearObjects();
    const long near = std::count(cell->getNearPins().begin(), cell->getNearPins().end(), pin);
    // The pellet lies at a random place, so either outcome is right: it is listed once if its
    // centre is strictly inside the cell, otherwise not at all.
    const bool within = pin->getPosition().distanceSquared(cell->getPosition()) <
                        static_cast<float>(cell->getRadius() * cell->getRadius());
    EXPECT_EQ(near, within ? 1 : 0);
}

TEST_F(PlayerNodeCellsTest, RemovalTakesEveryCellAndThePlayerOut) {
    EnemyPlayerNodeCells* enemy = w.addEnemy(100.0);
    enemy->getCells().front()->setDirection({1.0f, 0.0f}, true);
    enemy->split();
    // The list is copied because removal empties it, and the references below keep the player and
    // its cells alive so that their parents can still be read.
    const std::vector<BallNodeCells*> cells = enemy->getCells().snapshot();
    eng::RefPtr<EnemyPlayerNodeCells> held(enemy);
    std::vector<eng::RefPtr<BallNodeCells>> heldCells(cells.begin(), cells.end());
    enemy->remove();
    EXPECT_TRUE(enemy->getCells().empty());
    EXPECT_EQ(enemy->getParent(), nullptr);
    for (const BallNodeCells* cell : cells) EXPECT_EQ(cell->getParent(), nullptr);
}

TEST_F(PlayerNodeCellsTest, EachPlayerTakesTheNextGroupOfTheLayer) {
    // Reading the next id does not use it up; making a player does. Two players therefore move it
    // on by exactly two.
    const int next = w.layer->getNextObjectId();
    const EnemyPlayerNodeCells* a = w.addEnemy();
    const EnemyPlayerNodeCells* b = w.addEnemy();
    EXPECT_EQ(a->getGroupId(), next);
    EXPECT_EQ(b->getGroupId(), next + 1);
    EXPECT_LT(w.user()->getGroupId(), next);
    EXPECT_EQ(w.layer->getNextObjectId(), next + 2);
}

// ---- the user's player ------------------------------------------------------------

TEST_F(PlayerNodeCellsTest, TheUserIsCalledYouAndStartsHidden) {
    const LocalPlayerNodeCells* user = w.user();
    EXPECT_EQ(user->getName(), "You");
    EXPECT_EQ(user->getCells().front()->getNameLabel()->getString(), "You");
    EXPECT_FALSE(user->isVisible());
    EXPECT_FALSE(user->getCells().front()->isVisible());
}

TEST_F(PlayerNodeCellsTest, ShowAndHideCoverEveryCell) {
    LocalPlayerNodeCells* user = userOf(100.0, 2);
    user->show();
    EXPECT_TRUE(user->isVisible());
    for (const BallNodeCells* cell : user->getCells()) EXPECT_TRUE(cell->isVisible());
    user->hide();
    EXPECT_FALSE(user->isVisible());
    for (const BallNodeCells* cell : user->getCells()) EXPECT_FALSE(cell->isVisible());
}

TEST_F(PlayerNodeCellsTest, UserResetKeepsOneFreshCellThatGrowsBackIntoView) {
    LocalPlayerNodeCells* user = userOf(160.0, 4);
    BallNodeCells* first = user->getCells().front();
    const std::vector<BallNodeCells*> others(user->getCells().begin() + 1, user->getCells().end());
    // Keeps the cells that the reset drops alive for the parent check.
    std::vector<eng::RefPtr<BallNodeCells>> held(others.begin(), others.end());

    user->reset();
    ASSERT_EQ(user->getCells().size(), 1u);
    EXPECT_EQ(user->getCells().front(), first);
    for (const BallNodeCells* cell : others) EXPECT_EQ(cell->getParent(), nullptr);
    // Mass is at its start value at once, but radius, shape and sprite are zero and the body is
    // off until the next update.
    EXPECT_DOUBLE_EQ(first->getMass(), 10.0);
    EXPECT_EQ(first->getRadius(), 0.0);
    EXPECT_EQ(first->getShapeRadius(), 0.0f);
    EXPECT_EQ(first->getDirection(), eng::Point2{});
    EXPECT_EQ(first->getBaseSprite()->getScale(), 0.0f);
    EXPECT_FALSE(first->getPhysicsBody()->isEnabled());

    user->update(kFrame);
    // The radius jumps to 5 * sqrt(10), about 15.81, in one frame, while the sprite grows towards
    // its target and is still below a tenth of it.
    EXPECT_NEAR(first->getRadius(), 15.81, 0.01);
    const float target = first->getVisualScaleTarget();
    EXPECT_GT(first->getBaseSprite()->getScale(), 0.0f);
    EXPECT_LT(first->getBaseSprite()->getScale(), target * 0.1f);
}

TEST_F(PlayerNodeCellsTest, UserPlacementKeepsClearOfComputerPlayers) {
    LocalPlayerNodeCells* user = w.user();
    // Where the first draw would put the user.
    const std::vector<double> first = cells_test::peekReals(11, 2);
    // Maps a draw from 0 to 1 onto the start area: 0.5 and 0.5 give 1500, 2250.
    const eng::Point2 drawn{static_cast<float>(first[0] * 1800.0 + 600.0),
                            static_cast<float>(first[1] * 2700.0 + 900.0)};
    EnemyPlayerNodeCells* enemy = w.addEnemy(100.0, drawn);
    // Seeded only once the computer player is in place, so that draws made in creating it cannot
    // shift the first place, which is the one it stands on.
    eng::SharedRandom::seed(11);
    user->setRandomPosition(0);
    EXPECT_GE(user->getPosition().distance(enemy->getCells().front()->getPosition()), 250.0f);
}

// Mass 90000 gives a radius of 1500 around the middle. The corners of the start area are about
// 1622 away, so the distance kept beyond the rim is needed to cover them.
TEST_F(PlayerNodeCellsTest, UserPlacementGivesUpAfterAHundredRedraws) {
    // A computer player whose reach covers every place the user can be put.
    w.addEnemy(90000.0, {1500.0f, 2250.0f});
    eng::SharedRandom::seed(5);
    w.user()->setRandomPosition(0);
    // The next number of the stream tells how many were used before it.
    const std::uint32_t next = eng::SharedRandom::next();
    // Each place takes two reals of two draws each.
    eng::SharedRandom::seed(5);
    // The first place and a hundred redraws make 101 places, or 404 draws.
    for (int i = 0; i < 101 * 4; ++i) (void)eng::SharedRandom::next();
    EXPECT_EQ(next, eng::SharedRandom::next());
}

}  // namespace
