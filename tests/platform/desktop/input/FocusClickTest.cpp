/*
 * Checks that a mouse press is swallowed only from the moment the window gains the focus until
 * kWindowMs later, and that a second press at the same time goes through.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/desktop/input/FocusClick.h"

namespace {

TEST(FocusClickTest, OnlyThePressThatComesWithTheFocusIsSwallowed) {
    struct Case {
        const char* label;
        bool gained;
        std::uint32_t gainedAt;
        std::uint32_t pressedAt;
        bool swallowed;
    };
    // Times are unsigned 32-bit milliseconds: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms, despite
    // the wrap.
    const Case cases[] = {
        {"no focus gained", false, 0, 100, false},
        {"at once", true, 1000, 1000, true},
        {"just in time", true, 1000, 1000 + desktop::FocusClick::kWindowMs, true},
        {"too late", true, 1000, 1001 + desktop::FocusClick::kWindowMs, false},
        {"before the focus event", true, 1000, 990, false},
        {"across the counter's wrap", true, 0xFFFFFFF0u, 0x10u, true},
    };
    for (const Case& c : cases) {
        desktop::FocusClick click;
        if (c.gained) click.focusGained(c.gainedAt);
        EXPECT_EQ(click.swallows(c.pressedAt), c.swallowed) << c.label;
        // One press at most.
        EXPECT_FALSE(click.swallows(c.pressedAt)) << c.label;
    }
}

}  // namespace
