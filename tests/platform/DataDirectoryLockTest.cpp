#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/desktop/DataDirectoryLock.h"

namespace {

using desktop::DataDirectoryLock;
using platformtest::readFile;
using platformtest::TempDirectory;
using Outcome = DataDirectoryLock::Outcome;

TEST(DataDirectoryLockTest, OneHolderPerDirectoryUntilItLetsGo) {
    TempDirectory dir;
    TempDirectory other;
    {
        DataDirectoryLock first(dir.slashed());
        ASSERT_EQ(first.outcome(), Outcome::Locked);
        EXPECT_EQ(readFile(dir.file(DataDirectoryLock::kFileName)), std::to_string(::getpid()) + "\n");

        // flock locks belong to the open file, so a second open in this
        // process is refused like another process would be.
        DataDirectoryLock second(dir.slashed());
        EXPECT_EQ(second.outcome(), Outcome::HeldElsewhere);
        EXPECT_EQ(second.holder(), static_cast<long>(::getpid()));

        DataDirectoryLock elsewhere(other.slashed());
        EXPECT_EQ(elsewhere.outcome(), Outcome::Locked);
    }
    DataDirectoryLock again(dir.slashed());
    EXPECT_EQ(again.outcome(), Outcome::Locked);
}

TEST(DataDirectoryLockTest, NoLockFileMeansNoLock) {
    TempDirectory dir;
    EXPECT_EQ(DataDirectoryLock(dir.file("missing/")).outcome(), Outcome::Unavailable);
    // A planted link is not followed, so it cannot make the lock write elsewhere.
    const std::string victim = dir.write("victim", "untouched");
    std::filesystem::create_directory(dir.file("data"));
    std::filesystem::create_symlink(victim, dir.file(std::string("data/") + DataDirectoryLock::kFileName));
    EXPECT_EQ(DataDirectoryLock(dir.file("data/")).outcome(), Outcome::Unavailable);
    EXPECT_EQ(readFile(victim), "untouched");
}

#ifdef ARENA_EXE

// Two instances on one directory saved over each other's progress: the one
// that starts second must not run at all.
TEST(DataDirectoryLockTest, SecondInstanceOnADataDirectoryExitsBeforeAnything) {
    TempDirectory dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    const std::string save = dir.write("data/saveData", "the first instance's progress");
    // What looks stale to the second instance may be the first one's write in flight.
    dir.write("data/saveData.tmp-0123456789abcdef", "in flight");
    const std::vector<std::string> args{
        "--headless", "--frames", "30", "--data-dir", data, "--state-out", dir.file("state.json")};
    {
        DataDirectoryLock running(data + "/");
        ASSERT_EQ(running.outcome(), Outcome::Locked);
        const auto before = dir.entries();
        const platformtest::ProcessResult second = platformtest::runProgram(ARENA_EXE, args, dir);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
        EXPECT_NE(
            second.err.find("in use by another running arena (process " + std::to_string(::getpid()) + ")"),
            std::string::npos)
            << second.err;
        EXPECT_NE(second.err.find(data), std::string::npos) << second.err;
        EXPECT_EQ(dir.entries(), before);
        EXPECT_EQ(readFile(save), "the first instance's progress");
    }
    const platformtest::ProcessResult alone = platformtest::runProgram(ARENA_EXE, args, dir);
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("state.json")));
}

// Writes cut short by a crash leave their temporaries; the next start clears
// them, and only them.
TEST(DataDirectoryLockTest, StartRemovesStaleTemporariesOfTheDataDirectoryOnly) {
    TempDirectory dir;
    const std::vector<std::string> stale{"saveData.tmp-0123456789abcdef", "preferences.tmp-fedcba9876543210",
                                         "saveData.tmp.4242.7"};
    const std::vector<std::string> kept{"notes.txt", "saveData.tmp-not-ours",
                                        "cache/saveData.tmp-0123456789abcdef"};
    std::filesystem::create_directories(dir.file("data/cache"));
    for (const std::string& name : stale) dir.write("data/" + name, "stale");
    for (const std::string& name : kept) dir.write("data/" + name, "kept");

    const platformtest::ProcessResult run = platformtest::runProgram(
        ARENA_EXE, {"--headless", "--demo", "--frames", "1", "--data-dir", dir.file("data")}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(dir.file("data/" + name))) << name;
    for (const std::string& name : kept) EXPECT_EQ(readFile(dir.file("data/" + name)), "kept") << name;
}

#endif

}  // namespace
