/*
 * Checks how the device language is found: a pure function cuts it out of a locale name, the three
 * locale variables supply that name, and an override beats them. The environment tests change
 * process-wide state, so their fixture saves and restores it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Device.h"

using eng::Device;

namespace {

struct LocaleCase {
    const char* locale;
    const char* language;
};

class DeviceLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DeviceLocaleTest, TakesTheTwoLetterLanguage) {
    EXPECT_EQ(Device::languageFromLocale(GetParam().locale), GetParam().language);
}

// The part before the first "_", "-", "." or "@" must be exactly two letters and is returned in
// lower case. "C" is too short, "fil" too long and "1a" has a digit, so these give an empty
// string.
INSTANTIATE_TEST_SUITE_P(Locales, DeviceLocaleTest,
                         ::testing::Values(LocaleCase{"de_DE.UTF-8", "de"}, LocaleCase{"fr", "fr"},
                                           LocaleCase{"pt-BR", "pt"}, LocaleCase{"EN_us", "en"},
                                           LocaleCase{"sr@latin", "sr"}, LocaleCase{"nb.UTF-8", "nb"},
                                           LocaleCase{"C", ""}, LocaleCase{"C.UTF-8", ""},
                                           LocaleCase{"POSIX", ""}, LocaleCase{"fil_PH", ""},
                                           LocaleCase{"", ""}, LocaleCase{"1a", ""}));

// Sets the three locale variables for one test and puts the old ones back.
class DeviceEnvironmentTest : public ::testing::Test {
protected:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        for (std::size_t i = 0; i < 3; ++i) {
            const char* value = std::getenv(kVariables[i]);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // TearDown can restore either state exactly.
            m_saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < 3; ++i) set(kVariables[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
        Device::setLanguageCodeOverride("");
    }
    // A null value removes the variable, which lets tests tell "unset" from "empty".
    static void set(const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    static std::string languageWith(const char* all, const char* messages, const char* lang) {
        set("LC_ALL", all);
        set("LC_MESSAGES", messages);
        set("LANG", lang);
        return Device::getLanguageCode();
    }

    std::optional<std::string> m_saved[3];
};

TEST_F(DeviceEnvironmentTest, LocaleVariablesDecideInPosixOrder) {
    EXPECT_EQ(languageWith("it_IT.UTF-8", "de_DE", "fr_FR"), "it");
    EXPECT_EQ(languageWith(nullptr, "de_DE", "fr_FR"), "de");
    // An empty variable is passed over just like an unset one.
    EXPECT_EQ(languageWith("", "", "fr_FR"), "fr");
    EXPECT_EQ(languageWith(nullptr, nullptr, nullptr), "en");
    // LC_ALL is set, so it decides even though "C" names no language: the result is the default
    // "en", not the "fr" of LANG.
    EXPECT_EQ(languageWith("C", nullptr, "fr_FR"), "en");
}

TEST_F(DeviceEnvironmentTest, OverrideWinsUntilCleared) {
    // Called for its effect on the environment; the returned code isn't needed.
    languageWith(nullptr, nullptr, "ru_RU");
    Device::setLanguageCodeOverride("ko");
    EXPECT_EQ(Device::getLanguageCode(), "ko");
    Device::setLanguageCodeOverride("");
    EXPECT_EQ(Device::getLanguageCode(), "ru");
}

}  // namespace
