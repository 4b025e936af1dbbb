/*
 * Checks that one data directory serves one running instance, first with DataDirectoryLock objects
 * inside the test process and then, where ARENA_EXE is defined, by launching the real program. The
 * constructor takes the lock and reports through outcome(), holder() and stderr, and the end of
 * the object's life gives the lock up. The inner blocks therefore decide how long a directory is
 * held, and what follows a block sees it free again. Tests that expect a message capture stderr
 * before constructing the lock, because the constructor writes it. Each test has its own temporary
 * directory, so no lock file carries over to the next.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/host/DataDirectoryLock.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::DataDirectoryLock;
using platformtest::readFile;
using platformtest::TempDirectory;
using Outcome = DataDirectoryLock::Outcome;

TEST(DataDirectoryLockTest, OneHolderPerDirectoryUntilItLetsGo) {
    TempDirectory dir;
    // A second directory shows that the lock belongs to the directory and not to the process: it
    // is obtained while the first is still held.
    TempDirectory other;
    {
        DataDirectoryLock first(dir.slashed());
        ASSERT_EQ(first.outcome(), Outcome::Locked);
        // The file holds the owner's process id in decimal and a newline, such as "4242\n" for
        // process 4242; holder() gives the refused side the same number.
        EXPECT_EQ(readFile(dir.file(DataDirectoryLock::kFileName)), std::to_string(::getpid()) + "\n");

        // flock locks belong to the open file, so a second open in this
        // process is refused like another process would be.
        DataDirectoryLock second(dir.slashed());
        EXPECT_EQ(second.outcome(), Outcome::HeldElsewhere);
        EXPECT_EQ(second.holder(), static_cast<long>(::getpid()));

        DataDirectoryLock elsewhere(other.slashed());
        EXPECT_EQ(elsewhere.outcome(), Outcome::Locked);
    }
    // Reached after the block has destroyed the first lock. If destruction kept the directory
    // locked, this would report HeldElsewhere.
    DataDirectoryLock again(dir.slashed());
    EXPECT_EQ(again.outcome(), Outcome::Locked);
}

TEST(DataDirectoryLockTest, WhatIsNotALockFileIsMovedAsideAndANewOneLocks) {
    struct Case {
        std::string what;
        // Gets the test's directory, for link targets, and the full path where the lock file is
        // expected.
        std::function<void(const TempDirectory&, const std::string&)> plant;
    };
    const Case cases[] = {
        {"a directory",
         [](const TempDirectory&, const std::string& at) { std::filesystem::create_directory(at); }},
        {"a dangling link",
         [](const TempDirectory& dir, const std::string& at) {
             // Nothing ever creates "nowhere", so the name is taken although a check that follows
             // links would find no file there.
             std::filesystem::create_symlink(dir.file("nowhere"), at);
         }},
        // Never followed, so it cannot make the lock write elsewhere.
        {"a link to a file",
         [](const TempDirectory& dir, const std::string& at) {
             // The victim lies outside data/, and its text is compared at the end: writing a
             // process id through the link would change it.
             std::filesystem::create_symlink(dir.write("victim", "untouched"), at);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        std::filesystem::create_directory(dir.file("data"));
        // The lock file goes into a subdirectory so that link targets in the root stay apart from
        // the directory being locked.
        const std::string lockFile = dir.file(std::string("data/") + DataDirectoryLock::kFileName);
        // An earlier repair's leftover keeps its name.
        dir.write(std::string("data/") + DataDirectoryLock::kFileName + ".bad-1", "earlier");
        // Must come after data/ exists and before the first lock is built, which has to meet the
        // obstacle already in place.
        c.plant(dir, lockFile);
        ::testing::internal::CaptureStderr();
        // Both locks are built within one capture, so the exact comparison below also proves that
        // the second one adds no message of its own.
        DataDirectoryLock first(dir.file("data/"));
        DataDirectoryLock second(dir.file("data/"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(first.outcome(), Outcome::Locked);
        // The second sees the first one's new file, and leaves it.
        EXPECT_EQ(second.outcome(), Outcome::HeldElsewhere);
        // The number is the next free one: ".bad-1" is already taken by the planted leftover, so
        // the obstacle becomes ".bad-2".
        EXPECT_EQ(err, "arena: '" + lockFile + "' was not a lock file; it is kept as '" + lockFile +
                           ".bad-2', and a new one takes its place\n");
        // symlink_status does not follow links. A link to a regular file still sitting at this
        // name would fail here, while a plain status check would accept it.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lockFile)));
        EXPECT_EQ(readFile(lockFile + ".bad-1"), "earlier");
        // Asks about the entry itself, because the dangling link moved here would count as missing
        // if it were followed.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lockFile + ".bad-2")));
        // Only the case with a link to a file writes a victim.
        if (std::filesystem::exists(dir.file("victim"))) {
            EXPECT_EQ(readFile(dir.file("victim")), "untouched");
        }
    }
}

// Plays a file system that refuses locks. A primitive hands back its error as an errno value,
// which the lock uses to choose its fallback and to word its message.
int noLocks(int /*fd*/) { return ENOLCK; }

TEST(DataDirectoryLockTest, WithoutFlockARecordLockKeepsTheSecondInstanceOut) {
    TempDirectory dir;
    // The first primitive is the flock attempt and the second the record lock. Only the first is
    // replaced, so the fallback runs against the real system.
    const DataDirectoryLock::Primitives nfs{noLocks,
                                            DataDirectoryLock::systemPrimitives().exclusiveRecordLock};
    DataDirectoryLock first(dir.slashed(), nfs);
    ASSERT_EQ(first.outcome(), Outcome::Locked);
    EXPECT_TRUE(first.byRecordLock());
    EXPECT_EQ(readFile(dir.file(DataDirectoryLock::kFileName)), std::to_string(::getpid()) + "\n");
    // Traditional fcntl locks belong to the process and never conflict within it, so a refusal
    // here takes more than those alone.
    DataDirectoryLock second(dir.slashed(), nfs);
    EXPECT_EQ(second.outcome(), Outcome::HeldElsewhere);
    EXPECT_EQ(second.holder(), static_cast<long>(::getpid()));
    // Another process is kept out too.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child reports by exit status, 0 when it was refused. _exit skips the destructors of
    // objects copied from the parent, so the child does not tear down what the parent still uses.
    if (child == 0)
        ::_exit(DataDirectoryLock(dir.slashed(), nfs).outcome() == Outcome::HeldElsewhere ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; a child
    // killed by a signal fails the test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DataDirectoryLockTest, WhereNoLockCanBeHadItSaysSoInOneLine) {
    TempDirectory dir;
    struct Case {
        std::string directory;
        DataDirectoryLock::Primitives primitives;
        std::string why;
    };
    // Two ways to end up without a lock: the file cannot be opened because its directory is
    // missing, or it opens and both primitives refuse, in which case both errors are listed in the
    // order tried.
    const Case cases[] = {
        {dir.file("missing/"), DataDirectoryLock::systemPrimitives(),
         "'" + dir.file("missing/") + DataDirectoryLock::kFileName +
             "' cannot be opened: No such file or directory"},
        {dir.slashed(),
         {noLocks, noLocks},
         "its file system has no locks: flock: No locks available; fcntl: No locks available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        ::testing::internal::CaptureStderr();
        const DataDirectoryLock lock(c.directory, c.primitives);
        EXPECT_EQ(lock.outcome(), Outcome::Unavailable);
        // Compares the whole text, so a second line or a missing reason fails. Fetching it also
        // ends the capture, which the next case starts afresh.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "arena: the data directory '" + c.directory + "' cannot be locked (" + c.why +
                      "): another arena using it at the same time could save over this one's progress\n");
    }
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
    // The same arguments serve the refused run and the later successful one, so the lock is what
    // makes the difference between them.
    const std::vector<std::string> args{
        "--headless", "--frames", "30", "--data-dir", data, "--state-out", dir.file("state.json")};
    {
        // The lock takes its directory with a trailing slash, while the program is given the same
        // directory without one.
        DataDirectoryLock running(data + "/");
        ASSERT_EQ(running.outcome(), Outcome::Locked);
        // Taken after the lock exists, so its file is part of the snapshot and does not count as a
        // change made by the second instance.
        const auto before = dir.entries();
        const platformtest::ProcessResult second = platformtest::runProgram(ARENA_EXE, args, dir);
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.out, "");
        // The first newline has to be the last character, which limits the message to one line.
        EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
        EXPECT_NE(
            second.err.find("in use by another running arena (process " + std::to_string(::getpid()) + ")"),
            std::string::npos)
            << second.err;
        EXPECT_NE(second.err.find(data), std::string::npos) << second.err;
        // An equal listing means that no state.json was written and that the temporary in flight
        // was left alone.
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
    // Two name forms count as stale: ".tmp-" with sixteen hex digits, and ".tmp." with two
    // numbers.
    const std::vector<std::string> stale{"saveData.tmp-0123456789abcdef", "preferences.tmp-fedcba9876543210",
                                         "saveData.tmp.4242.7"};
    // Near misses: an unrelated name, a ".tmp-" ending that is not hex, and a matching name one
    // level down, which shows that the clearing does not descend into subdirectories.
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

// A directory in the lock file's place used to leave every instance running
// unguarded, and the temporaries of crashed writes in place for ever.
TEST(DataDirectoryLockTest, AStartRepairsTheLockFileSaysSoAndClearsStaleTemporaries) {
    TempDirectory dir;
    const std::string data = dir.file("data");
    // One call creates the data directory and, inside it, a directory under the lock file's name.
    std::filesystem::create_directories(data + "/" + DataDirectoryLock::kFileName);
    dir.write("data/saveData.bak.tmp-0123456789abcdef", "stale");
    const platformtest::ProcessResult run = platformtest::runProgram(
        ARENA_EXE, {"--headless", "--demo", "--frames", "1", "--data-dir", data}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    // This is all of stderr for a run that still exits with 0. With no earlier leftover the
    // numbering starts at ".bad-1".
    EXPECT_EQ(run.err, "arena: '" + data + "/" + DataDirectoryLock::kFileName +
                           "' was not a lock file; it is kept as '" + data + "/" +
                           DataDirectoryLock::kFileName + ".bad-1', and a new one takes its place\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/saveData.bak.tmp-0123456789abcdef")));
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/" + DataDirectoryLock::kFileName));
}

#endif

}  // namespace
