#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/UniformGrid.h"

namespace {

struct Item {
    GridSlot slot;
    GridSlot& gridSlot() { return slot; }
};

struct Tag {
    int value = 0;
};

using Grid = UniformGrid<Item, Tag>;

std::vector<int> tagsInBox(const Grid& grid, float minX, float minY, float maxX, float maxY) {
    std::vector<int> tags;
    grid.forEachInBox(minX, minY, maxX, maxY, [&](const Grid::Entry& e) { tags.push_back(e.extra.value); });
    std::sort(tags.begin(), tags.end());
    return tags;
}

TEST(UniformGridTest, EntriesKeepTheirDataAndPositionAcrossCells) {
    Grid grid;
    grid.configure(1000.0f, 1000.0f, 100.0f);
    Item a;
    Item b;
    Item c;
    grid.insert(&a, {50.0f, 50.0f}, {1});
    grid.insert(&b, {60.0f, 40.0f}, {2});  // same cell as a
    grid.insert(&c, {950.0f, 950.0f}, {3});

    grid.move(&a, {850.0f, 860.0f});  // leaves its cell: b is swapped into a's place
    grid.move(&b, {61.0f, 41.0f});
    grid.erase(&c);
    EXPECT_FALSE(c.slot.inGrid());
    EXPECT_EQ(grid.size(), 2u);

    EXPECT_EQ(tagsInBox(grid, 800.0f, 800.0f, 900.0f, 900.0f), std::vector<int>{1});
    EXPECT_EQ(tagsInBox(grid, 0.0f, 0.0f, 99.0f, 99.0f), std::vector<int>{2});
    grid.forEachInBox(0.0f, 0.0f, 99.0f, 99.0f, [](const Grid::Entry& e) {
        EXPECT_FLOAT_EQ(e.x, 61.0f);
        EXPECT_FLOAT_EQ(e.y, 41.0f);
    });
}

// The cell of a coordinate is the floor of coordinate x (1 / cell size),
// clamped to the grid, with NaN in the first cell: at cell edges, on either
// side of zero and of the far border, and far off.
TEST(UniformGridTest, ACoordinateFallsInTheCellOfItsFloorClampedToTheGrid) {
    constexpr float kCell = 30.0f;  // its inverse is not exact in float
    const float inverse = 1.0f / kCell;
    const auto expected = [&](float v, int count) {
        const float f = std::floor(v * inverse);
        if (!(f >= 0.0f)) return 0;
        return f >= static_cast<float>(count) ? count - 1 : static_cast<int>(f);
    };
    Grid grid;
    grid.configure(300.0f, 150.0f, kCell);  // 10 columns, 5 rows
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f,       -0.0f,      -1e-30f, 1e-30f, 29.999998f, 30.0f,     30.000002f,
                            59.999996f, 60.0f,      149.9f,  150.0f, 299.99f,    300.0f,    300.01f,
                            1e30f,      -1e30f,     inf,     -inf,   nan,        89.99999f, 90.0f,
                            120.0f,     269.99997f, 270.0f,  -29.0f};
    for (const float x : values) {
        for (const float y : values) {
            Item item;
            grid.insert(&item, {x, y});
            EXPECT_EQ(item.slot.cell, expected(y, 5) * 10 + expected(x, 10)) << x << ", " << y;
            grid.erase(&item);
        }
    }
}

TEST(UniformGridTest, AnyInBoxStopsAtTheFirstMatchAndSeesTheBorderCells) {
    Grid grid;
    grid.configure(1000.0f, 1000.0f, 100.0f);
    std::vector<Item> items(5);
    // Outside the world: kept in the border cells.
    const eng::Point2 places[] = {
        {-50.0f, 500.0f}, {1500.0f, 500.0f}, {500.0f, 500.0f}, {510.0f, 520.0f}, {900.0f, -3.0f}};
    for (int i = 0; i < 5; ++i) grid.insert(&items[static_cast<std::size_t>(i)], places[i], {i});

    struct Case {
        float minX, minY, maxX, maxY;
        int wanted;  // the tag that matches, -1 for none
        bool found;
    };
    const Case cases[] = {
        {0.0f, 450.0f, 50.0f, 550.0f, 0, true},       // far left lands in column 0
        {950.0f, 450.0f, 999.0f, 550.0f, 1, true},    // far right lands in the last column
        {850.0f, 0.0f, 950.0f, 50.0f, 4, true},       // below the world lands in row 0
        {450.0f, 450.0f, 550.0f, 550.0f, 7, false},   // items there, none matching
        {200.0f, 200.0f, 300.0f, 300.0f, -1, false},  // nothing there at all
    };
    for (const Case& c : cases) {
        int visits = 0;
        const bool found = grid.anyInBox(c.minX, c.minY, c.maxX, c.maxY, [&](const Grid::Entry& e) {
            ++visits;
            return e.extra.value == c.wanted;
        });
        EXPECT_EQ(found, c.found) << c.minX << "," << c.minY;
        if (found) {
            EXPECT_EQ(visits, 1) << c.minX << "," << c.minY;
        }
    }

    int visits = 0;
    EXPECT_TRUE(
        grid.anyInBox(450.0f, 450.0f, 550.0f, 550.0f, [&](const Grid::Entry&) { return ++visits > 0; }));
    EXPECT_EQ(visits, 1);
}

}  // namespace
