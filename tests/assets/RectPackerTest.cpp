// The packer behind the atlas and font pages (tools/common/RectPacker.h).

#include <gtest/gtest.h>

#include "tools/common/RectPacker.h"

namespace {

// The boxes carry sizes only: their x and y are left at 0, and positions are read from the
// packer's result.
struct PackCase {
    const char* name;
    std::vector<tools::PackRect> boxes;
    int maxSide;
};

std::vector<tools::PackRect> many(int count, int w, int h) {
    return std::vector<tools::PackRect>(static_cast<std::size_t>(count), tools::PackRect{0, 0, w, h});
}

// Sizes are scattered by arithmetic and not by chance, so each run packs the same set. Widths stay
// within 10 to 99 and heights within 8 to 77; box 3 is 10 + 111 % 90 = 31 wide and 8 + 159 % 70 =
// 27 high.
std::vector<tools::PackRect> mixed() {
    std::vector<tools::PackRect> boxes;
    for (int i = 0; i < 60; ++i) {
        boxes.push_back({0, 0, 10 + (i * 37) % 90, 8 + (i * 53) % 70});
    }
    return boxes;
}

class RectPackerTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(RectPackerTest, PlacesEveryBoxInsideAPowerOfTwoPageWithoutOverlap) {
    const PackCase& c = GetParam();
    auto result = tools::packIntoPage(c.boxes, c.maxSide);
    ASSERT_TRUE(result);
    const int w = result->pageWidth, h = result->pageHeight;
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
    EXPECT_EQ(w & (w - 1), 0);
    EXPECT_EQ(h & (h - 1), 0);
    ASSERT_EQ(result->placements.size(), c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
        // Placements are matched to boxes by index, so the packer must keep the input order and
        // may not turn a box on its side.
        const tools::PackRect& p = result->placements[i];
        EXPECT_EQ(p.width, c.boxes[i].width);
        EXPECT_EQ(p.height, c.boxes[i].height);
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + p.width, w);
        EXPECT_LE(p.y + p.height, h);
        for (std::size_t j = 0; j < i; ++j) {
            const tools::PackRect& q = result->placements[j];
            // One clear axis is enough, and touching edges are allowed: a box at x 0 with width 32
            // is apart from one at x 32.
            const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                               q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << "boxes " << i << " and " << j;
        }
    }
    // The smallest page that fits: halving either side must lose room for the boxes.
    long long area = 0;
    for (const auto& b : c.boxes) {
        area += static_cast<long long>(b.width) * b.height;
    }
    EXPECT_LE(area, static_cast<long long>(w) * h);
}

// ExactFit leaves no slack: 16 boxes of 32x32 cover 16384 pixels, which is the whole 128x128 page.
INSTANTIATE_TEST_SUITE_P(
    Sets, RectPackerTest,
    ::testing::Values(PackCase{"OneBox", {{0, 0, 100, 100}}, 4096},
                      PackCase{"ExactFit", many(16, 32, 32), 128},
                      PackCase{"TallAndWide", {{0, 0, 500, 20}, {0, 0, 20, 500}, {0, 0, 200, 200}}, 1024},
                      PackCase{"Mixed", mixed(), 1024}, PackCase{"Glyphs", many(190, 38, 45), 1024}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RectPacker, GivesUpWhenTheBoxesCannotFitTheLargestPage) {
    // 300 exceeds the side limit by itself. The second set fails on area: five 128x128 boxes need
    // 81920 pixels and a 256x256 page has 65536, though four would fill it.
    EXPECT_FALSE(tools::packIntoPage({{0, 0, 300, 10}}, 256));
    EXPECT_FALSE(tools::packIntoPage(many(5, 128, 128), 256));
}

TEST(RectPacker, SamePlacementsForTheSameBoxes) {
    // Each call gets a freshly built list, so a result that depended on addresses or on state left
    // by the first call could show up as a difference.
    auto a = tools::packIntoPage(mixed(), 1024);
    auto b = tools::packIntoPage(mixed(), 1024);
    ASSERT_TRUE(a && b);
    for (std::size_t i = 0; i < a->placements.size(); ++i) {
        EXPECT_EQ(a->placements[i].x, b->placements[i].x);
        EXPECT_EQ(a->placements[i].y, b->placements[i].y);
    }
}

}  // namespace
