#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace desktop {

/// The text of a runner script file, or the reason there is none (without
/// the program or option name): not readable, or longer than kMaxBytes.
struct ScriptFile {
    /// Far more than any scripted check needs; a longer file (or a device
    /// that never ends, such as /dev/zero) is not a script, and reading stops
    /// one byte past this.
    static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;

    std::optional<std::string> text;
    std::string error;

    [[nodiscard]] static ScriptFile read(const std::string& path);
};

}  // namespace desktop
