#include <gtest/gtest.h>

#include "platform/desktop/input/HeldTouches.h"

namespace {

using eng::TouchPhase;

TEST(HeldTouchesTest, ATouchIsKeptFromTheGameForItsWholeLifeIfItBeganWhileHeld) {
    desktop::HeldTouches held;
    // Began while held: kept to its end, even once the game goes on.
    EXPECT_TRUE(held.keep(TouchPhase::Began, 0, true));
    EXPECT_TRUE(held.keep(TouchPhase::Moved, 0, false));
    EXPECT_TRUE(held.keep(TouchPhase::Ended, 0, false));
    // Began while the game ran: the game's to its end, even once it is held.
    EXPECT_FALSE(held.keep(TouchPhase::Began, 1, false));
    EXPECT_FALSE(held.keep(TouchPhase::Moved, 1, true));
    EXPECT_FALSE(held.keep(TouchPhase::Ended, 1, true));
    // A cancel ends a kept touch too; the id is then free for a touch of the game's.
    EXPECT_TRUE(held.keep(TouchPhase::Began, 2, true));
    EXPECT_TRUE(held.keep(TouchPhase::Cancelled, 2, true));
    EXPECT_FALSE(held.keep(TouchPhase::Moved, 2, false));
    EXPECT_FALSE(held.keep(TouchPhase::Began, 2, false));
    EXPECT_FALSE(held.keep(TouchPhase::Ended, 2, false));
}

}  // namespace
