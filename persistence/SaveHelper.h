#pragma once

#include <json/json.h>

#include <string>

#include "persistence/FileStore.h"

/// What the game asks of its files: names in the five locations, whole-file
/// reads and writes, plain JSON reads for the content files, and the hashed
/// files that protect the save file against editing (see `HashedEnvelope`),
/// under the integrity key compiled into the game or an explicit one. A file
/// whose digest does not match is ignored. The files themselves are
/// `FileStore`'s, and the save file's backups `GuardedSaveFile`'s.
class SaveHelper {
public:
    SaveHelper() = delete;

    [[nodiscard]] static std::string getPathForFileInLocation(const std::string& name, FileLocation location);
    /// The whole file; "" when missing or unreadable.
    [[nodiscard]] static std::string getStringFromFile(const std::string& name, FileLocation location);
    /// Parsed with comments allowed; null for an empty or unparsable file.
    [[nodiscard]] static Json::Value getJsonValueFromFile(const std::string& name, FileLocation location);
    /// Through the host's safe write; false for `Resources` (nothing written).
    [[nodiscard]] static bool writeStringToFile(const std::string& text, const std::string& name,
                                                FileLocation location);
    static void deleteFile(const std::string& name, FileLocation location);

    /// 40 uppercase hexadecimal digits of the SHA-1 of `text` up to its first
    /// zero byte; "" if the digest failed.
    [[nodiscard]] static std::string getSHA1(const std::string& text);
    [[nodiscard]] static std::string getHashForKeyValue(const std::string& key, const std::string& value);
    [[nodiscard]] static std::string getHashForIntWithKey(int number, const std::string& key);

    /// Writes the hashed envelope of `value` (nothing for a null value, so an
    /// existing file stays as it is). The write's answer is not looked at.
    static void saveHashedJsonValueToFile(const Json::Value& value, const std::string& name,
                                          FileLocation location);
    /// The content of a valid envelope, or null.
    [[nodiscard]] static Json::Value getHashedJsonValueFromFile(const std::string& name,
                                                                FileLocation location);

    /// The same with an explicit integrity key (the two above use the key
    /// compiled into the game).
    static void saveHashedJsonValueToFileWithKey(const Json::Value& value, const std::string& name,
                                                 FileLocation location, const std::string& key);
    [[nodiscard]] static Json::Value getHashedJsonValueFromFileWithKey(const std::string& name,
                                                                       FileLocation location,
                                                                       const std::string& key);
    /// The complete file text of the envelope of `value` (empty for null).
    [[nodiscard]] static std::string makeHashedEnvelope(const Json::Value& value, const std::string& key);
    /// The content of the envelope text `text`, or null when it is not a valid one.
    [[nodiscard]] static Json::Value openHashedEnvelope(const std::string& text, const std::string& key);

    /// The save file's way of keeping a hashed file, with the key compiled
    /// into the game: a backup of the last good version, falling back to it,
    /// and files that cannot be read moved aside (see `GuardedSaveFile`).
    [[nodiscard]] static Json::Value getGuardedHashedJsonValueFromFile(const std::string& name,
                                                                       FileLocation location);
    /// True when the file was written.
    static bool saveGuardedHashedJsonValueToFile(const Json::Value& value, const std::string& name,
                                                 FileLocation location);
};
