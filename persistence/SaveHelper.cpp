/*
 * Turns a file name and location into a path, and reads, writes and deletes whole files there. On
 * top of that it stores JSON in an envelope that carries the content as text beside a digest of
 * key and text. Saving goes from value to text to digest to envelope text to file; loading goes
 * the other way and compares the digest before it parses the content. Failures on the loading path
 * come back as a null value, so callers test for null rather than catch errors. The guarded pair
 * hands the same compiled-in key to GuardedSaveFile.
 */
#include "persistence/SaveHelper.h"

#include <cstdio>
#include <cstring>

#include "engine/core/FileUtils.h"
#include "host/NativeUtils.h"
#include "persistence/GuardedSaveFile.h"
#include "persistence/SHA1.h"
#include "persistence/ValueMapJsonHelper.h"

#ifndef ARENA_SAVE_KEY
#error "ARENA_SAVE_KEY must be defined by the build (the CMake cache variable of the same name)"
#endif

namespace {

// The key goes into each digest made with it, so a build with a different key reads envelopes
// written with the old one as null.
constexpr const char kIntegrityKey[] = ARENA_SAVE_KEY;

// Runs at compile time through the static_assert below, so a badly formed key stops the build. It
// fails at the first character outside a-z and 0-9, and otherwise when the count is not 43; the
// terminator is not counted.
constexpr bool isValidIntegrityKey(const char* key) {
    std::size_t length = 0;
    for (; key[length] != '\0'; ++length) {
        const char c = key[length];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return length == 43;
}
static_assert(isValidIntegrityKey(kIntegrityKey),
              "ARENA_SAVE_KEY must be 43 lowercase ASCII letters and digits");

constexpr const char* kDataMember = "data";
constexpr const char* kHashMember = "hash";

}  // namespace

// Directory and name are joined without adding a separator, so the directory text must end with
// one. The writable cases leave the switch to reach the shared return, which also serves a number
// outside the enumeration.
std::string SaveHelper::getPathForFileInLocation(const std::string& name, FileLocation location) {
    switch (location) {
        case FileLocation::Resources:
            return eng::FileUtils::getInstance()->fullPathForFilename(name);
        case FileLocation::Cache:
            return NativeUtils::getInstance()->getCachePath() + name;
        case FileLocation::NoBackup:
            return NativeUtils::getInstance()->getWritablePathNotBackedUp() + name;
        case FileLocation::Writable:
        case FileLocation::WritableAlt:
            break;
    }
    return eng::FileUtils::getInstance()->getWritablePath() + name;
}

std::string SaveHelper::getStringFromFile(const std::string& name, FileLocation location) {
    const std::string path = getPathForFileInLocation(name, location);
    if (path.empty()) return {};
    return eng::FileUtils::getInstance()->getStringFromFile(path);
}

Json::Value SaveHelper::getJsonValueFromFile(const std::string& name, FileLocation location) {
    const std::string text = getStringFromFile(name, location);
    if (text.empty()) return Json::Value();
    return ValueMapJsonHelper::getJsonValueFromJsonString(text);
}

bool SaveHelper::writeStringToFile(const std::string& text, const std::string& name, FileLocation location) {
    // Resources are refused before a path is built, here and in deleteFile, so neither can touch
    // the bundled files.
    if (location == FileLocation::Resources) return false;
    return NativeUtils::getInstance()->safeWriteToFile(text, getPathForFileInLocation(name, location));
}

void SaveHelper::deleteFile(const std::string& name, FileLocation location) {
    if (location == FileLocation::Resources) return;
    eng::FileUtils::getInstance()->removeFile(getPathForFileInLocation(name, location));
}

std::string SaveHelper::getSHA1(const std::string& text) {
    SHA1 sha;
    // Fed in slices: `Input` takes an unsigned length.
    const char* bytes = text.c_str();
    // Counting stops at the first zero byte, so two texts that differ only after one share a
    // digest. An empty text skips the loop and still gets a regular digest.
    std::size_t remaining = std::strlen(bytes);
    constexpr std::size_t kSlice = 1u << 30;
    while (remaining > 0) {
        // Each slice is at most 2^30 bytes, which fits an unsigned: a text of 2.5 * 2^30 bytes
        // goes in as two full slices and a half one. Cutting does not change the digest, as the
        // bytes arrive in the same order.
        const std::size_t slice = remaining < kSlice ? remaining : kSlice;
        sha.Input(bytes, static_cast<unsigned>(slice));
        bytes += slice;
        remaining -= slice;
    }
    unsigned words[5];
    // On failure Result leaves the words unwritten, so they must not be formatted.
    if (!sha.Result(words)) return {};
    // Five words of eight digits plus the terminator make 41. The zero padding keeps the width
    // fixed: the word 0x1F prints as 0000001F.
    char hex[41];
    std::snprintf(hex, sizeof hex, "%08X%08X%08X%08X%08X", words[0], words[1], words[2], words[3], words[4]);
    return hex;
}

std::string SaveHelper::getHashForKeyValue(const std::string& key, const std::string& value) {
    // The whole joined text is hashed, however long the content.
    return getSHA1(key + value);
}

std::string SaveHelper::getHashForIntWithKey(int number, const std::string& key) {
    // The longest int, -2147483648, takes 11 characters plus the terminator. The number comes
    // before the key here, so 7 with key "k" hashes "7k", the reverse of the order in
    // getHashForKeyValue.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    return getSHA1(digits + key);
}

std::string SaveHelper::makeHashedEnvelope(const Json::Value& value, const std::string& key) {
    if (value.isNull()) return {};
    const std::string content = ValueMapJsonHelper::getJsonStringFromJsonValue(value);
    // Too deep to be read back: better the file that is there than one that cannot load.
    if (content.empty()) return {};
    Json::Value envelope(Json::objectValue);
    // The content is stored as a string, not as a nested object, so the loader hashes exactly the
    // characters hashed here, final line feed included. A nested object would have to be written
    // out again, and any change in formatting would break the match.
    envelope[kDataMember] = content;
    envelope[kHashMember] = getHashForKeyValue(key, content);
    return ValueMapJsonHelper::getJsonStringFromJsonValue(envelope);
}

void SaveHelper::saveHashedJsonValueToFile(const Json::Value& value, const std::string& name,
                                           FileLocation location) {
    saveHashedJsonValueToFileWithKey(value, name, location, kIntegrityKey);
}

Json::Value SaveHelper::getHashedJsonValueFromFile(const std::string& name, FileLocation location) {
    return getHashedJsonValueFromFileWithKey(name, location, kIntegrityKey);
}

void SaveHelper::saveHashedJsonValueToFileWithKey(const Json::Value& value, const std::string& name,
                                                  FileLocation location, const std::string& key) {
    const std::string envelope = makeHashedEnvelope(value, key);
    if (envelope.empty()) return;
    // writeStringToFile is marked nodiscard, so its answer is named and then left unused. A caller
    // that needs to know the outcome can use the guarded save.
    [[maybe_unused]] const bool written = writeStringToFile(envelope, name, location);
}

Json::Value SaveHelper::getHashedJsonValueFromFileWithKey(const std::string& name, FileLocation location,
                                                          const std::string& key) {
    const std::string path = getPathForFileInLocation(name, location);
    if (path.empty() || !eng::FileUtils::getInstance()->isFileExist(path)) return Json::Value();
    return openHashedEnvelope(getStringFromFile(name, location), key);
}

Json::Value SaveHelper::openHashedEnvelope(const std::string& text, const std::string& key) {
    if (text.empty()) return Json::Value();
    const Json::Value envelope = ValueMapJsonHelper::getJsonValueFromJsonString(text);
    // Checked before the lookups because jsoncpp's find accepts only an object or null.
    if (!envelope.isObject()) return Json::Value();
    const Json::Value* data = envelope.find(kDataMember, kDataMember + std::strlen(kDataMember));
    const Json::Value* hash = envelope.find(kHashMember, kHashMember + std::strlen(kHashMember));
    // Both members must be present and be strings; a number in either place is refused instead of
    // being converted to text.
    if (!data || !hash || !data->isString() || !hash->isString()) return Json::Value();
    const std::string content = data->asString();
    // The comparison is exact, so a digest in lowercase letters does not match the uppercase one
    // computed here. Content with a wrong digest is not parsed at all.
    if (getHashForKeyValue(key, content) != hash->asString()) return Json::Value();
    return ValueMapJsonHelper::getJsonValueFromJsonString(content);
}

Json::Value SaveHelper::getGuardedHashedJsonValueFromFile(const std::string& name, FileLocation location) {
    return GuardedSaveFile::load(name, location, kIntegrityKey);
}

bool SaveHelper::saveGuardedHashedJsonValueToFile(const Json::Value& value, const std::string& name,
                                                  FileLocation location) {
    return GuardedSaveFile::save(value, name, location, kIntegrityKey);
}
