#pragma once

// A program run beside the test (a server, a client) that the test watches
// while it runs, signals, and always reaps: a child still running when its
// object goes is killed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/desktop/support/PlatformTestSupport.h"

namespace platformtest {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts `program` with `args`; its standard output and error go to
    /// files in `scratch` named after `tag`.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const TempDirectory& scratch, const std::string& tag)
        : m_outPath(scratch.file(tag + ".out")), m_errPath(scratch.file(tag + ".err")) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        m_started = Clock::now();
        m_pid = ::fork();
        if (m_pid == 0) {
            const int out = ::open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~ChildProcess() {
        if (isRunning()) {
            ::kill(m_pid, SIGKILL);
            reap(std::nullopt);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool isRunning() const { return m_pid > 0 && !m_status; }
    [[nodiscard]] Clock::time_point started() const { return m_started; }
    [[nodiscard]] std::string out() const { return readFile(m_outPath); }
    [[nodiscard]] std::string err() const { return readFile(m_errPath); }

    void signal(int number) const {
        if (isRunning()) ::kill(m_pid, number);
    }

    /// The first line of standard output that `matches`, waiting for it at
    /// most `timeout`.
    std::optional<std::string> waitForLine(const std::function<bool(std::string_view)>& matches,
                                           std::chrono::milliseconds timeout) const {
        const auto until = Clock::now() + timeout;
        for (;;) {
            std::istringstream lines(out());
            for (std::string line; std::getline(lines, line);) {
                // A line still being written has no end yet.
                if (!lines.eof() && matches(line)) return line;
            }
            if (Clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::optional<std::string> waitForLineStarting(std::string_view prefix,
                                                   std::chrono::milliseconds timeout) const {
        return waitForLine(
            [prefix](std::string_view line) { return line.substr(0, prefix.size()) == prefix; }, timeout);
    }

    /// The exit status once it ended within `timeout`; -1 when it did not
    /// (it is killed then) or ended by a signal.
    int wait(std::chrono::milliseconds timeout) {
        if (!reap(timeout)) {
            ::kill(m_pid, SIGKILL);
            reap(std::nullopt);
            return -1;
        }
        return *m_status;
    }

private:
    /// True once the child ended (within `timeout`; without one, it waits).
    bool reap(std::optional<std::chrono::milliseconds> timeout) {
        if (m_pid <= 0 || m_status) return true;
        const auto until = Clock::now() + timeout.value_or(std::chrono::milliseconds(0));
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, timeout ? WNOHANG : 0);
            if (done == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            if (done < 0 || Clock::now() >= until) return done < 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string m_outPath;
    std::string m_errPath;
    pid_t m_pid = -1;
    Clock::time_point m_started;
    std::optional<int> m_status;
};

}  // namespace platformtest
