/*
 * Runs the line breaker over a table of strings, limits and expected lines. Each case is decoded
 * from UTF-8 once, then wrapped twice: with a paragraph's last space kept and with it dropped. The
 * measure depends on the character count alone, so no font can move an expected break.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/TextWrap.h"

using eng::TextWrap;

namespace {

/// Every character 10 pixels wide, so that a limit reads as a character count.
int tenEach(const std::u32string& line) { return static_cast<int>(line.size()) * 10; }

struct WrapCase {
    const char* name;
    const char* text;  // UTF-8
    // In the measure's pixels, so 50 holds five characters; 0 turns wrapping off and leaves just
    // the newlines to break.
    float limit;
    std::vector<std::u32string> lines;
    /// Where a bitmap label's lines differ: its last space of a paragraph goes.
    std::optional<std::vector<std::u32string>> linesDroppingLastSpace;
};

// GoogleTest prints a failing parameter through this, so the output shows the case name and not
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const WrapCase& c) { return out << c.name; }

class TextWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapTest, BreaksAsBothTextKindsDo) {
    const WrapCase& c = GetParam();
    const std::u32string text = TextWrap::decodeUtf8(c.text);
    EXPECT_EQ(TextWrap::lines(text, c.limit, tenEach, TextWrap::LastSpace::Kept), c.lines);
    // A case that ends in {} has no second list and expects the same lines in both modes.
    EXPECT_EQ(TextWrap::lines(text, c.limit, tenEach, TextWrap::LastSpace::Dropped),
              c.linesDroppingLastSpace.value_or(c.lines));
}

// A line may be exactly as wide as the limit: "ab cd" measures 50 and fits in 50, while "abc d"
// breaks at 49.5. The space at a break belongs to neither line, so "ab " in 20 leaves an empty
// second line when the last space is kept. In a cut sequence each stray byte counts by itself,
// hence two U+FFFD for two bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        WrapCase{"NoLimitKeepsParagraphsWhole", "ab cd  \nef ", 0.0f, {U"ab cd  ", U"ef "}, {}},
        WrapCase{"EmptyIsOneEmptyLine", "", 50.0f, {U""}, {}},
        WrapCase{"FitsOnOneLine", "ab cd", 50.0f, {U"ab cd"}, {}},
        WrapCase{"BreaksAtASpaceAndDropsIt", "ab cd ef", 50.0f, {U"ab cd", U"ef"}, {}},
        WrapCase{"WiderThanTheLimitIsItsOwnLine", "a abcdefgh b", 30.0f, {U"a", U"abcdefgh", U"b"}, {}},
        WrapCase{"OnlyAWordTooWide", "abcdefgh", 30.0f, {U"abcdefgh"}, {}},
        WrapCase{"SpacesInARowStay", "a  b", 100.0f, {U"a  b"}, {}},
        WrapCase{"OfSpacesInARowOneBreaks", "abc  d", 30.0f, {U"abc", U"d"}, {}},
        WrapCase{"OfSpacesInARowOneMayEndALine", "abc  d", 40.0f, {U"abc ", U"d"}, {}},
        WrapCase{"ALeadingSpaceGoes", " ab", 100.0f, {U"ab"}, {}},
        WrapCase{"EachNewlineStartsALine", "ab\n\ncd\n", 100.0f, {U"ab", U"", U"cd", U""}, {}},
        WrapCase{"ParagraphsWrapApart", "ab cd\nef gh", 30.0f, {U"ab", U"cd", U"ef", U"gh"}, {}},
        WrapCase{"AFractionOfAPixelCounts", "abc d", 49.5f, {U"abc", U"d"}, {}},
        WrapCase{"CountsCharactersNotBytes",
                 "h\xC3\xA9llo w\xC3\xB6rld",
                 50.0f,
                 {U"h\u00E9llo", U"w\u00F6rld"},
                 {}},
        WrapCase{"WideCharacters",
                 "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80",
                 30.0f,
                 {U"\u4E2D\u6587", U"\U0001F600"},
                 {}},
        WrapCase{"AMalformedByteIsAReplacement", "a\xFF b", 100.0f, {U"a\uFFFD b"}, {}},
        WrapCase{"ACutSequenceIsAReplacement", "ab \xE4\xB8", 100.0f, {U"ab \uFFFD\uFFFD"}, {}},
        WrapCase{"ALastSpaceThatFits", "ab ", 100.0f, {U"ab "}, {{U"ab"}}},
        WrapCase{"ALastSpaceThatDoesNotFit", "ab ", 20.0f, {U"ab", U""}, {{U"ab"}}},
        WrapCase{"OnlyOneLastSpaceGoes", "ab  ", 100.0f, {U"ab  "}, {{U"ab "}}}),
    [](const ::testing::TestParamInfo<WrapCase>& param) { return std::string(param.param.name); });

}  // namespace
