#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/replay/ReplayFolder.h"
#include "platform/desktop/replay/ReplayHeader.h"

namespace desktop {

struct ScriptCommand;

/// Writes a window session down while it runs, as a runner script whose
/// replay gives the same game: the header, then every input the runner
/// delivered, each at the frame it was delivered before, and at the end the
/// session's last frame ("# frames N") and its final state dump beside it.
///
/// Lines are written out about once a second, so a crash loses at most that
/// much. A failure to write is said once on standard error and ends the
/// recording; the session goes on.
class ReplayRecorder {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kFlushInterval{1000};
    /// Where a recorded state dump writes on replay: the dump still happens
    /// (each dump takes the sounds played since the last one), but the
    /// session's own file is not written over. No other file is ever named.
    static constexpr const char* kNowhere = "/dev/null";

    /// Starts a recording in the replays folder of `dataDir` for a session
    /// that starts at `start` (its stem's time, local): keeps the starting
    /// data, writes the header, and deletes the oldest sessions beyond the
    /// kept number. Null, after one line on standard error, when it cannot.
    [[nodiscard]] static std::unique_ptr<ReplayRecorder> start(const std::filesystem::path& dataDir,
                                                               const ReplayHeader& header, std::time_t start,
                                                               Clock clock = std::chrono::steady_clock::now);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// An input delivered before frame `frame` is stepped. Shots are not
    /// inputs and are left out; a state dump is kept as one that goes
    /// nowhere, since each dump takes the sounds played since the last one.
    void record(std::uint64_t frame, const ScriptCommand& command);
    /// Writes the lines waiting, when the last write is kFlushInterval old.
    void flushIfDue();
    /// Ends the recording after `frames` frames with `stateDump` saved beside
    /// it; says on standard error where the replay is. False when the
    /// recording did not make it (that was said already).
    bool finish(std::uint64_t frames, const std::string& stateDump);

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    ReplayRecorder(std::filesystem::path path, std::filesystem::path statePath, std::FILE* file, Clock clock);
    /// Writes the waiting lines now; false after a failure or the end.
    bool flush();
    void close();
    /// Says why on standard error, and deletes what there is of the recording.
    void failed(const std::string& why);

    std::filesystem::path m_path;
    std::filesystem::path m_statePath;
    /// Null once the recording has ended or failed.
    std::FILE* m_file;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_lastFlush;
    std::string m_waiting;
};

}  // namespace desktop
