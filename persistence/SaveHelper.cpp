/*
 * Stateless glue between callers and the storage helpers. A hashed save turns a JSON value into
 * envelope text under a key and hands that text to the file store. A hashed load checks that the
 * file exists, reads it and opens the envelope with the key. The variants without a key argument
 * pass the build's key to the same code, so a file must be read with the key it was written with.
 */
#include "persistence/SaveHelper.h"

#include <cstdio>

#include "engine/core/FileUtils.h"
#include "persistence/GuardedSaveFile.h"
#include "persistence/HashedEnvelope.h"
#include "persistence/ValueMapJsonHelper.h"

#ifndef ARENA_SAVE_KEY
#error "ARENA_SAVE_KEY must be defined by the build (the CMake cache variable of the same name)"
#endif

namespace {

constexpr const char kIntegrityKey[] = ARENA_SAVE_KEY;

// Evaluated by the compiler in the static_assert below, so a malformed key stops the build instead
// of surfacing at run time. The loop stops at the terminating zero, which is not counted: a key of
// 42 valid characters fails on length, and one uppercase letter fails at once.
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

}  // namespace

std::string SaveHelper::getPathForFileInLocation(const std::string& name, FileLocation location) {
    return FileStore::path(name, location);
}

std::string SaveHelper::getStringFromFile(const std::string& name, FileLocation location) {
    return FileStore::read(name, location);
}

Json::Value SaveHelper::getJsonValueFromFile(const std::string& name, FileLocation location) {
    const std::string text = FileStore::read(name, location);
    // A missing file and an empty one both read as "", so they become null here without reaching
    // the parser.
    if (text.empty()) return Json::Value();
    return ValueMapJsonHelper::getJsonValueFromJsonString(text);
}

bool SaveHelper::writeStringToFile(const std::string& text, const std::string& name, FileLocation location) {
    return FileStore::write(text, name, location);
}

void SaveHelper::deleteFile(const std::string& name, FileLocation location) {
    FileStore::remove(name, location);
}

std::string SaveHelper::getSHA1(const std::string& text) { return HashedEnvelope::sha1Text(text); }

std::string SaveHelper::getHashForKeyValue(const std::string& key, const std::string& value) {
    return HashedEnvelope::digest(key, value);
}

std::string SaveHelper::getHashForIntWithKey(int number, const std::string& key) {
    char digits[16];
    // The longest int text, "-2147483648", takes 11 characters plus the terminating zero, so 16
    // bytes always suffice. The digits go before the key: number 12 with key "ab" hashes "12ab".
    std::snprintf(digits, sizeof digits, "%d", number);
    return HashedEnvelope::sha1Text(digits + key);
}

std::string SaveHelper::makeHashedEnvelope(const Json::Value& value, const std::string& key) {
    return HashedEnvelope::make(value, key);
}

Json::Value SaveHelper::openHashedEnvelope(const std::string& text, const std::string& key) {
    return HashedEnvelope::open(text, key);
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
    const std::string envelope = HashedEnvelope::make(value, key);
    // Writing an empty envelope would replace the existing file's content with nothing.
    if (envelope.empty()) return;
    [[maybe_unused]] const bool written = FileStore::write(envelope, name, location);
}

Json::Value SaveHelper::getHashedJsonValueFromFileWithKey(const std::string& name, FileLocation location,
                                                          const std::string& key) {
    const std::string path = FileStore::path(name, location);
    // An unresolved path or an absent file ends here as null, so the envelope code only gets text
    // from a file that was found.
    if (path.empty() || !eng::FileUtils::getInstance()->isFileExist(path)) return Json::Value();
    return HashedEnvelope::open(FileStore::read(name, location), key);
}

Json::Value SaveHelper::getGuardedHashedJsonValueFromFile(const std::string& name, FileLocation location) {
    return GuardedSaveFile::load(name, location, kIntegrityKey);
}

bool SaveHelper::saveGuardedHashedJsonValueToFile(const Json::Value& value, const std::string& name,
                                                  FileLocation location) {
    return GuardedSaveFile::save(value, name, location, kIntegrityKey);
}
