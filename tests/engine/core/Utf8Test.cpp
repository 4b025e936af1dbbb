/*
 * Runs eng::Utf8::toValid over a table of byte strings, in which well-formed UTF-8 must pass
 * unchanged and ill-formed bytes must turn into an exact number of replacement characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

namespace {

// U+FFFD, the replacement character, encoded in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

std::string times(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

TEST(Utf8Test, EachIllFormedSequenceBecomesOneReplacementCharacter) {
    // A sequence that began well and was cut off counts once: E2 82 at the end gives one
    // replacement. A byte that cannot follow the one before it starts a new piece, so E0 80 AF
    // gives three. Some literals are split in two because a hex escape takes in the hex digits
    // after it: in "\xBFB" the B would become part of the escape.
    const struct {
        const char* name;
        std::string given;
        std::string expected;
    } cases[] = {
        {"ascii", "Bob", "Bob"},
        {"empty", "", ""},
        {"two, three and four bytes", "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x90\x8D",
         "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x90\x8D"},
        {"stray continuation bytes",
         "\x80\xBF"
         "B",
         times(kFffd, 2) + "B"},
        {"a run of them", std::string(100, '\x80'), times(kFffd, 100)},
        {"truncated at the end", "a\xE2\x82", "a" + kFffd},
        {"truncated before ASCII",
         "\xF0\x9F\x90"
         "x",
         kFffd + "x"},
        {"overlong", "\xC0\xAF", times(kFffd, 2)},
        {"overlong three bytes", "\xE0\x80\xAF", times(kFffd, 3)},
        {"surrogate", "\xED\xA0\x80", times(kFffd, 3)},
        {"past U+10FFFF", "\xF4\x90\x80\x80", times(kFffd, 4)},
        {"bytes never used", "\xFE\xFF", times(kFffd, 2)},
        {"the replacement itself", kFffd, kFffd},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::Utf8::toValid(c.given), c.expected) << c.name;
}

}  // namespace
