/*
 * Checks the text file of frame statistics, first through the writer itself and then through a
 * headless run of the program. The file opens with a header line, frame lines follow in the order
 * written, and the start-up time is held back until the file is closed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/desktop/stats/StatsFile.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using platformtest::readFile;
using platformtest::TempDirectory;

constexpr const char* kLaunch = "# launch_to_first_frame_ms ";

TEST(StatsFileTest, TheStartUpFigureComesLastAfterTheFramesAndOnlyOnce) {
    TempDirectory dir;
    desktop::StatsFile file;
    ASSERT_TRUE(file.open(dir.file("stats.txt")));
    const desktop::FrameRecord frame{.time = 0.0, .steps = 1, .stepSeconds = 0.0005, .drawSeconds = 0.002};
    // Given in seconds and written in milliseconds with three decimals: 0.0482104 becomes 48.210.
    file.firstFrameAfter(0.0482104);
    file.write(frame);
    // The first figure stands; this one would have read 900.000.
    file.firstFrameAfter(0.9);
    file.write(frame);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readFile(dir.file("stats.txt")), std::string(desktop::StatsFile::kHeader) +
                                                   desktop::StatsFile::line(frame) +
                                                   desktop::StatsFile::line(frame) + kLaunch + "48.210\n");
}

#ifdef ARENA_EXE

TEST(StatsFileTest, AHeadlessRunWritesTheHeaderAndItsStartUpOnceAFrameWasStepped) {
    TempDirectory dir;
    for (const char* frames : {"3", "0"}) {
        SCOPED_TRACE(frames);
        const std::string stats = dir.file(std::string("stats-") + frames + ".txt");
        const platformtest::ProcessResult result = platformtest::runProgram(
            ARENA_EXE,
            {"--headless", "--frames", frames, "--stats-out", stats, "--data-dir", dir.file("data")}, dir);
        ASSERT_EQ(result.status, 0) << result.err;
        std::istringstream lines(readFile(stats));
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line + "\n", desktop::StatsFile::kHeader);
        // With no frame stepped there is no start-up time to report, so the header is the whole
        // file.
        if (std::string(frames) == "0") {
            EXPECT_FALSE(std::getline(lines, line)) << line;
            continue;
        }
        ASSERT_TRUE(std::getline(lines, line));
        // A headless run writes no frame lines, so the start-up line comes right after the header.
        ASSERT_EQ(line.rfind(kLaunch, 0), 0u) << line;
        // The time differs from run to run, so only its sign is checked; strtod gives 0 for text
        // that is no number, which fails here as well.
        EXPECT_GT(std::strtod(line.c_str() + std::string(kLaunch).size(), nullptr), 0.0) << line;
        EXPECT_FALSE(std::getline(lines, line)) << line;
    }
}

#endif

}  // namespace
