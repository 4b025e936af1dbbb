#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/FileUtils.h"

/// A fresh temporary folder per benchmark environment, with "data" as the
/// writable directory and "res" searched before the built resources; removed
/// again at the end.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name) {
        static std::atomic<unsigned> counter{0};
        m_root = std::filesystem::temp_directory_path() /
                 ("arena_bench_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_root / "data");
        std::filesystem::create_directories(m_root / "res");
        auto* files = eng::FileUtils::getInstance();
        files->setWritablePath((m_root / "data").string() + "/");
        files->setSearchPaths({(m_root / "res").string() + "/", std::string(ARENA_RESOURCE_DIR) + "/"});
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    /// Puts `text` into the resources under `file`, ahead of the built one.
    void writeResource(const std::string& file, const std::string& text) const {
        [[maybe_unused]] const bool ok =
            eng::FileUtils::getInstance()->writeStringToFile(text, (m_root / "res" / file).string());
    }

private:
    std::filesystem::path m_root;
};
