#pragma once

#include <string>

namespace eng {

class Device {
public:
    /// Two lowercase letters from the locale (LC_ALL, then LC_MESSAGES, then
    /// LANG, as POSIX orders them), "en" when none names a language.
    [[nodiscard]] static std::string getLanguageCode();
    /// Makes `getLanguageCode` answer `code` until cleared with "".
    static void setLanguageCodeOverride(const std::string& code);

    /// The language part of a locale name such as "de_DE.UTF-8"; "" when it
    /// does not start with a two-letter language.
    [[nodiscard]] static std::string languageFromLocale(const std::string& locale);
};

}  // namespace eng
