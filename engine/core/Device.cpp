#include "engine/core/Device.h"

#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& languageOverride() {
    static std::string code;
    return code;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string Device::languageFromLocale(const std::string& locale) {
    // "de", "de_DE", "pt-BR", "fr_FR.UTF-8", "sr@latin": two letters, then the
    // end or a separator. "C", "POSIX" and three-letter codes name no
    // two-letter language.
    if (locale.size() < 2 || !isLetter(locale[0]) || !isLetter(locale[1])) return {};
    if (locale.size() > 2) {
        char separator = locale[2];
        if (separator != '_' && separator != '-' && separator != '.' && separator != '@') return {};
    }
    return std::string{lower(locale[0]), lower(locale[1])};
}

std::string Device::getLanguageCode() {
    {
        std::lock_guard lock(overrideMutex());
        if (!languageOverride().empty()) return languageOverride();
    }
    // The first variable that is set decides, even when it names no language
    // ("C"): that is the locale the user chose.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string code = languageFromLocale(value);
        return code.empty() ? "en" : code;
    }
    return "en";
}

void Device::setLanguageCodeOverride(const std::string& code) {
    std::lock_guard lock(overrideMutex());
    languageOverride() = code;
}

}  // namespace eng
