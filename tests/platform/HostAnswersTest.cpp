/*
 * Plays the game's side of the host bridge against HostAnswers: JSON envelopes go in through
 * receive, run moves time on, and touches and the back key are offered as input. The fixture
 * collects what comes back, callbacks in delivered and quit requests in quits. A video has to load
 * for kVideoLoadFrames before showIncentVideo can show it, so tests that want one on screen call
 * readyVideo first. Time is counted in frames, which lets a test stop one frame short of a delay
 * and then step over it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "platform/desktop/HostAnswers.h"

namespace {

using desktop::HostAnswers;

// Handed to the Director as the design size and to videoCloseRect, so a tap at the computed close
// mark lands where the overlay expects it.
constexpr eng::Size2 kVisible{284.4f, 505.6f};

// Pastes params in as raw JSON, so it has to be valid JSON already unless a test wants a broken
// envelope. With empty params the member is left out: hideBanner gives
// {"calling_method_name":"hideBanner"}.
std::string envelope(const std::string& name, const std::string& params = "") {
    std::string text = R"({"calling_method_name":")" + name + '"';
    if (!params.empty()) text += R"(,"calling_method_params":)" + params;
    return text + '}';
}

eng::Point2 centre(const eng::Rect& rect) {
    return {rect.origin.x + rect.size.width / 2.0f, rect.origin.y + rect.size.height / 2.0f};
}

/// The answers with a record of every callback they deliver and of quitting.
class HostAnswersTest : public ::testing::Test {
protected:
    HostAnswersTest()
        : answers([this](const std::string& name,
                         const std::string& json) { delivered.emplace_back(name, json); },
                  [this] { ++quits; }) {
        // The Director is one instance for the whole process; the destructor resets it so this
        // size does not carry over into the next test.
        eng::Director::getInstance()->setDesignResolutionSize(kVisible.width, kVisible.height);
    }
    ~HostAnswersTest() override { eng::Director::getInstance()->reset(); }

    void run(std::uint64_t frames) {
        for (std::uint64_t i = 0; i < frames; ++i) answers.advanceFrame();
    }
    void tap(int id, eng::Point2 point) {
        answers.touch(eng::TouchPhase::Began, id, point);
        answers.touch(eng::TouchPhase::Ended, id, point);
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& [name, json] : delivered) result.push_back(name);
        return result;
    }
    // An ASSERT in a helper returns from the helper only; the calling test goes on after a failure
    // here.
    void readyVideo() {
        run(HostAnswers::kVideoLoadFrames);
        ASSERT_TRUE(answers.isVideoReady());
    }

    // Declared before answers, whose callbacks write to it and to quits: members are built in this
    // order and destroyed in reverse.
    std::vector<std::pair<std::string, std::string>> delivered;
    int quits = 0;
    HostAnswers answers;
};

TEST_F(HostAnswersTest, CanShowAdsIsAnsweredLaterUnderTheNamedCallbackWithTheReadiness) {
    answers.receive(envelope("canShowAds", R"({"callback":"canShowAdsCallback"})"));
    // One frame short of the delay, so the next single frame has to be the one that delivers.
    run(HostAnswers::kAnswerDelayFrames - 1);
    EXPECT_TRUE(delivered.empty());
    run(1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, "canShowAdsCallback");
    EXPECT_EQ(delivered[0].second, R"({"canShowAds":false})");

    run(HostAnswers::kVideoLoadFrames);
    answers.receive(envelope("canShowAds", R"({"callback":"canShowAdsCallback"})"));
    run(HostAnswers::kAnswerDelayFrames);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].second, R"({"canShowAds":true})");
}

TEST_F(HostAnswersTest, AVideoWatchedToItsEndGrantsTheReward) {
    readyVideo();
    answers.receive(envelope("showIncentVideo"));
    ASSERT_TRUE(answers.isVideoShowing());
    EXPECT_FALSE(answers.isVideoReady());
    // Stops one frame before the end: neither callback may come early. The reward is then expected
    // ahead of the hide callback.
    run(HostAnswers::kVideoFrames - 1);
    EXPECT_TRUE(delivered.empty());
    run(1);
    EXPECT_FALSE(answers.isVideoShowing());
    EXPECT_EQ(names(), (std::vector<std::string>{"unityAdsRewardCallback", "unityAdsDidHideCallback"}));
    EXPECT_EQ(delivered[0].second, R"({"reward":1})");
    // The next video needs loading first.
    EXPECT_FALSE(answers.isVideoReady());
}

TEST_F(HostAnswersTest, AVideoClosedEarlyGrantsNothing) {
    struct Case {
        const char* how;
        bool byBackKey;
    };
    for (const Case& c : {Case{"close mark", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.how);
        // Both cases share one fixture, so the callbacks of the first must go before the second is
        // judged.
        delivered.clear();
        readyVideo();
        answers.receive(envelope("showIncentVideo"));
        run(30);
        if (c.byBackKey) {
            EXPECT_TRUE(answers.backKey());
        } else {
            tap(0, centre(HostAnswers::videoCloseRect(kVisible)));
        }
        EXPECT_FALSE(answers.isVideoShowing());
        EXPECT_EQ(names(), std::vector<std::string>{"unityAdsDidHideCallback"});
        // Runs a full video length past the close, so a reward still counting down in the
        // background would show up.
        run(HostAnswers::kVideoFrames);
        EXPECT_EQ(names(), std::vector<std::string>{"unityAdsDidHideCallback"});
    }
}

// The request is dropped without any callback, not even the one for hiding.
TEST_F(HostAnswersTest, AVideoNotYetLoadedDoesNotShow) {
    answers.receive(envelope("showIncentVideo"));
    EXPECT_FALSE(answers.isVideoShowing());
    run(HostAnswers::kVideoFrames);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(HostAnswersTest, AVideoTakesEveryTouchButOnlyItsCloseMarkEndsIt) {
    readyVideo();
    answers.receive(envelope("showIncentVideo"));
    const eng::Point2 middle{kVisible.width / 2.0f, kVisible.height / 2.0f};
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Began, 3, middle));
    // Released on the close mark after beginning elsewhere: not a close.
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Moved, 3, centre(HostAnswers::videoCloseRect(kVisible))));
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Ended, 3, centre(HostAnswers::videoCloseRect(kVisible))));
    // Ownership goes by touch id: 3 began on the overlay and is taken to its end, while 4 never
    // began there and is refused although the video still shows.
    EXPECT_TRUE(answers.isVideoShowing());
    // A touch the overlay did not take stays the game's.
    EXPECT_FALSE(answers.touch(eng::TouchPhase::Ended, 4, middle));
}

TEST_F(HostAnswersTest, BannersAndInterstitialsAreAcceptedButDrawAndTakeNothing) {
    answers.receive(envelope("displayBanner", R"({"bottom":true})"));
    answers.receive(envelope("loadInterstitial"));
    run(120);
    answers.receive(envelope("displayInterstitial"));
    run(1);
    // Where a phone host would put them: the bottom strip and the top edge.
    for (const eng::Point2 at : {eng::Point2{kVisible.width / 2.0f, 10.0f},
                                 eng::Point2{kVisible.width / 2.0f, kVisible.height - 10.0f},
                                 eng::Point2{kVisible.width - 20.0f, kVisible.height - 30.0f}}) {
        EXPECT_FALSE(answers.touch(eng::TouchPhase::Began, 0, at)) << at.x << "," << at.y;
        EXPECT_FALSE(answers.touch(eng::TouchPhase::Ended, 0, at));
    }
    EXPECT_FALSE(answers.backKey());
    eng::RecordingRenderer renderer;
    answers.draw(renderer);
    EXPECT_TRUE(renderer.getCalls().empty());
    answers.receive(envelope("hideBanner"));
    // The game waits for no answer to any of them.
    EXPECT_TRUE(delivered.empty());
}

TEST_F(HostAnswersTest, TheHandedOverBackKeyQuitsAndUnreadableEnvelopesAreIgnored) {
    answers.receive("not json");
    answers.receive(envelope("trackEvent", R"({"category":"GAME SINUOR","action":"Game Over"})"));
    EXPECT_EQ(quits, 0);
    // With no video showing, backKey returns false and does not quit by itself; the quit comes
    // from the backButtonReceiver envelope.
    EXPECT_FALSE(answers.backKey());
    answers.receive(envelope("backButtonReceiver"));
    EXPECT_EQ(quits, 1);
}

// The first envelope names the method that quits, so quits staying 0 shows that the whole envelope
// was dropped, not just its parameters. The second is 2048 brackets that never close.
TEST_F(HostAnswersTest, EnvelopesNestedPastTheLimitAreIgnored) {
    const std::string deep = std::string(1001, '[') + std::string(1001, ']');
    answers.receive(envelope("backButtonReceiver", deep));
    answers.receive(std::string(2048, '['));
    EXPECT_EQ(quits, 0);
}

}  // namespace
