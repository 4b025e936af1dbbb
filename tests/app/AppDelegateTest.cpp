/*
 * Checks the design size that AppDelegate computes for a window frame, first over a table of frame
 * shapes and then right at the aspect where the fixed side changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/AppDelegate.h"

namespace {

struct DesignCase {
    const char* name;
    eng::Size2 frame;
    eng::Size2 design;
};

class DesignSizeTest : public ::testing::TestWithParam<DesignCase> {};

TEST_P(DesignSizeTest, KeepsTheMinimumOnOneSideAndTheFrameAspect) {
    const DesignCase& c = GetParam();
    const eng::Size2 design = AppDelegate::designSizeForFrame(c.frame);
    // The table holds rounded sizes, hence the tolerance.
    EXPECT_NEAR(design.width, c.design.width, 0.01f);
    EXPECT_NEAR(design.height, c.design.height, 0.01f);
    // No bars: the design area has the frame's aspect.
    EXPECT_NEAR(design.height / design.width, c.frame.height / c.frame.width, 1e-4f);
}

// Aspect here is height over width. Tall frames fix the width, so 1080 x 1920 gives 284.4 * 1920 /
// 1080 = 505.6 high; square and wide ones fix the height, so 1920 x 1080 gives 406.6 * 1920 / 1080
// = 722.84 wide.
INSTANTIATE_TEST_SUITE_P(Frames, DesignSizeTest,
                         ::testing::Values(DesignCase{"tall_phone", {1080.0f, 1920.0f}, {284.4f, 505.6f}},
                                           DesignCase{"landscape", {1920.0f, 1080.0f}, {722.84f, 406.6f}},
                                           DesignCase{"square", {800.0f, 800.0f}, {406.6f, 406.6f}},
                                           DesignCase{"desktop_window", {540.0f, 960.0f}, {284.4f, 505.6f}}),
                         [](const ::testing::TestParamInfo<DesignCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(DesignSize, AnAspectEqualToTheThresholdFixesTheHeight) {
    // A width of 1 makes the frame's aspect exactly the constant, with no rounding in the
    // division.
    const eng::Size2 design = AppDelegate::designSizeForFrame({1.0f, AppDelegate::kDesignAspect});
    EXPECT_EQ(design.height, AppDelegate::kMinDesignHeight);
    EXPECT_NEAR(design.width, 284.4f, 0.001f);

    // The next float up is the smallest step that must switch to the fixed width.
    const float justAbove = std::nextafter(AppDelegate::kDesignAspect, 2.0f);
    EXPECT_EQ(AppDelegate::designSizeForFrame({1.0f, justAbove}).width, AppDelegate::kMinDesignWidth);
}

}  // namespace
