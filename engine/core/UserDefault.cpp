/*
 * Keeps typed preferences in memory and mirrors them in one text file in the writable directory.
 * Getters and setters take the mutex and load the file on first use or once the writable path has
 * changed; setters change only the map, and flush writes it out whole. What loading found stays in
 * m_fileState and decides whether flush must first put the existing file aside. Helpers whose
 * names end in Locked expect the caller to hold the mutex.
 */
#include "engine/core/UserDefault.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/FileUtils.h"

namespace eng {

namespace {

// One key per line: a kind letter, the key and the value, separated by tabs,
// after a header line that names the format.
constexpr std::string_view kHeader = "arena-preferences 1";

// Keeps a key or value from ending its field or line early: a tab inside a key becomes a backslash
// and a 't'. The backslash itself is doubled so that unescape can tell the two apart.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
}

// Reverses appendEscaped. On false, `out` may already hold the part before the bad escape, so
// callers must not use it.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // Steps to the character the backslash escapes; a backslash at the very end has none.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            default:
                return false;
        }
    }
    return true;
}

// to_chars ignores the locale and gives the shortest text that reads back as the same number, so a
// decimal comma can never get into the file.
template <class Number>
std::string numberText(Number value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Accepts a number only when it fills the whole text: "12x" stops at the 'x' and is refused, as is
// a value out of range for the type.
template <class Number>
bool parseWhole(std::string_view text, Number& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first two tabs: in "i", tab, "score", tab, "12" they stand at 1 and 7, so the key
// is 2 to 6 and the value starts at 8. `key` may be changed even when the result is false.
bool parseEntry(std::string_view line, std::string& key, Value& value) {
    std::size_t firstTab = line.find('\t');
    // The kind is exactly one character. This also turns away lines without a tab, so line[0]
    // below exists.
    if (firstTab != 1) return false;
    std::size_t secondTab = line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) return false;
    std::string_view valueText = line.substr(secondTab + 1);
    if (!unescape(line.substr(firstTab + 1, secondTab - firstTab - 1), key) || key.empty()) return false;
    switch (line[0]) {
        case 'b':
            if (valueText != "true" && valueText != "false") return false;
            value = Value(valueText == "true");
            return true;
        case 'i': {
            int number = 0;
            if (!parseWhole(valueText, number)) return false;
            value = Value(number);
            return true;
        }
        case 'f': {
            float number = 0.0f;
            if (!parseWhole(valueText, number)) return false;
            value = Value(number);
            return true;
        }
        case 'd': {
            double number = 0.0;
            if (!parseWhole(valueText, number)) return false;
            value = Value(number);
            return true;
        }
        case 's': {
            std::string text;
            if (!unescape(valueText, text)) return false;
            value = Value(std::move(text));
            return true;
        }
        default:
            return false;
    }
}

/// Why the file at `path` is not read at all, or null when it may be. A
/// directory is left to fail the read and the flush: it is not ours to move.
const char* notOurs(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing file gives null as well, here or through the default case, and loading goes on to
    // find nothing.
    if (error) return nullptr;
    switch (status.type()) {
        case std::filesystem::file_type::regular: {
            const auto size = std::filesystem::file_size(path, error);
            return !error && size > UserDefault::kMaxFileBytes ? "is larger than 1 MB, too large to be ours"
                                                               : nullptr;
        }
        // Caught before anything opens them: reading a pipe may block with no writer, and some
        // devices never come to an end.
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::fifo:
        case std::filesystem::file_type::socket:
            return "is not a file";
        default:
            return nullptr;
    }
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault store;
    return &store;
}

// Writes the text that parse reads back: the header line, then one line for each entry.
std::string UserDefault::serialize(const ValueMap& values) {
    // Sorted, so the same preferences always give the same file.
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(values.size());
    for (const auto& entry : values) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });

    std::string text(kHeader);
    text.push_back('\n');
    for (const auto* entry : entries) {
        const Value& value = entry->second;
        char kind = 0;
        // Built apart from `text`, so a kind that is skipped leaves no half-written line behind.
        std::string valueText;
        switch (value.getType()) {
            case Value::Type::Boolean:
                kind = 'b';
                valueText = value.asBool() ? "true" : "false";
                break;
            // A byte shares the integer kind and is therefore read back as an int.
            case Value::Type::Byte:
            case Value::Type::Integer:
                kind = 'i';
                valueText = numberText(value.asInt());
                break;
            // Floats have their own kind because the text is shortest for its type: 0.1f is
            // written as 0.1, which read as a double is a different number.
            case Value::Type::Float:
                kind = 'f';
                valueText = numberText(value.asFloat());
                break;
            case Value::Type::Double:
                kind = 'd';
                valueText = numberText(value.asDouble());
                break;
            case Value::Type::String:
                kind = 's';
                appendEscaped(valueText, value.asString());
                break;
            default:
                continue;  // the store never holds containers
        }
        text.push_back(kind);
        text.push_back('\t');
        appendEscaped(text, entry->first);
        text.push_back('\t');
        text += valueText;
        text.push_back('\n');
    }
    return text;
}

// Returns true only if the header matches and every other non-empty line is an entry. On false,
// `values` still holds the entries that could be read. Empty text is false too, as it has no
// header.
bool UserDefault::parse(const std::string& text, ValueMap& values) {
    values.clear();
    bool sound = true;
    bool headerSeen = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t lineEnd = rest.find('\n');
        std::string_view line = rest.substr(0, lineEnd);
        // A last line without its line feed is taken as it is.
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
        // Files that went through an editor or a copy elsewhere may end their
        // lines with CR LF; we never write a bare CR (it is escaped).
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!headerSeen) {
            headerSeen = true;
            if (line == kHeader) continue;
            // A damaged or missing header costs no entry: the line may be one.
            sound = false;
        }
        if (line.empty()) continue;
        std::string key;
        Value value;
        if (parseEntry(line, key, value)) {
            // When a key occurs twice, the later line wins.
            values[std::move(key)] = std::move(value);
        } else {
            sound = false;
        }
    }
    return sound && headerSeen;
}

void UserDefault::ensureLoadedLocked() {
    std::string directory = FileUtils::getInstance()->getWritablePath();
    // The path is asked for on each call, so a new writable directory takes effect at the next
    // access. Values not yet flushed for the old one are dropped below.
    if (m_loaded && directory == m_loadedDirectory) return;
    m_values.clear();
    m_fileState = FileState::Sound;
    m_damagedText.clear();
    m_loadedDirectory = directory;
    // Set before reading, so the early returns below also count as loaded and a bad file is not
    // tried again at each access.
    m_loaded = true;
    const std::string path = directory + kFileName;
    if (const char* problem = notOurs(path)) {
        m_fileState = FileState::NotOurs;
        std::fprintf(stderr,
                     "preferences: '%s' %s; the defaults are used, and the file is set aside as '%s%s'\n",
                     path.c_str(), problem, path.c_str(), kDamagedCopySuffix);
        return;
    }
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (!text.empty()) {
        if (!parse(text, m_values)) {
            m_fileState = FileState::Damaged;
            // The full original text is kept for keepDamagedFileLocked, since m_values has only
            // the lines that parsed.
            m_damagedText = std::move(text);
        }
        return;
    }
    // Empty text alone does not tell a missing or empty file from a failed read. Only a size above
    // zero marks the file as unreadable; otherwise the state stays Sound.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > 0) m_fileState = FileState::Unreadable;
}

// Puts the existing file aside before flush replaces it, and marks the state Sound once that has
// worked.
bool UserDefault::keepDamagedFileLocked(const std::string& path) {
    const std::string copy = path + kDamagedCopySuffix;
    // A file that read in part stays where it is and is copied from memory,
    // so a crash before the new file lands still leaves its good lines to
    // read. One whose bytes could not be read at all is moved: it has none.
    const bool kept = m_fileState == FileState::Damaged
                          ? FileUtils::getInstance()->writeStringToFile(m_damagedText, copy)
                          : std::rename(path.c_str(), copy.c_str()) == 0;
    // State and text stay as they were, so flush stops without overwriting the file and the next
    // flush tries again.
    if (!kept) return false;
    // Said when it was found.
    if (m_fileState == FileState::NotOurs) {
        // Left unchanged, the state would make the next flush rename our newly written file over
        // the copy just made.
        m_fileState = FileState::Sound;
        return true;
    }
    std::fprintf(stderr,
                 "preferences: '%s' could not be read in full; the lines that could are kept, "
                 "and the file as it was is in '%s'\n",
                 path.c_str(), copy.c_str());
    m_fileState = FileState::Sound;
    m_damagedText.clear();
    return true;
}

// The pointer leads into m_values: use it only while the mutex is held and before the map changes.
// Null means the key is absent.
const Value* UserDefault::findLocked(const std::string& key) {
    ensureLoadedLocked();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// Loads first, because a load that came later would clear the value just set. Nothing reaches the
// disk until flush.
void UserDefault::setLocked(const std::string& key, Value value) {
    ensureLoadedLocked();
    m_values[key] = std::move(value);
}

// The default stands in only for a missing key; a stored value of another type still goes through
// asBool. The other getters work the same way.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard lock(m_mutex);
    const Value* value = findLocked(key);
    return value ? value->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard lock(m_mutex);
    const Value* value = findLocked(key);
    return value ? value->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard lock(m_mutex);
    const Value* value = findLocked(key);
    return value ? value->asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard lock(m_mutex);
    const Value* value = findLocked(key);
    return value ? value->asDouble() : defaultValue;
}

// Returns a string of its own, so the result stays valid after the lock is released.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(m_mutex);
    const Value* value = findLocked(key);
    return value ? value->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Value(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Value(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Value(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Value(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    setLocked(key, Value(value));
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    return findLocked(key) != nullptr;
}

// Without loading first, the erase would find an empty map and the key would come back with the
// file.
void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    ensureLoadedLocked();
    m_values.erase(key);
}

bool UserDefault::flush() {
    std::lock_guard lock(m_mutex);
    // A flush before any other access reads the file first; otherwise it would replace the stored
    // preferences with an empty map.
    ensureLoadedLocked();
    const std::string path = m_loadedDirectory + kFileName;
    // If the old file cannot be put aside, nothing is written and the values remain in memory.
    if (m_fileState != FileState::Sound && !keepDamagedFileLocked(path)) return false;
    return FileUtils::getInstance()->writeStringToFile(serialize(m_values), path);
}

// Forgets the values without writing them, so changes not flushed are lost. Clearing m_loaded
// makes the next access read the file again.
void UserDefault::reset() {
    UserDefault* store = getInstance();
    std::lock_guard lock(store->m_mutex);
    store->m_values.clear();
    store->m_fileState = FileState::Sound;
    store->m_damagedText.clear();
    store->m_loadedDirectory.clear();
    store->m_loaded = false;
}

void UserDefault::resetForDirectory(const std::string& directory) {
    FileUtils::getInstance()->setWritablePath(directory);
    // Needed even when the directory is the same as before, since ensureLoadedLocked would then
    // keep the old values.
    reset();
}

}  // namespace eng
