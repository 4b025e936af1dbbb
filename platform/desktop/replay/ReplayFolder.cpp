/*
 * Maps session stems to paths and back, and lists, names and prunes sessions by scanning one
 * directory. The file names are the only record: nothing is cached, so newStem and prune each
 * rescan through sessions(), which filters names through stemOf. What stemOf accepts has to match
 * what stemFor writes, so the two change together. As prune deletes what sessions() lists, the
 * strictness of that parse also decides what can be deleted.
 */
#include "platform/desktop/replay/ReplayFolder.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <system_error>
#include <utility>

namespace desktop {

namespace {

constexpr std::size_t kStampLength = 19;  // "2026-03-14_15-09-26"
// Far beyond what one second of sessions can use; a longer number is not ours.
constexpr std::size_t kMaxNumberDigits = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the shape only, separators at 4, 7, 10, 13 and 16 and digits elsewhere;
// "2026-99-99_99-99-99" passes too.
bool isStamp(const std::string& text) {
    if (text.size() != kStampLength) return false;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const char separator = i == 4 || i == 7 || i == 13 || i == 16 ? '-' : i == 10 ? '_' : '\0';
        if (separator ? text[i] != separator : !isDigit(text[i])) return false;
    }
    return true;
}

/// The session number of a stem: 1 without a suffix, else its "_N" (N >= 2).
std::optional<int> sessionNumber(const std::string& stem) {
    if (stem.size() < kStampLength || !isStamp(stem.substr(0, kStampLength))) return std::nullopt;
    if (stem.size() == kStampLength) return 1;
    // The stem has at least 20 characters here, so substr cannot throw; a stem that ends right
    // after the "_" gives an empty string, refused below.
    const std::string digits = stem.substr(kStampLength + 1);
    // Refusing a leading zero leaves each number one spelling, and six digits at most (999999)
    // keep stoi within an int.
    if (stem[kStampLength] != '_' || digits.empty() || digits.size() > kMaxNumberDigits || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return std::nullopt;
    }
    const int number = std::stoi(digits);
    // "_1" is refused because stemFor writes number 1 without a suffix.
    if (number < 2) return std::nullopt;
    return number;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// Oldest first: by the time in the stem, then by its number.
bool older(const std::string& a, const std::string& b) {
    // Zero-padded fields from year down to second make text order the time order. The number has
    // to be compared as an integer: as text, "_10" would sort before "_2".
    const int stampOrder = a.compare(0, kStampLength, b, 0, kStampLength);
    if (stampOrder != 0) return stampOrder < 0;
    return sessionNumber(a).value_or(0) < sessionNumber(b).value_or(0);
}

}  // namespace

std::filesystem::path ReplayFolder::recording(const std::string& stem) const {
    return m_path / (stem + kRecordingSuffix);
}

std::filesystem::path ReplayFolder::state(const std::string& stem) const {
    return m_path / (stem + kStateSuffix);
}

std::filesystem::path ReplayFolder::startData(const std::string& stem) const {
    return m_path / (stem + kStartDataSuffix);
}

std::string ReplayFolder::stemFor(const std::tm& start, int number) {
    char stamp[80];
    // A tm counts years from 1900 and months from 0, so March 2026 arrives as 126 and 2 and prints
    // as 2026-03.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", start.tm_year + 1900,
                  start.tm_mon + 1, start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec);
    std::string stem(stamp);
    if (number >= 2) stem += "_" + std::to_string(number);
    return stem;
}

std::optional<std::string> ReplayFolder::stemOf(const std::string& fileName) {
    for (const char* suffix : {kRecordingSuffix, kStateSuffix, kStartDataSuffix}) {
        if (!endsWith(fileName, suffix)) continue;
        std::string stem = fileName.substr(0, fileName.size() - std::string(suffix).size());
        if (sessionNumber(stem)) return stem;
    }
    return std::nullopt;
}

std::vector<std::string> ReplayFolder::sessions() const {
    // The entries of one session share a stem, and the set folds them into one; a session with a
    // single entry left still counts.
    std::set<std::string> stems;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing: the list is then
    // empty, or holds what was found before the error.
    for (std::filesystem::directory_iterator it(m_path, error), end; !error && it != end;
         it.increment(error)) {
        if (auto stem = stemOf(it->path().filename().string())) stems.insert(*stem);
    }
    std::vector<std::string> ordered(stems.begin(), stems.end());
    std::sort(ordered.begin(), ordered.end(), older);
    return ordered;
}

std::string ReplayFolder::newStem(const std::tm& start) const {
    std::set<std::string> taken;
    for (std::string& stem : sessions()) taken.insert(std::move(stem));
    for (int number = 1;; ++number) {
        // The lowest free number wins: with the bare stamp and "_3" present, the result ends in
        // "_2".
        std::string stem = stemFor(start, number);
        if (!taken.contains(stem)) return stem;
    }
}

bool ReplayFolder::prune(std::size_t keep, std::string& why) const {
    const std::vector<std::string> stems = sessions();
    if (stems.size() <= keep) return true;
    bool ok = true;
    // With 23 sessions and a `keep` of 20, i takes 0, 1 and 2, the three oldest.
    for (std::size_t i = 0; i + keep < stems.size(); ++i) {
        for (const std::filesystem::path& entry :
             {recording(stems[i]), state(stems[i]), startData(stems[i])}) {
            std::error_code error;
            // remove_all handles both the files and the start data folder, and an entry that does
            // not exist is no error.
            std::filesystem::remove_all(entry, error);
            // The first failure supplies the reason; the loop still tries the remaining entries.
            if (error && ok) {
                why = "cannot delete '" + entry.string() + "': " + error.message();
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace desktop
