/*
 * Stores a JSON value as text beside a keyed digest and gives it back only while the two still
 * match. `make` serialises twice, first the content and then the envelope around it; `open` undoes
 * this in reverse, with the digest check between the two parses. Both join key and content through
 * `digest`, so changing that join makes files already written open as null.
 */
#include "persistence/HashedEnvelope.h"

#include <cstdio>
#include <cstring>

#include "persistence/SHA1.h"
#include "persistence/ValueMapJsonHelper.h"

namespace {

constexpr const char* kDataMember = "data";
constexpr const char* kHashMember = "hash";

}  // namespace

std::string HashedEnvelope::make(const Json::Value& value, const std::string& key) {
    if (value.isNull()) return {};
    const std::string content = ValueMapJsonHelper::getJsonStringFromJsonValue(value);
    // Too deep to be read back: better the file that is there than one that cannot load.
    if (content.empty()) return {};
    Json::Value envelope(Json::objectValue);
    // Kept as a string, not as a nested object: parsing the envelope then returns the very
    // characters that were hashed, so `open` never depends on a second serialisation matching the
    // first.
    envelope[kDataMember] = content;
    envelope[kHashMember] = digest(key, content);
    return ValueMapJsonHelper::getJsonStringFromJsonValue(envelope);
}

Json::Value HashedEnvelope::open(const std::string& text, const std::string& key) {
    if (text.empty()) return Json::Value();
    const Json::Value envelope = ValueMapJsonHelper::getJsonValueFromJsonString(text);
    if (!envelope.isObject()) return Json::Value();
    const Json::Value* data = envelope.find(kDataMember, kDataMember + std::strlen(kDataMember));
    const Json::Value* hash = envelope.find(kHashMember, kHashMember + std::strlen(kHashMember));
    if (!data || !hash || !data->isString() || !hash->isString()) return Json::Value();
    const std::string content = data->asString();
    if (digest(key, content) != hash->asString()) return Json::Value();
    return ValueMapJsonHelper::getJsonValueFromJsonString(content);
}

std::string HashedEnvelope::digest(const std::string& key, const std::string& content) {
    return sha1Text(key + content);
}

std::string HashedEnvelope::sha1Text(const std::string& text) {
    SHA1 sha;
    // Fed in slices: `Input` takes an unsigned length.
    const char* bytes = text.c_str();
    std::size_t remaining = std::strlen(bytes);
    constexpr std::size_t kSlice = 1u << 30;
    while (remaining > 0) {
        const std::size_t slice = remaining < kSlice ? remaining : kSlice;
        sha.Input(bytes, static_cast<unsigned>(slice));
        bytes += slice;
        remaining -= slice;
    }
    unsigned words[5];
    if (!sha.Result(words)) return {};
    // Five words of eight digits plus the terminator: 5 * 8 + 1 = 41. The zero padding keeps the
    // length fixed, so a word of 0x1F prints as 0000001F.
    char hex[41];
    std::snprintf(hex, sizeof hex, "%08X%08X%08X%08X%08X", words[0], words[1], words[2], words[3], words[4]);
    return hex;
}
