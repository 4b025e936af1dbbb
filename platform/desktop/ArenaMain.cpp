#include "platform/desktop/ArenaMain.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/desktop/Runner.h"
#include "platform/desktop/RunnerOptions.h"
#include "platform/desktop/Script.h"

namespace desktop {

namespace {

constexpr int kUsageError = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "arena: %s\n", message.c_str());
    return kUsageError;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

/// An output can be written only into a directory that exists; checking up
/// front keeps a run from failing halfway with half its files written.
bool outputDirectoryExists(const std::string& file) {
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (parent.empty()) return true;
    std::error_code error;
    return std::filesystem::is_directory(parent, error);
}

}  // namespace

int arenaMain(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return arenaMain(args);
}

int arenaMain(const std::vector<std::string>& args) {
    OptionsParse parsed = parseRunnerOptions(args);
    if (!parsed.options) return usageError(parsed.error);
    RunnerOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(runnerHelpText().c_str(), stdout);
        return 0;
    }

    std::vector<ScriptCommand> commands;
    if (!options.scriptFile.empty()) {
        auto text = readWholeFile(options.scriptFile);
        if (!text) return usageError("--script: cannot read '" + options.scriptFile + "'");
        ScriptParse script = parseScript(*text);
        if (!script.commands) return usageError(options.scriptFile + ":" + script.error);
        commands = std::move(*script.commands);
    }

    for (const ShotRequest& shot : options.shots) {
        if (!outputDirectoryExists(shot.file)) {
            return usageError("--shot: no directory for '" + shot.file + "'");
        }
    }
    if (!options.stateOut.empty() && !outputDirectoryExists(options.stateOut)) {
        return usageError("--state-out: no directory for '" + options.stateOut + "'");
    }
    if (!options.hostLog.empty() && !outputDirectoryExists(options.hostLog)) {
        return usageError("--host-log: no directory for '" + options.hostLog + "'");
    }
    for (const ScriptCommand& command : commands) {
        if ((command.verb == ScriptCommand::Verb::Shot || command.verb == ScriptCommand::Verb::State) &&
            !outputDirectoryExists(command.file)) {
            return usageError(options.scriptFile + ":" + std::to_string(command.line) + ": " +
                              (command.verb == ScriptCommand::Verb::Shot ? "shot" : "state") +
                              ": no directory for '" + command.file + "'");
        }
    }
    if (!options.dataDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.dataDir, error);
        if (!std::filesystem::is_directory(options.dataDir, error)) {
            return usageError("--data-dir: cannot create '" + options.dataDir + "'");
        }
    }

    Runner runner(std::move(options), std::move(commands));
    return runner.run();
}

}  // namespace desktop
