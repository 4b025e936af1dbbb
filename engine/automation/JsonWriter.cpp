#include "engine/automation/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace eng {

namespace {

template <class Number>
void appendShortest(std::string& out, Number number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    if (number == 0) number = 0;  // drops the sign of -0
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

void appendInteger(std::string& out, long long number) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

template <class Map, class KeyText>
void appendObject(std::string& out, const Map& map, KeyText keyText) {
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
        JsonWriter::append(out, *member);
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

void JsonWriter::append(std::string& out, const Value& value) {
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
            appendNumber(out, value.asFloat());
            break;
        case Value::Type::Double:
            appendNumber(out, value.asDouble());
            break;
        case Value::Type::Boolean:
            out += value.asBool() ? "true" : "false";
            break;
        case Value::Type::String:
            appendString(out, value.asString());
            break;
        case Value::Type::Vector: {
            out += '[';
            bool first = true;
            for (const Value& item : value.asValueVector()) {
                if (!first) out += ',';
                first = false;
                append(out, item);
            }
            out += ']';
            break;
        }
        case Value::Type::Map:
            appendObject(out, value.asValueMap(), [](const std::string& key) { return key; });
            break;
        case Value::Type::IntKeyMap:
            appendObject(out, value.asIntKeyMap(), [](int key) {
                std::string text;
                appendInteger(text, key);
                return text;
            });
            break;
    }
}

void JsonWriter::appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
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
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void JsonWriter::appendNumber(std::string& out, double number) { appendShortest(out, number); }

void JsonWriter::appendNumber(std::string& out, float number) { appendShortest(out, number); }

}  // namespace eng
