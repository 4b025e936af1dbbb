#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// The one way JSON text becomes a jsoncpp value, and back, in this program.
///
/// jsoncpp throws when a text nests deeper than its stack limit, and its
/// writers recurse without one; a damaged save file or a host message must
/// never end the program that way. Here nothing throws: a text that does not
/// parse gives nothing, and a value too deep to be read back is not written.
class JsonText {
public:
    /// Arrays and objects nested more deeply than this are refused both when
    /// reading and when writing, so everything written can be read again. Far
    /// above anything the game stores, far below where recursion gets risky.
    static constexpr int kMaxDepth = 256;

    struct Rules {
        /// `//` and `/* */` comments between tokens.
        bool allowComments = true;
        /// An object naming one member twice is refused instead of keeping the last.
        bool rejectDuplicateKeys = false;
    };

    /// The one JSON value that `text` holds (any kind at the top, blanks and,
    /// when allowed, comments around it), or nothing: a syntax error, trailing
    /// text, trailing commas, a byte-order mark, nesting deeper than kMaxDepth.
    [[nodiscard]] static std::optional<Json::Value> parse(std::string_view text);
    [[nodiscard]] static std::optional<Json::Value> parse(std::string_view text, const Rules& rules);

    /// Compact text without a final line feed (members in byte order,
    /// non-ASCII escaped), or nothing when `value` nests deeper than kMaxDepth.
    [[nodiscard]] static std::optional<std::string> write(const Json::Value& value);

    /// Whether arrays and objects nest in `value` more than `limit` deep (a
    /// scalar is 0 deep, `[]` 1). Looks no deeper than limit + 1.
    [[nodiscard]] static bool nestsDeeperThan(const Json::Value& value, int limit);
};

}  // namespace eng
