// The figures of the frame statistics panel.
#include <gtest/gtest.h>

#include "platform/desktop/stats/FrameStats.h"
#include "platform/desktop/stats/StatsOverlay.h"

namespace {

using desktop::FrameRecord;
using desktop::FrameStats;

TEST(FrameStatsTest, RatesAndMeanTimesOverTheLastSecond) {
    FrameStats stats;
    // Two seconds at 30 frames a second, two steps a frame: first slow, then fast.
    for (int i = 0; i <= 60; ++i) {
        const bool slow = i < 30;
        stats.add(FrameRecord{i / 30.0, 2, slow ? 0.004 : 0.001, slow ? 0.020 : 0.005});
    }
    const FrameStats::Summary summary = stats.summary();
    EXPECT_NEAR(summary.framesPerSecond, 30.0, 0.01);
    EXPECT_NEAR(summary.stepsPerSecond, 60.0, 0.01);
    // Only the last second counts: the slow frames have gone.
    EXPECT_NEAR(summary.stepMilliseconds, 0.5, 1e-9);
    EXPECT_NEAR(summary.drawMilliseconds, 5.0, 1e-9);
    EXPECT_EQ(desktop::StatsOverlay::valuesText(summary), "30\n0.50 ms\n5.00 ms");
}

TEST(FrameStatsTest, FramesWithoutStepsAndTooLittleTime) {
    FrameStats empty;
    EXPECT_EQ(empty.summary().framesPerSecond, 0.0);
    EXPECT_EQ(desktop::StatsOverlay::valuesText(empty.summary()), "0\n0.00 ms\n0.00 ms");

    FrameStats stats;
    stats.add(FrameRecord{0.0, 1, 0.002, 0.003});
    stats.add(FrameRecord{0.1, 0, 0.0, 0.003});
    // A tenth of a second is too little to give a rate; times are there at once.
    EXPECT_EQ(stats.summary().framesPerSecond, 0.0);
    EXPECT_NEAR(stats.summary().stepMilliseconds, 2.0, 1e-9);
    // A display running ahead of the game: frames without steps leave the step time alone.
    for (int i = 2; i <= 144; ++i)
        stats.add(FrameRecord{i / 144.0 + 0.1, i % 12 == 0 ? 5 : 0, i % 12 == 0 ? 0.01 : 0.0, 0.001});
    EXPECT_NEAR(stats.summary().framesPerSecond, 144.0, 0.5);
    EXPECT_NEAR(stats.summary().stepMilliseconds, 2.0, 1e-9);
}

}  // namespace
