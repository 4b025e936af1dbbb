#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

/// A fresh folder under the system's temporary directory, removed with its
/// content when the object goes. Unique per process and per instance, so tests
/// run in parallel by ctest never share one; `tag` only tells the folders of
/// different suites apart when one is left behind by a crash.
class TempDirectory {
public:
    explicit TempDirectory(const std::string& tag = "test") {
        static std::atomic<unsigned> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("arena-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A folder of an earlier process with the same id would otherwise leak into this test.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    /// The folder as text with a trailing '/', the way the engine keeps directories.
    [[nodiscard]] std::string slashed() const { return m_path.string() + "/"; }
    [[nodiscard]] std::string file(const std::string& name) const { return (m_path / name).string(); }
    /// Writes `text` into `name` and gives its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    /// Every entry below the folder, sorted, for "nothing was written" checks.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path)) {
            names.push_back(std::filesystem::relative(entry.path(), m_path).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
