/*
 * Turns the command line into either a dedicated server or one run of the game, and returns the
 * process exit status. For a run, options are parsed first, then commands are loaded from a replay
 * or script, and then output directories are checked. Only after these checks is the replay's own
 * data directory made and control passed to the runner. Each refusal goes through one helper that
 * prints the message and yields the status to return.
 */
#include "platform/desktop/ArenaMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "framework/online/Protocol.h"
#include "platform/desktop/host/ResourceFolder.h"
#include "platform/desktop/replay/ReplayDataDirectory.h"
#include "platform/desktop/replay/ReplayPlayback.h"
#include "platform/desktop/runner/Runner.h"
#include "platform/desktop/runner/RunnerOptions.h"
#include "platform/desktop/runner/Script.h"
#include "platform/desktop/runner/ScriptFile.h"
#include "platform/desktop/server/ServerMain.h"
#include "platform/desktop/server/ServerOptions.h"

namespace desktop {

namespace {

constexpr int kUsageError = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "arena: %s\n", message.c_str());
    return kUsageError;
}

/// An output can be written only into a directory that exists; checking up
/// front keeps a run from failing halfway with half its files written.
bool outputDirectoryExists(const std::string& file) {
    // A bare name such as "shot.png" has an empty parent and means the current directory, which
    // needs no check. For "out/shot.png" the directory tested is "out".
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (parent.empty()) return true;
    std::error_code error;
    // The overload with an error code answers false for a path that cannot be examined, where the
    // other one would throw.
    return std::filesystem::is_directory(parent, error);
}

/// `arena --serve ...`: the dedicated server instead of a run of the game.
int serveMain(const std::vector<std::string>& args) {
    ServerOptionsParse parsed = parseServerOptions(args, online::kDefaultPort);
    // An empty optional is the parser's refusal, and its error text then holds the reason.
    if (!parsed.options) return usageError(parsed.error);
    const ServerOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(serverHelpText(online::kDefaultPort).c_str(), stdout);
        return 0;
    }
    if (!options.statusOut.empty() && !outputDirectoryExists(options.statusOut)) {
        return usageError("--status-out: no directory for '" + options.statusOut + "'");
    }
    return runServer(options);
}

}  // namespace

int arenaMain(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name, not an option.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return arenaMain(args);
}

int arenaMain(const std::vector<std::string>& args) {
    // Decided before any parsing, since server arguments have a parser of their own.
    if (wantsServer(args)) return serveMain(args);
    OptionsParse parsed = parseRunnerOptions(args);
    if (!parsed.options) return usageError(parsed.error);
    RunnerOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(runnerHelpText().c_str(), stdout);
        std::fputs(serverHelpText(online::kDefaultPort).c_str(), stdout);
        // Which copy of the resources a run would read: an installed program and a build tree differ.
        const auto environment = [](const char* name) -> const char* { return std::getenv(name); };
        const auto found =
            ResourceFolder::find(environment, ResourceFolder::runningExecutable(), ARENA_RESOURCE_DIR);
        std::fputs(ResourceFolder::describe(found).c_str(), stdout);
        return 0;
    }

    std::vector<ScriptCommand> commands;
    std::string replayWarning;
    if (!options.replayFile.empty()) {
        // An empty string means success. A warning does not stop the start, so it is kept aside
        // and printed only once the replay is set up; a refusal in between then prints just its
        // own line.
        std::string error = ReplayPlayback::read(options, commands, replayWarning);
        if (!error.empty()) return usageError(error);
    }
    if (!options.scriptFile.empty()) {
        ScriptFile file = ScriptFile::read(options.scriptFile);
        if (!file.text) return usageError("--script: " + file.error);
        ScriptParse script = parseScript(*file.text);
        if (!script.commands) return usageError(options.scriptFile + ":" + script.error);
        // The script's commands replace whatever the vector held; they are not appended to it.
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
    if (!options.statsOut.empty() && !outputDirectoryExists(options.statsOut)) {
        return usageError("--stats-out: no directory for '" + options.statsOut + "'");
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
        // The directory test decides, not the result of the creation, because create_directories
        // also returns false when the directory already exists.
        if (!std::filesystem::is_directory(options.dataDir, error)) {
            return usageError("--data-dir: cannot create '" + options.dataDir + "'");
        }
    }

    // What replays that were killed outright left behind holds copies of a save.
    (void)ReplayDataDirectory::sweep(ReplayDataDirectory::systemTemporary());
    // Last: it makes a directory, which must not be left behind by a refusal above.
    std::unique_ptr<ReplayPlayback> replay;
    if (!options.replayFile.empty()) {
        replay = std::make_unique<ReplayPlayback>(options.replayFile);
        if (replay->dataDir().empty()) return usageError(replay->error());
        // The replay's directory takes the place of any data directory given in the options.
        options.dataDir = replay->dataDir();
        if (!replayWarning.empty()) std::fprintf(stderr, "arena: %s\n", replayWarning.c_str());
    }

    // Options and commands are moved from here, so neither may be read after this line.
    Runner runner(std::move(options), std::move(commands));
    return runner.run();
}

}  // namespace desktop
