#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

/// UTF-8 as outside text (content files, saves, host messages) may hold it:
/// well formed or not.
class Utf8 {
public:
    /// The sequence at the start of a text: how many bytes it takes and
    /// whether it is well formed (overlong forms, surrogates and code points
    /// past U+10FFFF are not). An ill-formed one takes its lead and the
    /// continuation bytes that could still have begun a well-formed sequence
    /// (the "maximal subpart"), at least one byte.
    struct Sequence {
        std::size_t length;
        bool wellFormed;
    };

    /// The bytes U+FFFD REPLACEMENT CHARACTER takes.
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

    Utf8() = delete;

    /// The sequence at the start of `text`, which must not be empty.
    [[nodiscard]] static Sequence sequenceAt(std::string_view text);
    /// `text` with every ill-formed sequence replaced by one U+FFFD, so that
    /// each byte of it counts as part of a code point.
    [[nodiscard]] static std::string toValid(std::string_view text);
};

}  // namespace eng
