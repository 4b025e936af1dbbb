#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// Resource lookup, the writable directory and whole-file reads and writes.
/// Every operation may be called from any thread (the save writer uses it).
///
/// Names that start with '/', "./" or "../" are paths and are used as they
/// are; other names are resolved through the search paths.
class FileUtils {
public:
    static FileUtils* getInstance();

    /// Directories searched in order for resource names. A missing trailing
    /// '/' is added.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    [[nodiscard]] std::vector<std::string> getSearchPaths() const;

    /// The full path of the first search path holding `filename` (an absolute
    /// path: itself), or "" when no such file exists.
    [[nodiscard]] std::string fullPathForFilename(const std::string& filename) const;

    /// Where the save file and the preferences live; always ends with '/'.
    /// Set by the host (or a test) before anything is written.
    [[nodiscard]] std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    /// The whole file; "" / empty when it is missing or unreadable.
    [[nodiscard]] std::string getStringFromFile(const std::string& filename) const;
    [[nodiscard]] std::vector<unsigned char> getDataFromFile(const std::string& filename) const;

    [[nodiscard]] bool isFileExist(const std::string& filename) const;
    [[nodiscard]] bool isDirectoryExist(const std::string& path) const;
    /// Creates the directory and its missing parents; true if it exists afterwards.
    bool createDirectory(const std::string& path);
    /// True if the file is gone afterwards (also when it never existed).
    bool removeFile(const std::string& path);

    /// Writes the whole file atomically through `AtomicFileWriter`: readers
    /// see either the old or the new content, never a part.
    [[nodiscard]] bool writeStringToFile(const std::string& text, const std::string& path);
    [[nodiscard]] bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path);

    /// Back to no search paths and the default writable directory.
    void reset();

private:
    FileUtils();

    [[nodiscard]] std::string resolve(const std::string& filename) const;
    [[nodiscard]] static std::string defaultWritablePath();
    [[nodiscard]] static bool writeBytesAtomically(const char* bytes, std::size_t size,
                                                   const std::string& path);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace eng
