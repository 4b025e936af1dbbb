#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "engine/core/Value.h"

namespace eng {

/// The key-value preference store, kept in the file "preferences" of the
/// writable directory. Reads and writes work on memory; `flush` stores the
/// file atomically. A missing file reads as "no keys", so every getter returns
/// its default. A damaged file gives every line that still reads; before the
/// first flush writes over it, the file as it was is kept beside it as
/// "preferences.bad" (the flush fails, and writes nothing, if that copy
/// cannot be made).
///
/// The store follows the writable directory: when `FileUtils::setWritablePath`
/// points elsewhere, the next access drops what is in memory (unflushed
/// changes included) and loads the file of the new directory.
class UserDefault {
public:
    static constexpr const char* kFileName = "preferences";
    /// Appended to the file's name for the copy of a damaged file.
    static constexpr const char* kDamagedCopySuffix = ".bad";
    /// A few dozen keys take a few kilobytes; a file beyond this is not ours,
    /// and reading it whole would cost its size in memory. It is taken as a
    /// file that does not read (the defaults, one line on standard error) and
    /// set aside as the damaged copy at the next flush.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    static UserDefault* getInstance();

    /// A stored value of another kind is converted (an int 0 reads as false).
    [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false);
    [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0);
    [[nodiscard]] float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    [[nodiscard]] double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    [[nodiscard]] std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    [[nodiscard]] bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    /// Writes every key to the file; false when the write failed (memory keeps
    /// the values, the next flush tries again).
    bool flush();

    /// Forgets the in-memory keys; the next access loads from the current
    /// writable directory. Tests call it after pointing the writable path at a
    /// fresh folder.
    static void reset();
    /// Points the writable directory at `directory` and starts from its file.
    static void resetForDirectory(const std::string& directory);

    /// The text form of the file, and its reading: `values` gets every line
    /// that reads (CR LF line ends and a last line without its line feed
    /// included); false when the header or any line did not.
    [[nodiscard]] static std::string serialize(const ValueMap& values);
    [[nodiscard]] static bool parse(const std::string& text, ValueMap& values);

private:
    UserDefault() = default;

    void ensureLoadedLocked();
    [[nodiscard]] const Value* findLocked(const std::string& key);
    void setLocked(const std::string& key, Value value);
    /// Keeps the copy of a loaded file that did not read in full.
    [[nodiscard]] bool keepDamagedFileLocked(const std::string& path);

    enum class FileState {
        Sound,
        /// Some lines or the header did not read; `m_damagedText` holds the file.
        Damaged,
        /// The file has bytes, yet none could be read.
        Unreadable,
        /// Too large, or a device or pipe in the file's place: never read.
        NotOurs,
    };

    std::mutex m_mutex;
    ValueMap m_values;
    FileState m_fileState = FileState::Sound;
    std::string m_damagedText;
    std::string m_loadedDirectory;
    bool m_loaded = false;
};

}  // namespace eng
