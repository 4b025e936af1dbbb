// The kill feed on its own: a few lines, newest at the bottom, each fading
// out after its time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "framework/KillFeed.h"

namespace {

using Lines = std::vector<std::string>;

class KillFeedTest : public ::testing::Test {
protected:
    KillFeedTest() {
        eng::FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR);
        feed = KillFeed::create();
    }
    ~KillFeedTest() override {
        feed = nullptr;
        eng::AutoreleasePool::instance().drain();
    }
    void age(int frames) const {
        for (int i = 0; i < frames; ++i) feed->update(1.0f / 60.0f);
    }
    /// The heights of the line nodes in the order they came, oldest first.
    [[nodiscard]] std::vector<float> heights() const {
        std::vector<float> ys;
        for (const eng::Node* line : feed->getChildren()) ys.push_back(line->getPositionY());
        return ys;
    }

    eng::RefPtr<KillFeed> feed;
};

TEST_F(KillFeedTest, ANewLineGoesBelowAndTheOldestGivesWayPastTheLimit) {
    for (int i = 1; i <= KillFeed::kMaxLines + 1; ++i) feed->addLine("line " + std::to_string(i), i % 2 == 0);
    EXPECT_EQ(feed->getLines(), (Lines{"line 2", "line 3", "line 4", "line 5"}));
    ASSERT_EQ(feed->getChildren().size(), static_cast<std::size_t>(KillFeed::kMaxLines));
    // Oldest on top, newest at the feed's own height.
    const std::vector<float> ys = heights();
    EXPECT_FLOAT_EQ(ys.back(), 0.0f);
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GT(ys[i - 1], ys[i]);
}

TEST_F(KillFeedTest, LinesFadeOutAndGoAfterTheirTime) {
    feed->addLine("first", true);
    age(100);
    feed->addLine("second", false);
    age(KillFeed::kLineFrames - KillFeed::kFadeFrames - 100);
    // Fully shown until its fade begins.
    EXPECT_EQ(feed->getChildren().front()->getOpacity(), 255);
    age(KillFeed::kFadeFrames / 2);
    const auto halfway = feed->getChildren().front()->getOpacity();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 255);
    age(KillFeed::kFadeFrames / 2);
    EXPECT_EQ(feed->getLines(), (Lines{"second"}));
    // The one left moves down into the free place.
    EXPECT_FLOAT_EQ(feed->getChildren().front()->getPositionY(), 0.0f);
    age(100);
    EXPECT_TRUE(feed->getLines().empty());
    EXPECT_TRUE(feed->getChildren().empty());
}

TEST_F(KillFeedTest, ClearTakesEveryLine) {
    feed->addLine("a", true);
    feed->addLine("b", true);
    feed->clear();
    EXPECT_TRUE(feed->getLines().empty());
    EXPECT_TRUE(feed->getChildren().empty());
}

}  // namespace
