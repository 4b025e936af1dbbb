/*
 * Checks that pixels written as a PNG read back byte for byte, and that unreadable files, empty
 * data and a missing target directory are reported by an empty optional or false.
 */
#include <gtest/gtest.h>

#include "engine/render/Png.h"
#include "engine/render/RenderTestSupport.h"

namespace eng {
namespace {

TEST(PngTest, WrittenPixelsReadBackExactly) {
    test::ResourceDir dir;
    std::vector<std::uint8_t> rgba;
    // Red, blue and alpha change from pixel to pixel, so swapped channels, rows or columns show;
    // pixel 0 has alpha 0 and blue 255, and its colour must survive.
    for (int i = 0; i < 3 * 2; ++i) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i * 50)});
    }
    ASSERT_TRUE(writePng(dir.path("out.png"), 3, 2, rgba.data()));
    std::optional<Image> image = readPng(dir.path("out.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, rgba);
}

TEST(PngTest, UnreadableInputGivesNothing) {
    test::ResourceDir dir;
    dir.writeText("fake.png", "\x89PNG but not really");
    EXPECT_FALSE(readPng(dir.path("fake.png")).has_value());
    EXPECT_FALSE(readPng(dir.path("absent.png")).has_value());
    EXPECT_FALSE(decodePng({}).has_value());
    std::uint8_t pixel[4] = {0, 0, 0, 0};
    EXPECT_FALSE(writePng(dir.path("no/such/dir/x.png"), 1, 1, pixel));
}

}  // namespace
}  // namespace eng
