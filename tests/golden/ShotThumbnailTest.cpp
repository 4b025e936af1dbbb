/*
 * Checks the block averaging and the comparison on small synthetic grey images whose means can be
 * worked out by hand. A helper paints the shots, the reduction turns them into thumbnails, and the
 * tests read single bytes or the exact failure text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "golden/ShotThumbnail.h"

namespace {

using golden::ShotThumbnail;

/// A grey shot of `width` x `height` with a square of `side` pixels of another grey at (x, y).
eng::Image shot(int width, int height, std::uint8_t grey, int x = 0, int y = 0, int side = 0,
                std::uint8_t squareGrey = 0) {
    eng::Image image{width, height,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // With the default side of 0 no pixel satisfies this, so the shot is one plain grey.
            const bool inSquare = px >= x && px < x + side && py >= y && py < y + side;
            const std::size_t at = (static_cast<std::size_t>(py) * width + px) * 4;
            for (int c = 0; c < 3; ++c) image.pixels[at + c] = inSquare ? squareGrey : grey;
        }
    }
    return image;
}

TEST(ShotThumbnailTest, BlocksHoldTheMeanColourAndPartBlocksAtTheEdgesCount) {
    // 25 x 12 leaves a strip 5 pixels wide and one 2 pixels high, which round up to 3 x 2 blocks.
    const eng::Image thumbnail = ShotThumbnail::of(shot(25, 12, 100, 0, 0, 5, 200));
    EXPECT_EQ(thumbnail.width, 3);
    EXPECT_EQ(thumbnail.height, 2);
    // A quarter of the first block is the square: (3 * 100 + 200) / 4.
    EXPECT_EQ(thumbnail.pixels[0], 125);
    // Byte 3 is the first block's alpha; byte 4 is the red of the second block, which the square
    // does not reach.
    EXPECT_EQ(thumbnail.pixels[3], 255);
    EXPECT_EQ(thumbnail.pixels[4], 100);
}

TEST(ShotThumbnailTest, AShadeIsAlikeButAMovedPieceIsNamedByWhereItLies) {
    // The square fills block (2, 1) exactly, so the means are pure 100 and 220. The second shot is
    // off by 3 in both greys, inside the tolerance of 6.
    const eng::Image golden = ShotThumbnail::of(shot(40, 40, 100, 20, 10, 10, 220));
    EXPECT_FALSE(
        ShotThumbnail::firstDifference(golden, ShotThumbnail::of(shot(40, 40, 103, 20, 10, 10, 217))));

    // Moving the square one block left changes two blocks: the one it now covers and the one it
    // left. The new place comes first in the row, so it is named and the other is counted as one
    // more.
    const std::optional<std::string> moved =
        ShotThumbnail::firstDifference(golden, ShotThumbnail::of(shot(40, 40, 100, 10, 10, 10, 220)));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(
        *moved,
        "the block of pixels x 10-19, y 10-19 (from the top left) averages rgb(220,220,220), the golden "
        "shot rgb(100,100,100) (1 more blocks differ)");
    // 50 pixels make 5 blocks against 4, so the size message is returned before colours are looked
    // at.
    const std::optional<std::string> resized =
        ShotThumbnail::firstDifference(golden, ShotThumbnail::of(shot(50, 40, 100)));
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(*resized, "its thumbnail is 5 x 4 blocks, the golden one 4 x 4");
}

}  // namespace
