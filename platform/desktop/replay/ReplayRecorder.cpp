/*
 * Collects a session's inputs as script lines in memory and writes them in batches to a file
 * opened at the start. start() sets up the files and the header, record() only appends to
 * m_waiting, and flushIfDue() and finish() pass that text on through flush(). m_file doubles as
 * the state: once finish() or a failure has closed it and made it null, record, flushIfDue and
 * finish return without effect.
 */
#include "platform/desktop/replay/ReplayRecorder.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "platform/desktop/replay/ReplayStartData.h"
#include "platform/desktop/runner/Script.h"

namespace desktop {

namespace {

void say(const std::string& line) { std::fprintf(stderr, "arena: %s\n", line.c_str()); }

void cannotRecord(const std::string& why) { say("this session is not recorded: " + why); }

std::string tooLongToKeep() {
    return "it is longer than the longest replay, " + std::to_string(ReplayHeader::kMaxFrames) +
           " frames (24 hours of play)";
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

std::unique_ptr<ReplayRecorder> ReplayRecorder::start(const std::filesystem::path& dataDir,
                                                      const ReplayHeader& header, std::time_t start,
                                                      Clock clock) {
    const ReplayFolder folder(dataDir / ReplayFolder::kName);
    std::error_code error;
    std::filesystem::create_directories(folder.path(), error);
    if (error) {
        cannotRecord("cannot create '" + folder.path().string() + "': " + error.message());
        return nullptr;
    }
    std::tm local{};
    localtime_r(&start, &local);
    const std::string stem = folder.newStem(local);
    const std::filesystem::path path = folder.recording(stem);
    // "x": a file that appeared since the folder was listed is not written over.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) {
        cannotRecord("cannot create '" + path.string() + "'");
        return nullptr;
    }
    // The recorder owns the file from here, so each return below closes it. The constructor is
    // private, out of reach of make_unique, hence the plain new.
    std::unique_ptr<ReplayRecorder> recorder(
        new ReplayRecorder(path, folder.state(stem), file, std::move(clock)));
    std::string why;
    if (!ReplayStartData::keep(dataDir, folder.startData(stem), why)) {
        // Removes the recording just created along with any start data already copied.
        recorder->failed(why);
        return nullptr;
    }
    recorder->m_waiting = header.leadingLines();
    // Written at once, so that even a session that crashes early leaves a file with its header.
    if (!recorder->flush()) return nullptr;
    // Runs last, so the new session counts among those kept: with 20 older ones present, the
    // oldest goes. A failure here does not stop the recording.
    if (!folder.prune(ReplayFolder::kKeptSessions, why)) say("old replays stay: " + why);
    return recorder;
}

// m_lastFlush calls m_clock, so m_clock must stay declared before it; the parameter `clock` has
// been moved from by then.
ReplayRecorder::ReplayRecorder(std::filesystem::path path, std::filesystem::path statePath, std::FILE* file,
                               Clock clock)
    : m_path(std::move(path)),
      m_statePath(std::move(statePath)),
      m_file(file),
      m_clock(std::move(clock)),
      m_lastFlush(m_clock()) {}

ReplayRecorder::~ReplayRecorder() {
    // A session cut short (its launch failed) keeps what it has, as after a crash.
    (void)flush();
    close();
}

void ReplayRecorder::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void ReplayRecorder::failed(const std::string& why) {
    // The null check keeps a failure from being reported, and its files from being deleted, a
    // second time.
    if (!m_file) return;
    cannotRecord(why);
    close();
    // Half a recording would replay a different game.
    removeQuietly(m_path);
    removeQuietly(m_statePath);
    removeQuietly(m_path.parent_path() / (m_path.stem().string() + ReplayFolder::kStartDataSuffix));
}

void ReplayRecorder::record(std::uint64_t frame, const ScriptCommand& command) {
    if (!m_file || command.verb == ScriptCommand::Verb::Shot) return;
    if (frame > ReplayHeader::kMaxFrames) return failed(tooLongToKeep());
    ScriptCommand line = command;
    // The frame passed in replaces the one the command carries.
    line.frame = frame;
    // ReplayPlayback::read refuses a state command that names any other file, so the two must
    // agree on kNowhere.
    if (line.verb == ScriptCommand::Verb::State) line.file = kNowhere;
    m_waiting += formatScriptCommand(line);
    m_waiting += '\n';
}

void ReplayRecorder::flushIfDue() {
    // Quiet spells do not move m_lastFlush, so the first input after more than a second without
    // writes goes out at the next call.
    if (!m_file || m_waiting.empty() || m_clock() - m_lastFlush < kFlushInterval) return;
    (void)flush();
}

bool ReplayRecorder::flush() {
    if (!m_file) return false;
    m_lastFlush = m_clock();
    if (m_waiting.empty()) return true;
    // Whole lines only: a crash must not leave half a line to stop the replay.
    if (std::fwrite(m_waiting.data(), 1, m_waiting.size(), m_file) != m_waiting.size() ||
        std::fflush(m_file) != 0) {
        failed("cannot write '" + m_path.string() + "'");
        return false;
    }
    // Reached only when everything was written; clearing is what keeps lines from being written
    // twice.
    m_waiting.clear();
    return true;
}

bool ReplayRecorder::finish(std::uint64_t frames, const std::string& stateDump) {
    if (!m_file) return false;
    if (frames > ReplayHeader::kMaxFrames) {
        failed(tooLongToKeep());
        return false;
    }
    // Goes through the same buffer, behind the inputs still waiting, so it ends up as the file's
    // last line.
    m_waiting += ReplayHeader::framesLine(frames);
    if (!flush()) return false;
    // Closed before the state dump is written: if the dump fails, the recording stays and only the
    // return value is false.
    close();
    std::ofstream out(m_statePath, std::ios::binary | std::ios::trunc);
    out << stateDump;
    // Closing explicitly flushes the stream, so a late write error shows in the check below.
    out.close();
    if (!out) {
        say("this session's replay is in '" + m_path.string() +
            "', but its end state could not be written to '" + m_statePath.string() + "'");
        return false;
    }
    say("this session's replay is in '" + m_path.string() + "' (arena --replay FILE plays it)");
    return true;
}

}  // namespace desktop
