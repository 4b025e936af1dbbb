/*
 * Turns a recording into something that can be run, in two separate steps. read() loads the file
 * once and parses the same text twice, as header and as script, then checks every command against
 * the header before it fills in the options. The constructor makes a temporary data directory and
 * fills it from the start data beside the recording; if either fails, m_error is set and m_dataDir
 * stays empty.
 */
#include "platform/desktop/replay/ReplayPlayback.h"

#include <utility>

#include "engine/core/Clock.h"
#include "platform/desktop/replay/ReplayDataDirectory.h"
#include "platform/desktop/replay/ReplayFolder.h"
#include "platform/desktop/replay/ReplayHeader.h"
#include "platform/desktop/replay/ReplayRecorder.h"
#include "platform/desktop/replay/ReplayStartData.h"
#include "platform/desktop/runner/ScriptFile.h"

namespace desktop {

std::string ReplayPlayback::read(RunnerOptions& options, std::vector<ScriptCommand>& commands,
                                 std::string& warning) {
    // This refers into `options`, so replayFile must not be changed while the messages below still
    // use it.
    const std::string& file = options.replayFile;
    const ScriptFile text = ScriptFile::read(file);
    if (!text.text) return "--replay: " + text.error;
    const ReplayHeaderParse header = parseReplayHeader(*text.text);
    if (!header.header) {
        // A header fault without a line (0) leaves the number out: "FILE: ..." instead of "FILE:3:
        // ...".
        return file + ":" + (header.line > 0 ? std::to_string(header.line) + ":" : std::string()) + " " +
               header.error;
    }
    ScriptParse script = parseScript(*text.text);
    if (!script.commands) return file + ":" + script.error;

    const ReplayHeader& recorded = *header.header;
    for (const ScriptCommand& command : *script.commands) {
        const std::string at = file + ":" + std::to_string(command.line) + ": ";
        // A recording holds inputs and nothing else; a replay that wrote the
        // files its lines name could be made to overwrite any of the player's.
        if (command.verb == ScriptCommand::Verb::Shot ||
            (command.verb == ScriptCommand::Verb::State && command.file != ReplayRecorder::kNowhere)) {
            return at + (command.verb == ScriptCommand::Verb::Shot ? "shot '" : "state '") + command.file +
                   "': a recording holds inputs only, it names no file to write (--shot and --state-out do)";
        }
        if (command.frame > ReplayHeader::kMaxFrames) return at + ReplayHeader::tooLong(command.frame);
        // The last frame itself is allowed: with "# frames 100" a command at 100 passes and one at
        // 101 is refused.
        if (recorded.frames && command.frame > *recorded.frames) {
            return file + ":" + std::to_string(command.line) + ": frame " + std::to_string(command.frame) +
                   " comes after the recording's last frame, " + std::to_string(*recorded.frames);
        }
    }
    options.seed = recorded.seed;
    options.width = recorded.width;
    options.height = recorded.height;
    // The window opens at the recorded frame, not at the size it was left in:
    // the game was laid out for that one.
    options.sizeGiven = true;
    options.mode = recorded.mode;
    options.clockStart = recorded.clock.value_or(eng::Clock::kRunnerEpoch);
    // A count the caller has already set wins over the recording's. Without one and without a "#
    // frames" line, a last command at frame 250 gives 250, and an empty script gives 0.
    if (!options.frames) {
        // A session that crashed wrote no last frame: its last input is where its recording ends.
        options.frames =
            recorded.frames.value_or(script.commands->empty() ? 0 : script.commands->back().frame);
    }
    // This has to follow the block above, which makes sure options.frames holds a value. With 300
    // frames, a shot at 299 passes and one at 300 is refused.
    for (const ShotRequest& shot : options.shots) {
        if (shot.frame >= *options.frames) {
            return "--shot: frame " + std::to_string(shot.frame) +
                   " is never reached (the replay stops after " + std::to_string(*options.frames) +
                   " frames)";
        }
    }
    if (recorded.version != ARENA_VERSION) {
        warning = file + " was recorded by version " + recorded.version + ", this is " + ARENA_VERSION +
                  ": it may play out differently";
    }
    // Moved only at the end, so a failed read leaves the caller's commands as they were; the
    // options may already have changed when a shot is refused.
    commands = std::move(*script.commands);
    return {};
}

ReplayPlayback::ReplayPlayback(const std::filesystem::path& recording) {
    // Held locally until the data is in place: an early return destroys it and leaves m_directory
    // null.
    auto directory = std::make_unique<ReplayDataDirectory>(ReplayDataDirectory::systemTemporary());
    if (directory->path().empty()) {
        m_error = "--replay: " + directory->error();
        return;
    }
    // stem() drops only the last extension, so "2026-03-14_15-09-26.replay" leads to
    // "2026-03-14_15-09-26.start" in the same folder.
    const std::filesystem::path startData =
        recording.parent_path() / (recording.stem().string() + ReplayFolder::kStartDataSuffix);
    std::string why;
    if (!ReplayStartData::restore(startData, directory->path(), why)) {
        m_error = "--replay: " + why;
        return;
    }
    m_dataDir = directory->path();
    m_directory = std::move(directory);
}

// Defaulted here and not in the header, where ReplayDataDirectory is only declared: unique_ptr
// needs the complete type to delete it.
ReplayPlayback::~ReplayPlayback() = default;

}  // namespace desktop
