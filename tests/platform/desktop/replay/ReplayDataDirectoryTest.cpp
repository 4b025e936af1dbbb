// A replay's temporary data directory holds copies of the player's save: it
// goes with the replay however the replay ends, and what a replay killed
// outright leaves is swept at the next start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/host/DataDirectoryLock.h"
#include "platform/desktop/replay/ReplayDataDirectory.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::ReplayDataDirectory;
using platformtest::readFile;
using platformtest::TempDirectory;

/// Sets the modification time of `path` `seconds` back.
void age(const std::string& path, int seconds) {
    const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
    std::filesystem::last_write_time(path, then);
}

/// A replay directory whose process was killed: made in a child that ends
/// without running a destructor. Its path.
std::string leftByAKilledReplay(const TempDirectory& parent) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        auto* directory = new ReplayDataDirectory(parent.path());
        const std::string saved = directory->path() + "/saveData";
        const int fd = ::open(saved.c_str(), O_WRONLY | O_CREAT, 0600);
        [[maybe_unused]] const ssize_t written = ::write(fd, "a copy of the save", 18);
        [[maybe_unused]] const ssize_t told =
            ::write(pipeEnds[1], directory->path().c_str(), directory->path().size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string path;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return path;
}

TEST(ReplayDataDirectoryTest, TheDirectoryGoesWithTheObjectAndAWhileItLivesNoSweepTakesIt) {
    TempDirectory parent;
    std::string path;
    {
        const ReplayDataDirectory directory(parent.path());
        path = directory.path();
        ASSERT_FALSE(path.empty()) << directory.error();
        EXPECT_EQ(std::filesystem::path(path).parent_path(), parent.path());
        EXPECT_EQ(std::filesystem::path(path).filename().string().rfind(ReplayDataDirectory::kPrefix, 0), 0u);
        age(path, 3600);
        EXPECT_EQ(ReplayDataDirectory::sweep(parent.path()), 0);
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ReplayDataDirectoryTest, ASweepTakesOnlyWhatKilledReplaysLeft) {
    TempDirectory parent;
    const std::string killed = leftByAKilledReplay(parent);
    ASSERT_FALSE(killed.empty());
    EXPECT_EQ(readFile(killed + "/saveData"), "a copy of the save");
    // Just made: it may be a replay that has not locked it yet.
    const std::string young = leftByAKilledReplay(parent);
    // An older program's replay locks only its data directory's lock file.
    const std::string running = parent.file(std::string(ReplayDataDirectory::kPrefix) + "abc123");
    std::filesystem::create_directory(running);
    const desktop::DataDirectoryLock lock(running + "/");
    ASSERT_EQ(lock.outcome(), desktop::DataDirectoryLock::Outcome::Locked);
    const std::string other = parent.file("arena-replay-notes");
    std::filesystem::create_directory(other);
    for (const std::string& path : {killed, running, other}) age(path, 3600);

    EXPECT_EQ(ReplayDataDirectory::sweep(parent.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(killed));
    for (const std::string& path : {young, running, other})
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
}

#ifdef ARENA_EXE

/// Starts `arena` with `args` and gives its process id; it runs on its own.
pid_t startArena(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv{const_cast<char*>(ARENA_EXE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execve(ARENA_EXE, argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

/// The replay's copy of the save: as copied, or where the game set it aside
/// on finding it unreadable (it may have started that far before the signal).
std::filesystem::path copiedSave(const std::filesystem::path& replayData) {
    for (const char* name : {"saveData", "saveData.bad-1"}) {
        if (std::filesystem::exists(replayData / name)) return replayData / name;
    }
    return {};
}

/// Waits until the replay runs on its own data directory with its copy of the save.
bool copyInPlace(const TempDirectory& temporary) {
    for (int i = 0; i < 500; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
            if (std::filesystem::exists(entry.path() / "arena.lock") && !copiedSave(entry.path()).empty())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ReplayDataDirectoryTest, AReplayEndedByASignalTakesItsCopyOfTheSaveWithIt) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal);
        TempDirectory dir;
        TempDirectory temporary;
        // Hours of frames: the replay is still running when the signal comes.
        dir.write("game.replay", std::string("# seed 1\n# size 540x960\n# mode snakes\n# version ") +
                                     ARENA_VERSION + "\n# frames 5000000\n");
        std::filesystem::create_directory(dir.file("game.start"));
        dir.write("game.start/saveData", "the player's save");
        const std::vector<std::string> env{"TMPDIR=" + temporary.path().string()};
        const pid_t replay = startArena({"--headless", "--replay", dir.file("game.replay")}, env);
        ASSERT_GT(replay, 0);
        ASSERT_TRUE(copyInPlace(temporary));
        ASSERT_EQ(::kill(replay, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(replay, &status, 0), replay);
        // Ended by the signal, as without the clean-up.
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        if (signal != SIGKILL) {
            EXPECT_TRUE(temporary.entries().empty());
            continue;
        }
        // Nothing runs on SIGKILL: the next start sweeps what it left, once it is not new.
        std::vector<std::filesystem::path> left;
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path()))
            left.push_back(entry.path());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(readFile(copiedSave(left[0]).string()), "the player's save");
        age(left[0].string(), 3600);
        const platformtest::ProcessResult next = platformtest::runProgram(
            ARENA_EXE, {"--headless", "--demo", "--frames", "1", "--data-dir", dir.file("data")}, dir, env);
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_TRUE(temporary.entries().empty());
    }
}

#endif

}  // namespace
