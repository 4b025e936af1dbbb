#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace online {

/// What the wire accepts as text, shared by both ends: well-formed UTF-8,
/// and for nicknames a bounded count of code points without control
/// characters.
class TextRules {
public:
    TextRules() = delete;

    /// Whether every sequence of `text` is well formed.
    [[nodiscard]] static bool isWellFormed(std::string_view text);
    /// Whether `text` (well formed) is a nickname the wire accepts.
    [[nodiscard]] static bool isNickname(std::string_view text);
    /// `text` made well formed, then cut at a code point to at most `maxBytes`.
    [[nodiscard]] static std::string cutText(std::string_view text, std::size_t maxBytes);
    /// `text` made well formed, its control characters left out, cut to the
    /// longest a nickname may be.
    [[nodiscard]] static std::string cutNickname(std::string_view text);
};

}  // namespace online
