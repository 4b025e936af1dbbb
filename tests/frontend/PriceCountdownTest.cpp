/*
 * Checks that one countdown action drives a label just as a sequence of single engine actions
 * would. A reference sequence is built for the same price, both are run with the same time step,
 * and the texts read off after each frame must match, as must the durations and the final text.
 * The other tests pin the waits between steps and the cap on very large prices.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "FrontendTestSupport.h"
#include "catalogue/ContentLimits.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Label.h"
#include "frontend/PriceCountdown.h"

namespace frontend_test {
namespace {

using PriceCountdownTest = FrontendTest;

/// The countdown spelled out as one call and one wait per step, the way a
/// sequence of engine actions would run it.
eng::FiniteTimeAction* stepByStep(eng::Label* label, int price) {
    std::vector<eng::FiniteTimeAction*> steps;
    for (int i = 1; i <= price; ++i) {
        const std::string shown = std::to_string(price - i);
        // Each callback captures its own reference, so the label lives as long as the sequence
        // does.
        eng::RefPtr<eng::Label> held(label);
        steps.push_back(eng::CallFunc::create([held, shown] { held->setString(shown); }));
        // No wait follows the last step: price 3 gives call, wait, call, wait, call and shows 2,
        // 1, 0. A price of 0 leaves the list empty.
        if (i < price) steps.push_back(eng::DelayTime::create(PriceCountdown::waitAfter(i, price)));
    }
    return eng::Sequence::create(steps);
}

/// The label's text after every step of `action` (inside a spawn, as the
/// purchase runs it) until it is done.
std::vector<std::string> textsPerFrame(eng::FiniteTimeAction* action, eng::Label* label, float dt) {
    eng::RefPtr<eng::Action> spawn(eng::Spawn::create({action, eng::CallFunc::create([] {})}));
    eng::RefPtr<eng::Node> target(eng::Node::create());
    spawn->startWithTarget(target.get());
    std::vector<std::string> texts;
    while (!spawn->isDone()) {
        spawn->step(dt);
        texts.push_back(label->getString());
    }
    return texts;
}

TEST_F(PriceCountdownTest, WaitsShrinkAndNoneFollowsTheLastStep) {
    for (int step = 1; step < 10; ++step) {
        EXPECT_NEAR(PriceCountdown::waitAfter(step, 10), 0.002f * static_cast<float>(10 - step), 1e-6f)
            << step;
    }
    EXPECT_EQ(PriceCountdown::waitAfter(10, 10), 0.0f);
    EXPECT_EQ(PriceCountdown::waitAfter(1, 1), 0.0f);
    EXPECT_EQ(PriceCountdown::waitAfter(1, 0), 0.0f);
}

TEST_F(PriceCountdownTest, ShowsWhatACallAndAWaitPerStepShowFrameByFrame) {
    for (const int price : {0, 1, 2, 10, 137, 500}) {
        // At price 10 the waits run from 0.018 down to 0.002, so a 1/60 frame can span several
        // steps, while 0.001 splits even the shortest wait.
        for (const float dt : {1.0f / 60.0f, 0.001f}) {
            SCOPED_TRACE("price " + std::to_string(price) + ", dt " + std::to_string(dt));
            eng::RefPtr<eng::Label> expected(eng::Label::create());
            eng::RefPtr<eng::Label> actual(eng::Label::create());
            expected->setString(std::to_string(price));
            actual->setString(std::to_string(price));
            eng::FiniteTimeAction* reference = stepByStep(expected.get(), price);
            eng::FiniteTimeAction* countdown = PriceCountdown::create(actual.get(), price);
            // Compared exactly, not nearly: the countdown's duration must carry the same float
            // rounding as the sequence's.
            EXPECT_EQ(countdown->getDuration(), reference->getDuration());
            EXPECT_EQ(textsPerFrame(countdown, actual.get(), dt),
                      textsPerFrame(reference, expected.get(), dt));
            EXPECT_EQ(actual->getString(), std::to_string(price > 0 ? 0 : price));
        }
    }
}

TEST_F(PriceCountdownTest, APriceBeyondTheContentLimitCountsFromTheLimit) {
    eng::RefPtr<eng::Label> label(eng::Label::create());
    eng::RefPtr<PriceCountdown> countdown(
        PriceCountdown::create(label.get(), std::numeric_limits<int>::max()));
    EXPECT_EQ(countdown->getPrice(), ContentLimits::kMaxPrice);
    const std::vector<std::string> texts = textsPerFrame(countdown.get(), label.get(), 1.0f);
    ASSERT_FALSE(texts.empty());
    // Even a one-second frame may show just one step at first, so the text starts one below the
    // limit.
    EXPECT_EQ(texts.front(), std::to_string(ContentLimits::kMaxPrice - 1));
    EXPECT_EQ(texts.back(), "0");
}

}  // namespace
}  // namespace frontend_test
