#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace coretest {

/// A fresh folder under the system's temporary directory, removed with its
/// content when the test ends. Unique per process and per instance, so tests
/// run in parallel by ctest never share one.
class TempDirectory {
public:
    TempDirectory() {
        static std::atomic<unsigned> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("arena-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDirectory() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    /// The folder as text with a trailing '/', the way the engine keeps directories.
    [[nodiscard]] std::string slashed() const { return m_path.string() + "/"; }
    [[nodiscard]] std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace coretest
