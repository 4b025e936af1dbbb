/*
 * Turns a Value tree into compact JSON text by appending to one growing string. appendValue and
 * appendObject call each other for nested containers and pass the depth along, so that nesting
 * stops at a fixed limit. Object members are sorted by key text, which makes the output
 * independent of the order a map iterates in. Strings and keys go through appendString, which
 * escapes control characters and replaces ill-formed UTF-8.
 */
#include "engine/automation/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/core/Utf8.h"

namespace eng {

namespace {

// Every whole number up to 2^53 is a double of its own, so it can be written
// as digits without losing or inventing anything.
constexpr double kLargestExactWhole = 9007199254740992.0;

// A long long needs at most 20 characters, sign included, so the buffer cannot run out and the
// result's error code goes unchecked. to_chars writes no terminating zero, hence the append up to
// its end pointer.
void appendInteger(std::string& out, long long number) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

// Generic so that a float is shortened as a float: 0.1f gives 0.1, where widening it to double
// first would give 0.10000000149011612.
template <class Number>
void appendShortest(std::string& out, Number number) {
    // JSON has no NaN or infinity. Leaving early also keeps them away from the integer cast below.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    if (number == 0) number = 0;  // drops the sign of -0
    const double wide = static_cast<double>(number);
    // The shortest form of 200000 is "2e+05", which readers of the dump take
    // for a fraction; whole numbers go out as digits.
    if (std::fabs(wide) <= kLargestExactWhole && std::trunc(wide) == wide) {
        // The bound just tested keeps this cast in range. 1e300 is whole as well, but exceeds the
        // bound and goes on to the shortest form, 1e+300.
        appendInteger(out, static_cast<long long>(wide));
        return;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

template <class Map, class KeyText>
void appendObject(std::string& out, const Map& map, KeyText keyText, int depth);

// The outermost value is at depth 0, so containers nest at most kMaxDepth deep and one further in
// becomes null. Scalars are written at any depth.
void appendValue(std::string& out, const Value& value, int depth) {
    const bool container = value.getType() == Value::Type::Vector || value.getType() == Value::Type::Map ||
                           value.getType() == Value::Type::IntKeyMap;
    // Deeper than JSON is read anywhere in this program: the dump stays readable.
    if (container && depth >= JsonText::kMaxDepth) {
        out += "null";
        return;
    }
    switch (value.getType()) {
        case Value::Type::None:
            out += "null";
            break;
        case Value::Type::Byte:
            appendInteger(out, value.asByte());
            break;
        case Value::Type::Integer:
            appendInteger(out, value.asInt());
            break;
        case Value::Type::Float:
            JsonWriter::appendNumber(out, value.asFloat());
            break;
        case Value::Type::Double:
            JsonWriter::appendNumber(out, value.asDouble());
            break;
        case Value::Type::Boolean:
            out += value.asBool() ? "true" : "false";
            break;
        case Value::Type::String:
            JsonWriter::appendString(out, value.asString());
            break;
        case Value::Type::Vector: {
            out += '[';
            bool first = true;
            for (const Value& item : value.asValueVector()) {
                if (!first) out += ',';
                first = false;
                appendValue(out, item, depth + 1);
            }
            out += ']';
            break;
        }
        case Value::Type::Map:
            // The depth goes on unchanged, because appendObject adds the level for its members
            // itself.
            appendObject(
                out, value.asValueMap(), [](const std::string& key) { return key; }, depth);
            break;
        case Value::Type::IntKeyMap:
            appendObject(
                out, value.asIntKeyMap(),
                [](int key) {
                    std::string text;
                    appendInteger(text, key);
                    return text;
                },
                depth);
            break;
    }
}

// Sorts pointers to the members rather than copies of them, so the map must stay unchanged until
// the object is written. Keys sort as text, even integer ones: 2, 10 and -1 come out as "-1",
// "10", "2".
template <class Map, class KeyText>
void appendObject(std::string& out, const Map& map, KeyText keyText, int depth) {
    std::vector<std::pair<std::string, const Value*>> members;
    members.reserve(map.size());
    for (const auto& [key, member] : map) members.emplace_back(keyText(key), &member);
    // std::string compares as unsigned bytes, which is the order the dump promises.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out += '{';
    bool first = true;
    for (const auto& [key, member] : members) {
        if (!first) out += ',';
        first = false;
        JsonWriter::appendString(out, key);
        out += ':';
        appendValue(out, *member, depth + 1);
    }
    out += '}';
}

}  // namespace

std::string JsonWriter::write(const Value& value) {
    std::string out;
    append(out, value);
    return out;
}

std::string JsonWriter::quote(std::string_view text) {
    std::string out;
    appendString(out, text);
    return out;
}

// Text already in out is kept, so a caller can build a larger document around the value.
void JsonWriter::append(std::string& out, const Value& value) { appendValue(out, value, 0); }

void JsonWriter::appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Unsigned, since where char is signed a byte such as 0xC3 would be negative and miss the
        // test below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // Each ill-formed sequence becomes one U+FFFD.
            const Utf8::Sequence sequence = Utf8::sequenceAt(text.substr(i));
            if (sequence.wellFormed) {
                out.append(text.substr(i, sequence.length));
            } else {
                out += Utf8::kReplacement;
            }
            // sequenceAt must report a length of at least 1, even for an ill-formed sequence, or
            // this loop would not end.
            i += sequence.length;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                // Control characters without a short escape are written as four hex digits, the
                // last two from the byte's halves: 0x1f ends in 1 and f.
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += c;
                }
        }
        ++i;
    }
    out += '"';
}

void JsonWriter::appendNumber(std::string& out, double number) { appendShortest(out, number); }

void JsonWriter::appendNumber(std::string& out, float number) { appendShortest(out, number); }

}  // namespace eng
