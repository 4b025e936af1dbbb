/*
 * Checks how a mode key becomes the window title, and how one title object tells a new title from
 * a repeated one.
 */
#include <gtest/gtest.h>

#include "platform/desktop/window/WindowTitle.h"

namespace {

using desktop::WindowTitle;

TEST(WindowTitleTest, NamesTheProgramAndTheModeAfterAnEmDash) {
    EXPECT_EQ(WindowTitle::forMode("snakes"), "Arena \xE2\x80\x94 Snakes");
    EXPECT_EQ(WindowTitle::forMode("cells"), "Arena \xE2\x80\x94 Cells");
    EXPECT_EQ(WindowTitle::forMode(""), "Arena");
}

TEST(WindowTitleTest, ReportsAChangeOnlyWhenTheTitleChanges) {
    // The calls build on each other: the second "snakes" is no change only because the first was
    // kept.
    WindowTitle title;
    EXPECT_TRUE(title.changes("snakes"));
    EXPECT_EQ(title.current(), "Arena \xE2\x80\x94 Snakes");
    EXPECT_FALSE(title.changes("snakes"));
    EXPECT_TRUE(title.changes("cells"));
    EXPECT_EQ(title.current(), "Arena \xE2\x80\x94 Cells");
    EXPECT_TRUE(title.changes(""));
    EXPECT_EQ(title.current(), "Arena");
}

}  // namespace
