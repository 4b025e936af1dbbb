/*
 * Replays sequences of pause reasons coming, going and being toggled, and checks that however they
 * overlap, the application gets one background call when the first arrives and one foreground call
 * when the last leaves. Callbacks that record what they are told stand in for the application.
 * Separate tests check which reasons also hold the player's input, and that the set of reasons is
 * already up to date when a callback runs. Reasons are not counted: one added twice is gone after
 * a single removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/window/PauseReasons.h"

namespace {

using desktop::PauseReasons;
using Reason = PauseReasons::Reason;

/// One step of a sequence: a reason coming ('+'), going ('-') or toggled ('~').
struct Step {
    char how;
    Reason reason;
};

TEST(PauseReasonsTest, TheApplicationHearsOnlyTheFirstReasonComingAndTheLastGoing) {
    struct Case {
        const char* label;
        std::vector<Step> steps;
        std::string calls;  // what the application hears: B(ackground), F(oreground)
        // What any() must answer once all the steps are done; true goes with a B that no F has
        // followed.
        bool pausedAfter;
    };
    const Case cases[] = {
        {"one reason", {{'+', Reason::User}, {'-', Reason::User}}, "BF", false},
        {"the same reason twice",
         {{'+', Reason::Focus}, {'+', Reason::Focus}, {'-', Reason::Focus}},
         "BF",
         false},
        {"a reason that never came", {{'-', Reason::Minimised}, {'-', Reason::Dialog}}, "", false},
        {"overlapping, last one in goes last",
         {{'+', Reason::User}, {'+', Reason::Focus}, {'-', Reason::Focus}, {'-', Reason::User}},
         "BF",
         false},
        {"overlapping, first one in goes last",
         {{'+', Reason::Focus}, {'+', Reason::Minimised}, {'-', Reason::Focus}, {'-', Reason::Minimised}},
         "BF",
         false},
        {"the focus comes back while the player's pause stays",
         {{'+', Reason::User}, {'+', Reason::Focus}, {'-', Reason::Focus}},
         "B",
         true},
        {"all four, in and out",
         {{'+', Reason::Dialog},
          {'+', Reason::User},
          {'+', Reason::Focus},
          {'+', Reason::Minimised},
          {'-', Reason::User},
          {'-', Reason::Minimised},
          {'-', Reason::Dialog},
          {'-', Reason::Focus}},
         "BF",
         false},
        {"two pauses one after the other",
         {{'+', Reason::Dialog}, {'-', Reason::Dialog}, {'+', Reason::Minimised}, {'-', Reason::Minimised}},
         "BFBF",
         false},
        {"P twice", {{'~', Reason::User}, {'~', Reason::User}}, "BF", false},
        {"P while the dialog holds",
         {{'+', Reason::Dialog}, {'~', Reason::User}, {'-', Reason::Dialog}},
         "B",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string calls;
        // Appending to one string checks the order of the calls as well as their number. With User
        // in, Focus in and Focus out, only the first step adds a letter, giving "B" and a pause
        // that still stands.
        PauseReasons reasons([&] { calls += 'B'; }, [&] { calls += 'F'; });
        for (const Step& step : c.steps) {
            if (step.how == '+') reasons.add(step.reason);
            if (step.how == '-') reasons.remove(step.reason);
            if (step.how == '~') reasons.toggle(step.reason);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(reasons.any(), c.pausedAfter);
    }
}

TEST(PauseReasonsTest, ThePlayersPauseAndTheLostFocusHoldThePlayersInput) {
    struct Case {
        Reason reason;
        bool holdsInput;
    };
    for (const Case& c : {Case{Reason::User, true}, Case{Reason::Focus, true}, Case{Reason::Minimised, false},
                          Case{Reason::Dialog, false}, Case{Reason::Panel, false}}) {
        // Without callbacks, adding the first reason must still work with nobody to tell. A new
        // object for each case means the answer depends on that one reason alone.
        PauseReasons reasons({}, {});
        reasons.add(c.reason);
        EXPECT_TRUE(reasons.has(c.reason));
        EXPECT_EQ(reasons.holdsInput(), c.holdsInput) << static_cast<int>(c.reason);
    }
}

TEST(PauseReasonsTest, TheApplicationSeesItselfPausedWhileItIsTold) {
    // The callbacks are built before the object they ask about, so they reach it through this
    // pointer, which must be set before the first add.
    PauseReasons* seen = nullptr;
    std::vector<bool> pausedWhenTold;
    PauseReasons reasons([&] { pausedWhenTold.push_back(seen->any()); },
                         [&] { pausedWhenTold.push_back(seen->any()); });
    seen = &reasons;
    reasons.add(Reason::Minimised);
    reasons.remove(Reason::Minimised);
    // True then false: the reason is recorded before the background call and removed before the
    // foreground one.
    EXPECT_EQ(pausedWhenTold, (std::vector<bool>{true, false}));
}

}  // namespace
