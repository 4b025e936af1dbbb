#include "engine/core/JsonText.h"

#include <memory>

namespace eng {

namespace {

/// Whether a '/' stands outside the strings of `text`. JSON has none there, so
/// it can only start a comment; jsoncpp skips a line comment that a CR ends
/// inside an object even when told to allow no comments.
bool hasSlashOutsideStrings(std::string_view text) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '/') {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<Json::Value> JsonText::parse(std::string_view text) { return parse(text, Rules{}); }

std::optional<Json::Value> JsonText::parse(std::string_view text, const Rules& rules) {
    // JSON has no place for a raw nul byte, and jsoncpp would take the first one
    // for the end of the text, accepting whatever follows it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    if (!rules.allowComments && hasSlashOutsideStrings(text)) return std::nullopt;
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["allowComments"] = rules.allowComments;
        builder["allowTrailingCommas"] = false;
        builder["strictRoot"] = false;
        builder["allowDroppedNullPlaceholders"] = false;
        builder["allowNumericKeys"] = false;
        builder["allowSingleQuotes"] = false;
        builder["allowSpecialFloats"] = false;
        builder["failIfExtra"] = true;
        builder["rejectDupKeys"] = rules.rejectDuplicateKeys;
        builder["skipBom"] = false;
        // The reader counts nested values, the innermost scalar too, against
        // this and throws past it; the exact container limit is checked below.
        builder["stackLimit"] = kMaxDepth + 1;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value value;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return std::nullopt;
        if (nestsDeeperThan(value, kMaxDepth)) return std::nullopt;
        return value;
    } catch (...) {
        // Too deep, or out of memory for a huge text: either way not a value we can use.
        return std::nullopt;
    }
}

std::optional<std::string> JsonText::write(const Json::Value& value) {
    if (nestsDeeperThan(value, kMaxDepth)) return std::nullopt;
    try {
        Json::FastWriter writer;
        writer.omitEndingLineFeed();
        return writer.write(value);
    } catch (...) {
        return std::nullopt;
    }
}

bool JsonText::nestsDeeperThan(const Json::Value& value, int limit) {
    if (!value.isArray() && !value.isObject()) return false;
    if (limit <= 0) return true;
    for (const Json::Value& member : value) {
        if (nestsDeeperThan(member, limit - 1)) return true;
    }
    return false;
}

}  // namespace eng
