#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "platform/desktop/overlay/PauseOverlay.h"
#include "platform/desktop/window/PauseReasons.h"

namespace {

using desktop::PauseOverlay;
using desktop::PauseReasons;
using Reason = PauseReasons::Reason;

TEST(PauseOverlayTest, TheCardNamesWhatResumesAndShowsOnlyWhenThereIsSomethingToSee) {
    struct Case {
        std::vector<Reason> reasons;
        std::string hint;
    };
    const Case cases[] = {
        {{}, ""},
        {{Reason::User}, "Press P to resume"},
        {{Reason::Focus}, "Click the window to resume"},
        // Only P lifts the player's pause, so P is what the card names.
        {{Reason::User, Reason::Focus}, "Press P to resume"},
        // Nothing to see in a minimised window; the dialog speaks for itself.
        {{Reason::Minimised}, ""},
        {{Reason::Dialog}, ""},
        {{Reason::Dialog, Reason::User}, ""},
        // A game held under its own panel shows that panel, not the pause card.
        {{Reason::Panel}, ""},
    };
    eng::Director::getInstance()->setDesignResolutionSize(284.4f, 505.6f);
    eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
    PauseOverlay overlay;
    for (const Case& c : cases) {
        PauseReasons reasons({}, {});
        for (Reason reason : c.reasons) reasons.add(reason);
        EXPECT_EQ(PauseOverlay::hintFor(reasons), c.hint) << c.reasons.size();
        eng::RecordingRenderer renderer;
        overlay.draw(renderer, reasons);
        EXPECT_EQ(renderer.getCalls().empty(), c.hint.empty()) << c.hint;
    }
    eng::FileUtils::getInstance()->reset();
    eng::Director::getInstance()->reset();
}

}  // namespace
