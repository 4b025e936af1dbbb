// The size a window opens at.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/desktop/window/WindowSizing.h"

namespace {

using desktop::WindowSizing;
using Pixels = WindowSizing::Pixels;

struct SizeCase {
    const char* name;
    Pixels display;
    std::optional<Pixels> requested;
    std::optional<Pixels> remembered;
    Pixels expected;
};

class WindowSizingTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSizingTest, ChoosesTheSize) {
    const SizeCase& c = GetParam();
    const Pixels chosen =
        WindowSizing::choose({c.display, c.requested, c.remembered, WindowSizing::kMinimum});
    EXPECT_EQ(chosen.width, c.expected.width);
    EXPECT_EQ(chosen.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowSizingTest,
    ::testing::Values(
        // No --size, nothing remembered: the portrait shape at 85 % of the usable height.
        SizeCase{"laptop_768", {1366, 738}, {}, {}, {352, 627}},
        SizeCase{"full_hd", {1920, 1050}, {}, {}, {501, 892}},
        SizeCase{"xvfb_1280x1024", {1280, 1024}, {}, {}, {489, 870}},
        SizeCase{"tall_4k", {3840, 2110}, {}, {}, {1008, 1793}},
        // Too narrow for the shape at that height: as wide as the display.
        SizeCase{"narrow_portrait", {400, 1200}, {}, {}, {400, 711}},
        // The minimum wins over the shape, as far as the display allows.
        SizeCase{"tiny", {640, 480}, {}, {}, {320, 408}},
        SizeCase{"smaller_than_minimum", {300, 380}, {}, {}, {300, 380}},
        SizeCase{"unknown_display", {0, 0}, {}, {}, {540, 960}},
        // --size: as asked when it fits, shrunk keeping its shape when not.
        SizeCase{"size_fits", {1920, 1050}, Pixels{540, 960}, Pixels{800, 600}, {540, 960}},
        SizeCase{"size_too_tall", {1366, 738}, Pixels{540, 960}, {}, {415, 738}},
        SizeCase{"size_too_wide", {1366, 738}, Pixels{2732, 400}, {}, {1366, 200}},
        SizeCase{"size_under_minimum_kept", {1920, 1050}, Pixels{200, 150}, {}, {200, 150}},
        SizeCase{"size_unknown_display", {0, 0}, Pixels{3000, 3000}, {}, {3000, 3000}},
        // Remembered: as left, each side within the minimum and the display.
        SizeCase{"remembered", {1920, 1050}, {}, Pixels{800, 600}, {800, 600}},
        SizeCase{"remembered_on_smaller_display", {1366, 738}, {}, Pixels{1600, 1000}, {1366, 738}},
        SizeCase{"remembered_below_minimum", {1920, 1050}, {}, Pixels{100, 900}, {320, 900}},
        SizeCase{"remembered_nonsense", {1920, 1050}, {}, Pixels{0, -5}, {501, 892}}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST(WindowSizingTest, TheMinimumDragSizeNeverExceedsTheOpenedSize) {
    EXPECT_EQ(WindowSizing::minimumFor({489, 870}), (Pixels{320, 400}));
    EXPECT_EQ(WindowSizing::minimumFor({200, 150}), (Pixels{200, 150}));
    EXPECT_EQ(WindowSizing::minimumFor({1000, 300}), (Pixels{320, 300}));
}

}  // namespace
