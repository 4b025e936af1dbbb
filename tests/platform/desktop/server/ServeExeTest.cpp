// `arena --serve` as a process on loopback: it says where it listens, and a
// SIGTERM ends it with status 0 within 2 s.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

TEST(ServeExeTest, BadOptionsExitTwoWithOneLine) {
    const platformtest::TempDirectory scratch;
    const auto result = platformtest::runProgram(ARENA_EXE, {"--serve", "--mode", "cells"}, scratch);
    EXPECT_EQ(result.status, 2);
    // The words after "arena: " are the same text ServerOptionsTest expects from the parser for
    // these arguments, so a change of wording has to be made in both tests.
    EXPECT_EQ(result.err, "arena: --mode: cells is not served yet (snakes is)\n");
    EXPECT_TRUE(result.out.empty());
}

/// Reads what the child writes until a whole line came or `timeout` passed.
std::string readLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 50 ms brings the loop back to its deadline even when the child
        // stays silent.
        if (::poll(&p, 1, 50) <= 0) continue;
        char c = 0;
        // One byte at a time, so nothing after the line end is consumed and the next call starts
        // at the next line. End of file or an error ends the wait early, with whatever came so
        // far.
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

TEST(ServeExeTest, ListensOnLoopbackAndEndsCleanlyOnSigterm) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string exe = ARENA_EXE;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(exe.c_str(), exe.c_str(), "--serve", "--port", "0", "--bind", "127.0.0.1", "--max-players",
                "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its own write end, so a child that dies early gives end of file here
    // instead of using up the 20 s.
    const std::string first = readLine(out[0], std::chrono::seconds(20));
    EXPECT_EQ(first.rfind("listening on 127.0.0.1:", 0), 0u) << first;
    const std::string port = first.substr(std::string("listening on 127.0.0.1:").size());
    // Port 0 lets the system choose, so only a positive number can be expected. The number ends at
    // the first space, or at the line end if there is none.
    EXPECT_GT(std::stoi(port.substr(0, port.find(' '))), 0);
    // A status line a second later.
    EXPECT_EQ(readLine(out[0], std::chrono::seconds(5)).rfind('{', 0), 0u);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    pid_t done = 0;
    while (done == 0 && std::chrono::steady_clock::now() - sent < std::chrono::seconds(2)) {
        done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The kill and the blocking wait leave no child behind. The status then tells of a signal, so
    // the WIFEXITED check below fails too.
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "still running 2 s after SIGTERM";
    }
    ::close(out[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
