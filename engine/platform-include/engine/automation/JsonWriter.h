#pragma once

#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace eng {

/// Compact JSON text of an engine value, the same bytes for the same value on
/// every run: object members in byte order of their keys, whole numbers up to
/// 2^53 as plain digits, other numbers in their shortest exact form (floats as
/// floats, so 0.1f is "0.1"), -0 as 0, NaN and infinities as null. Int-keyed
/// maps become objects with decimal keys. Texts are written as valid UTF-8
/// with only `"`, `\` and control characters escaped; bytes that are not
/// UTF-8 become U+FFFD. Containers nested deeper than JsonText::kMaxDepth are
/// written as null, so the text can always be read back.
class JsonWriter {
public:
    [[nodiscard]] static std::string write(const Value& value);
    /// `text` as a JSON string literal, quotes included.
    [[nodiscard]] static std::string quote(std::string_view text);

    static void append(std::string& out, const Value& value);
    static void appendString(std::string& out, std::string_view text);
    static void appendNumber(std::string& out, double number);
    static void appendNumber(std::string& out, float number);
};

}  // namespace eng
