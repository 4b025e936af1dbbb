#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "platform/desktop/host/HostAnswers.h"
#include "platform/desktop/overlay/QuitDialog.h"

namespace {

using desktop::HostAnswers;

constexpr eng::Size2 kVisible{284.4f, 505.6f};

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
                  [this] { ++quits; }, [this](bool held) { holds.push_back(held); }) {
        eng::Director::getInstance()->setDesignResolutionSize(kVisible.width, kVisible.height);
    }
    ~HostAnswersTest() override { eng::Director::getInstance()->reset(); }

    void run(std::uint64_t frames) {
        for (std::uint64_t i = 0; i < frames; ++i) answers.advanceFrame();
    }
    /// True when both phases were taken.
    bool tap(int id, eng::Point2 point) {
        const bool began = answers.touch(eng::TouchPhase::Began, id, point);
        return answers.touch(eng::TouchPhase::Ended, id, point) && began;
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& [name, json] : delivered) result.push_back(name);
        return result;
    }
    void readyVideo() {
        run(HostAnswers::kVideoLoadFrames);
        ASSERT_TRUE(answers.isVideoReady());
    }

    std::vector<std::pair<std::string, std::string>> delivered;
    int quits = 0;
    std::vector<bool> holds;
    HostAnswers answers;
};

TEST_F(HostAnswersTest, CanShowAdsIsAnsweredLaterUnderTheNamedCallbackWithTheReadiness) {
    answers.receive(envelope("canShowAds", R"({"callback":"canShowAdsCallback"})"));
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
        run(HostAnswers::kVideoFrames);
        EXPECT_EQ(names(), std::vector<std::string>{"unityAdsDidHideCallback"});
    }
}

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

TEST_F(HostAnswersTest, TheHandedOverBackKeyAsksBeforeQuittingAndHoldsTheGameMeanwhile) {
    answers.receive(envelope("backButtonReceiver"));
    EXPECT_TRUE(answers.isQuitDialogOpen());
    EXPECT_TRUE(answers.takesKeys());
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(holds, std::vector<bool>{true});
    // Asked again while asking: nothing more.
    answers.receive(envelope("backButtonReceiver"));
    EXPECT_TRUE(answers.isQuitDialogOpen());
    EXPECT_EQ(holds, std::vector<bool>{true});
    EXPECT_EQ(quits, 0);
}

TEST_F(HostAnswersTest, TheQuitDialogQuitsOnReturnOrQuitAndGoesBackOnTheBackKeyOrCancel) {
    struct Case {
        const char* how;
        std::function<bool()> answer;  // true when the answer was taken
        bool quits;
    };
    const Case cases[] = {
        {"return", [this] { return answers.returnKey(); }, true},
        {"tap on Quit", [this] { return tap(0, centre(HostAnswers::quitButtonRect(kVisible))); }, true},
        {"back key", [this] { return answers.backKey(); }, false},
        {"tap on Cancel", [this] { return tap(2, centre(HostAnswers::cancelButtonRect(kVisible))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        quits = 0;
        holds.clear();
        answers.receive(envelope("backButtonReceiver"));
        ASSERT_TRUE(answers.isQuitDialogOpen());
        EXPECT_TRUE(c.answer());
        EXPECT_EQ(quits, c.quits ? 1 : 0);
        // Quitting takes the game down from where it is held; going back lets it go on.
        EXPECT_EQ(holds, c.quits ? std::vector<bool>{true} : (std::vector<bool>{true, false}));
        EXPECT_EQ(answers.isQuitDialogOpen(), c.quits);
        if (!c.quits) {
            // Closed, the keys are the game's again.
            EXPECT_FALSE(answers.returnKey());
            EXPECT_FALSE(answers.backKey());
        }
        // Start the next case from a closed dialog.
        if (answers.isQuitDialogOpen()) answers.backKey();
    }
}

TEST_F(HostAnswersTest, TheQuitDialogTakesEveryTouchButOnlyATapOnAButtonChooses) {
    const eng::Point2 quit = centre(HostAnswers::quitButtonRect(kVisible));
    const eng::Point2 cancel = centre(HostAnswers::cancelButtonRect(kVisible));
    const eng::Point2 card = centre(desktop::QuitDialog::cardRect(kVisible));
    const eng::Point2 outside{10.0f, 10.0f};
    // A finger already down on the game before the dialog opens stays the game's to its end.
    EXPECT_FALSE(answers.touch(eng::TouchPhase::Began, 7, outside));
    answers.receive(envelope("backButtonReceiver"));

    for (const eng::Point2 at : {outside, card}) EXPECT_TRUE(tap(1, at));
    // Begun off a button and ended on one, or the other way round: no choice.
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Began, 1, card));
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Moved, 1, quit));
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Ended, 1, quit));
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Began, 1, quit));
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Moved, 1, cancel));
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Ended, 1, cancel));
    // A cancelled touch chooses nothing either.
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Began, 1, quit));
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Cancelled, 1, quit));
    // While one finger holds Quit down, a second one's tap on Cancel is only taken.
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Began, 1, quit));
    EXPECT_TRUE(tap(2, cancel));
    EXPECT_TRUE(answers.isQuitDialogOpen());
    EXPECT_FALSE(answers.touch(eng::TouchPhase::Ended, 7, outside));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(holds, std::vector<bool>{true});

    // The back key closes the dialog under the finger; the rest of that touch
    // is still not the game's.
    EXPECT_TRUE(answers.backKey());
    EXPECT_TRUE(answers.touch(eng::TouchPhase::Ended, 1, quit));
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(tap(1, quit));
}

TEST_F(HostAnswersTest, TheQuitDialogIsDrawnOnlyWhileItAsks) {
    eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
    eng::RecordingRenderer renderer;
    answers.draw(renderer);
    EXPECT_TRUE(renderer.getCalls().empty());

    answers.receive(envelope("backButtonReceiver"));
    answers.draw(renderer);
    ASSERT_FALSE(renderer.getCalls().empty());
    // First the veil over the whole frame, in flat colour; then the art on it.
    const eng::RecordingRenderer::DrawCall& veil = renderer.getCalls().front();
    EXPECT_EQ(veil.texture, nullptr);
    std::size_t textured = 0;
    for (const auto& call : renderer.getCalls()) textured += call.texture ? 1 : 0;
    // The card, two buttons with their captions, the title and the line under it.
    EXPECT_GE(textured, 6u);

    renderer.clear();
    answers.backKey();
    answers.draw(renderer);
    EXPECT_TRUE(renderer.getCalls().empty());
    eng::FileUtils::getInstance()->reset();
}

TEST_F(HostAnswersTest, UnreadableEnvelopesAreIgnored) {
    answers.receive("not json");
    answers.receive(envelope("trackEvent", R"({"category":"GAME SINUOR","action":"Game Over"})"));
    EXPECT_FALSE(answers.backKey());
    EXPECT_FALSE(answers.returnKey());
    EXPECT_FALSE(answers.isQuitDialogOpen());
    answers.receive(envelope("backButtonReceiver"));
    EXPECT_TRUE(answers.isQuitDialogOpen());
}

TEST_F(HostAnswersTest, EnvelopesNestedPastTheLimitAreIgnored) {
    const std::string deep = std::string(1001, '[') + std::string(1001, ']');
    answers.receive(envelope("backButtonReceiver", deep));
    answers.receive(std::string(2048, '['));
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(answers.isQuitDialogOpen());
    EXPECT_TRUE(holds.empty());
}

}  // namespace
