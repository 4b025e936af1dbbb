#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

#include "persistence/FileStore.h"

/// A hashed file (see `HashedEnvelope`) that a damaged copy cannot cost its
/// progress: one damaged byte, a byte-order mark, a wrong digest or a read
/// error used to give the defaults, and the next save wrote them over the
/// file.
///
/// - Before a save replaces the file, the file there now, if it reads, becomes
///   the backup NAME.bak. So the backup is always the last version that read
///   well before the current one.
/// - A file that does not read is moved aside to NAME.bad-1 before anything
///   is written over it (the older ones become .bad-2 and .bad-3; the oldest
///   beyond that goes), and one line on standard error says so.
/// - Loading falls back to the backup when the file does not read or is gone.
///
/// "Does not read": cannot be opened or read, larger than `kMaxFileBytes`, or
/// not a valid envelope under the key. A directory or another non-file in the
/// file's place is left where it is (it is not ours to move); saves then fail.
///
/// Saves may run on the save-writer thread; the callers keep them from
/// overlapping (the save gate of `GameSaveData`).
class GuardedSaveFile {
public:
    GuardedSaveFile() = delete;

    /// No save of ours comes near this; a file that does is not one.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} * 1024 * 1024;
    static constexpr const char* kBackupSuffix = ".bak";
    /// Followed by 1 (the newest) to `kDamagedCopies`.
    static constexpr const char* kDamagedSuffix = ".bad-";
    static constexpr int kDamagedCopies = 3;

    /// The content of the file, else of its backup; null when neither reads.
    [[nodiscard]] static Json::Value load(const std::string& name, FileLocation location,
                                          const std::string& key);
    /// Writes the envelope of `value` through the host's safe write, after the
    /// backup step above. False when the file was not written (also when a
    /// file that does not read could not be moved aside first); errno then
    /// holds the reason, or 0 when the host gave none. Nothing is written, or
    /// moved, when `HashedEnvelope::make` gives no envelope (a null value).
    static bool save(const Json::Value& value, const std::string& name, FileLocation location,
                     const std::string& key);
    /// Deletes the file and its backup, so that a reset does not come back
    /// from the backup. Files moved aside stay.
    static void remove(const std::string& name, FileLocation location);
};
