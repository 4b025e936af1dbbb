#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// The data directory's "replays/" folder. Each window session leaves three
/// entries named by its start in local time, STEM = "2026-03-14_15-09-26"
/// ("_2", "_3", ... appended when two sessions start in the same second):
///
///     STEM.replay       the recording, a runner script with its header
///     STEM.state.json   the state dump of the session's end
///     STEM.start/       the data files the session started from
///
/// Sessions are ordered by their stems; only the newest are kept. Entries
/// that are not named like these are never touched.
class ReplayFolder {
public:
    static constexpr const char* kName = "replays";
    static constexpr std::size_t kKeptSessions = 20;
    static constexpr const char* kRecordingSuffix = ".replay";
    static constexpr const char* kStateSuffix = ".state.json";
    static constexpr const char* kStartDataSuffix = ".start";

    explicit ReplayFolder(std::filesystem::path path) : m_path(std::move(path)) {}

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::filesystem::path recording(const std::string& stem) const;
    [[nodiscard]] std::filesystem::path state(const std::string& stem) const;
    [[nodiscard]] std::filesystem::path startData(const std::string& stem) const;

    /// The stem for a session that starts at `start`: the first of its
    /// candidates that no entry of the folder uses.
    [[nodiscard]] std::string newStem(const std::tm& start) const;
    /// The stems of the sessions in the folder, oldest first.
    [[nodiscard]] std::vector<std::string> sessions() const;
    /// Deletes the entries of every session but the newest `keep`. False,
    /// with the reason in `why`, when one of them could not be deleted.
    [[nodiscard]] bool prune(std::size_t keep, std::string& why) const;

    /// The stem of a session entry's file name; nothing for other names.
    [[nodiscard]] static std::optional<std::string> stemOf(const std::string& fileName);
    /// "2026-03-14_15-09-26", then "..._2" for `number` 2 and up.
    [[nodiscard]] static std::string stemFor(const std::tm& start, int number);

private:
    std::filesystem::path m_path;
};

}  // namespace desktop
