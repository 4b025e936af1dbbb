// When the resting desktop pointer is to aim again: once, as a hold ends or
// after a resize, and only while the pointer is what steers.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/input/PointerAim.h"

namespace {

using desktop::PointerAim;

TEST(PointerAimTest, ThePlaceIsDueOnceWhenAHoldEndsOrTheFrameChangedSize) {
    const eng::Point2 at{0.25f, 0.75f};
    struct Case {
        const char* what;
        std::function<void(PointerAim&)> before;
        /// Whether the game is held at each step, and whether the place is due then.
        std::vector<std::pair<bool, bool>> steps;
    };
    const std::vector<Case> cases{
        {"no hold", [&](PointerAim& a) { a.seenAt(at); }, {{false, false}, {false, false}}},
        {"a hold ends",
         [&](PointerAim& a) { a.seenAt(at); },
         {{true, false}, {true, false}, {false, true}, {false, false}}},
        {"resized in a game",
         [&](PointerAim& a) {
             a.seenAt(at);
             a.frameResized();
         },
         {{false, true}, {false, false}}},
        {"resized while held",
         [&](PointerAim& a) {
             a.seenAt(at);
             a.frameResized();
         },
         {{true, false}, {false, true}, {false, false}}},
        {"a direction steered since",
         [&](PointerAim& a) {
             a.seenAt(at);
             a.steeredOtherwise();
         },
         {{true, false}, {false, false}}},
        {"never seen", [](PointerAim&) {}, {{true, false}, {false, false}}},
        {"moved again after a direction",
         [&](PointerAim& a) {
             a.seenAt(at);
             a.steeredOtherwise();
             a.seenAt(at);
         },
         {{true, false}, {false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointerAim aim;
        c.before(aim);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const std::optional<eng::Point2> due = aim.due(c.steps[i].first);
            EXPECT_EQ(due.has_value(), c.steps[i].second) << "step " << i;
            if (due) {
                EXPECT_EQ(*due, at);
            }
        }
    }
}

}  // namespace
