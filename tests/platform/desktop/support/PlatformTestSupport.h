#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDirectory.h"

namespace platformtest {

/// A whole JSON text (a state dump, a host-log line), as the tests read it.
inline Json::Value parseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

using TempDirectory = testsupport::TempDirectory;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs `program` with `args` (no shell), standard output and error captured
/// through files in `scratch`, with `env` (NAME=VALUE) added to the environment; `program` is a path.
/// It runs in `cwd` when given, else in this process's working directory.
inline ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                                const TempDirectory& scratch, const std::vector<std::string>& env = {},
                                const std::string& cwd = {}) {
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter++;
    const std::string outPath = scratch.file(".stdout-" + std::to_string(n));
    const std::string errPath = scratch.file(".stderr-" + std::to_string(n));
    // Everything the child needs is built before the fork: only system calls run after it.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The added entries replace the inherited ones of their names: with both
    // there, getenv takes the first, but a shell (xvfb-run is one) the last.
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view inherited(*entry);
        const std::string_view name = inherited.substr(0, inherited.find('='));
        bool replaced = false;
        for (const std::string& added : env) replaced = replaced || added.substr(0, added.find('=')) == name;
        if (!replaced) envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ProcessResult result;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace platformtest
