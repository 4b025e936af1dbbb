/*
 * Loads a whole script file into memory, returning either its text or a message that names the
 * path.
 */
#include "platform/desktop/runner/ScriptFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace desktop {

ScriptFile ScriptFile::read(const std::string& path) {
    const ScriptFile unreadable{std::nullopt, "cannot read '" + path + "'"};
    std::error_code error;
    // Tested before fopen, which on some platforms opens a directory and fails only at the first
    // read. The error_code overload doesn't throw.
    if (std::filesystem::is_directory(path, error)) return unreadable;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return unreadable;
    std::string text;
    char buffer[1 << 16];
    // One byte past the limit tells a file that is too long from one that fits exactly.
    while (text.size() <= kMaxBytes) {
        // With the 4 MB limit, 64 full reads of 65536 bytes reach 4194304, and the next asks for
        // just 1 byte.
        const std::size_t wanted = std::min(sizeof buffer, kMaxBytes + 1 - text.size());
        const std::size_t got = std::fread(buffer, 1, wanted, in.get());
        text.append(buffer, got);
        if (got < wanted) break;
    }
    if (std::ferror(in.get())) return unreadable;
    if (text.size() > kMaxBytes) {
        return {std::nullopt, "'" + path + "' is longer than " + std::to_string(kMaxBytes >> 20) +
                                  " MB, too large to be a script"};
    }
    return {std::move(text), {}};
}

}  // namespace desktop
