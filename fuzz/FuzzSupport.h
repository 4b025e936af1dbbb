#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

/// What the fuzz targets share: reporting a broken promise of the code under
/// test, and the file chores of targets whose parsers read files.
namespace fuzz {

/// A broken promise is reported the way a crash is, so libFuzzer stops and
/// keeps the input that broke it.
[[noreturn]] inline void fail(const char* promise) {
    std::fprintf(stderr, "fuzz check failed: %s\n", promise);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool holds, const char* promise) {
    if (!holds) fail(promise);
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Removes everything inside `folder`, keeping the folder.
inline void emptyFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Whether some file below `folder` holds exactly `bytes`: a file the game
/// could not read must survive somewhere, for the player or for us.
inline bool someFileHolds(const std::filesystem::path& folder, std::string_view bytes) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_regular_file(ignored) && entry.file_size(ignored) == bytes.size() &&
            readFile(entry.path()) == bytes)
            return true;
    }
    return false;
}

/// Whether `bytes` is UTF-8 in form: lead bytes followed by as many
/// continuation bytes as they announce (surrogates and long forms pass, as
/// the JSON reader makes them; only the byte structure matters here).
inline bool isUtf8Shaped(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t extra = lead < 0x80           ? 0
                                  : (lead >> 5) == 0x6  ? 1
                                  : (lead >> 4) == 0xE  ? 2
                                  : (lead >> 3) == 0x1E ? 3
                                                        : 4;
        if (extra == 4) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

/// Whether `bytes` is UTF-8 by the letter: shortest forms, no surrogates,
/// nothing above U+10FFFF.
inline bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t extra = (lead >> 5) == 0x6    ? 1
                                  : (lead >> 4) == 0xE  ? 2
                                  : (lead >> 3) == 0x1E ? 3
                                                        : 0;
        if (extra == 0 || i + extra >= bytes.size()) return false;
        char32_t code = lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace fuzz
