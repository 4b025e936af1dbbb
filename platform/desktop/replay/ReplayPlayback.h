#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/runner/RunnerOptions.h"
#include "platform/desktop/runner/Script.h"

namespace desktop {

class ReplayDataDirectory;

/// `--replay FILE` made ready to run: the recording's header decides the
/// options it names, its script becomes the commands, and the run gets a
/// fresh temporary data directory holding the data the recorded session
/// started from (never the player's own: a replayed purchase must not spend
/// the real diamonds again). The directory goes with this object.
class ReplayPlayback {
public:
    /// Reads `options.replayFile`; sets seed, size, mode, clock and (unless
    /// --frames was given) frames from its header, and `commands` from its
    /// script. "" when it could, otherwise the one-line reason, which names
    /// the file (and the line). A recording of another version is played
    /// all the same, with a `warning` to show: it may not play out the same.
    [[nodiscard]] static std::string read(RunnerOptions& options, std::vector<ScriptCommand>& commands,
                                          std::string& warning);

    /// Makes the data directory for the recording `recording` in the
    /// system's temporary directory.
    explicit ReplayPlayback(const std::filesystem::path& recording);
    ~ReplayPlayback();
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    /// Empty when the data directory could not be made; `error` says why.
    [[nodiscard]] const std::string& dataDir() const { return m_dataDir; }
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    std::unique_ptr<ReplayDataDirectory> m_directory;
    std::string m_dataDir;
    std::string m_error;
};

}  // namespace desktop
