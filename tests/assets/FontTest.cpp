// The bitmap fonts: AngelCode text files the engine reads, covering printable
// ASCII, with white glyphs (and a dark rim on the stroke font).

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "BuiltResources.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/BitmapFont.h"

namespace assets_test {
namespace {

// key=value pairs of one .fnt line ("char id=65 x=3 ..."); quotes dropped.
std::map<std::string, std::string> fields(const std::string& line) {
    // Words without '=' are skipped, and a repeated key keeps its last value.
    std::map<std::string, std::string> out;
    std::istringstream words(line);
    std::string word;
    words >> word;  // the line's tag
    while (words >> word) {
        auto eq = word.find('=');
        if (eq != std::string::npos) {
            std::string value = word.substr(eq + 1);
            if (!value.empty() && value.front() == '"') {
                // A quoted value may contain spaces, which the stream has already split on:
                // face="Arial Rounded MT" arrives as three words and is joined again with single
                // spaces until one ends in a quote. The size test keeps a lone opening quote from
                // being taken for the closing one.
                while (value.size() < 2 || value.back() != '"') {
                    std::string more;
                    if (!(words >> more)) {
                        break;
                    }
                    value += " " + more;
                }
                value = value.substr(1, value.size() - 2);
            }
            out[word.substr(0, eq)] = value;
        }
    }
    return out;
}

// One font under test; rimmed selects which rule for dark pixels the glyph test applies.
struct FontCase {
    const char* file;
    bool rimmed;
};

class FontTest : public ::testing::TestWithParam<FontCase> {
protected:
    // Runs after the test body has returned and its RefPtr is gone, so nothing one test left in
    // the shared pool stays for the next.
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }
};

TEST_P(FontTest, TextFormHasEveryBlockWithMatchingCounts) {
    const std::string text = readText(resourceDir() / GetParam().file);
    ASSERT_FALSE(text.empty()) << GetParam().file;
    std::istringstream lines(text);
    std::string line;
    std::map<std::string, int> tags;
    std::map<std::string, std::string> common, page, chars, kernings;
    int charLines = 0, kerningLines = 0;
    while (std::getline(lines, line)) {
        // A line without a space is taken whole as its tag, because find then gives npos.
        const std::string tag = line.substr(0, line.find(' '));
        ++tags[tag];
        if (tag == "common") common = fields(line);
        if (tag == "page") page = fields(line);
        if (tag == "chars") chars = fields(line);
        if (tag == "kernings") kernings = fields(line);
        // Whole tags are compared, so the "chars" and "kernings" header lines are not counted
        // among the entries they announce.
        charLines += tag == "char";
        kerningLines += tag == "kerning";
    }
    EXPECT_EQ(tags["info"], 1);
    EXPECT_EQ(tags["common"], 1);
    for (const char* key : {"lineHeight", "base", "scaleW", "scaleH", "pages"}) {
        EXPECT_TRUE(common.count(key)) << key;
    }
    EXPECT_EQ(common["pages"], "1");
    EXPECT_EQ(page["id"], "0");
    // stoi throws on a missing count, so a font without a chars or kernings line fails here and
    // cannot pass as having zero entries.
    EXPECT_EQ(std::stoi(chars["count"]), charLines);
    EXPECT_EQ(std::stoi(kernings["count"]), kerningLines);

    auto image = eng::readPng((resourceDir() / page["file"]).string());
    ASSERT_TRUE(image) << page["file"];
    // Sizes are compared as text, so an image 512 pixels wide needs scaleW written exactly as 512.
    EXPECT_EQ(std::to_string(image->width), common["scaleW"]);
    EXPECT_EQ(std::to_string(image->height), common["scaleH"]);
}

TEST_P(FontTest, EngineReadsItAndFindsEveryPrintableAsciiCharacter) {
    const std::string text = readText(resourceDir() / GetParam().file);
    eng::RefPtr<eng::BitmapFont> font(eng::BitmapFont::createWithText(text, resourceDir().string() + "/"));
    ASSERT_TRUE(font) << GetParam().file;
    // The game's own fonts lie within the bounds held at load.
    EXPECT_FALSE(font->wasClamped()) << GetParam().file;
    ASSERT_EQ(font->getPageCount(), 1u);
    eng::Texture* page = font->getPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(font->getBase(), 0);
    EXPECT_GE(font->getLineHeight(), font->getBase());
    // 32 is the space and 126 the tilde, 95 characters in all; 127 is a control character.
    for (char32_t c = 32; c <= 126; ++c) {
        const eng::BitmapGlyph* g = font->getGlyph(c);
        ASSERT_NE(g, nullptr) << "character " << static_cast<int>(c);
        // The space must advance the pen too, although it is exempt from the size checks further
        // down.
        EXPECT_GT(g->xAdvance, 0) << static_cast<int>(c);
        EXPECT_GE(g->x, 0);
        EXPECT_GE(g->y, 0);
        // The right and bottom edges are exclusive: a glyph 20 wide at x 492 just fits a page 512
        // wide.
        EXPECT_LE(g->x + g->width, page->getPixelsWide()) << static_cast<int>(c);
        EXPECT_LE(g->y + g->height, page->getPixelsHigh()) << static_cast<int>(c);
        if (c != U' ') {
            EXPECT_GT(g->width, 0) << static_cast<int>(c);
            // The glyph stays inside its line: labels size themselves from lineHeight.
            EXPECT_GE(g->yOffset, 0) << static_cast<int>(c);
            // Two pixels of overhang are allowed: yOffset 3 with height 40 passes for a line
            // height of 41 but not for 40.
            EXPECT_LE(g->yOffset + g->height, font->getLineHeight() + 2) << static_cast<int>(c);
        }
    }
}

// Labels are tinted by multiplying: the glyph body must be white, and the stroke
// font's rim dark so it stays a rim whatever the tint.
TEST_P(FontTest, GlyphsAreWhiteAndOnlyTheStrokeFontHasADarkRim) {
    const std::string text = readText(resourceDir() / GetParam().file);
    eng::RefPtr<eng::BitmapFont> font(eng::BitmapFont::createWithText(text, resourceDir().string() + "/"));
    ASSERT_TRUE(font);
    const eng::Texture* page = font->getPage(0);
    ASSERT_NE(page, nullptr);
    const auto& px = page->getPixels();
    int white = 0, dark = 0;
    // The counts run over all four glyphs together, so the thresholds below apply to their sum and
    // not to each letter.
    for (char32_t c : {U'O', U'H', U'8', U'm'}) {
        const eng::BitmapGlyph* g = font->getGlyph(c);
        ASSERT_NE(g, nullptr);
        for (int y = g->y; y < g->y + g->height; ++y) {
            for (int x = g->x; x < g->x + g->width; ++x) {
                // Pixels lie row by row, four bytes each: on a page 512 wide, pixel (3,2) starts
                // at byte (2 * 512 + 3) * 4 = 4108.
                const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * page->getPixelsWide() + x) * 4];
                // Only nearly opaque pixels count, which keeps the soft outer edge of a glyph out
                // of both totals.
                if (p[3] < 250) {
                    continue;
                }
                // An average from 60 to 240 counts as neither white nor dark, so blended pixels
                // between body and rim do not matter.
                const int lum = (p[0] + p[1] + p[2]) / 3;
                white += lum > 240;
                dark += lum < 60;
            }
        }
    }
    EXPECT_GT(white, 100);
    if (GetParam().rimmed) {
        // The share is a whole-number division: 402 white pixels ask for more than 100 dark ones.
        EXPECT_GT(dark, white / 4) << "the rim should be a visible share of the glyphs";
    } else {
        EXPECT_EQ(dark, 0);
    }
}

// Test name suffixes must be unique and may not contain dots, so the file name cannot serve. A
// further font with the same rimmed value would need another naming rule.
INSTANTIATE_TEST_SUITE_P(BuiltFonts, FontTest,
                         ::testing::Values(FontCase{"Arial_Rounded_MT_Bold.fnt", false},
                                           FontCase{"Arial_stroke.fnt", true}),
                         [](const auto& p) { return std::string(p.param.rimmed ? "Stroke" : "Rounded"); });

TEST(SystemFont, RoundedTrueTypeFaceIsInstalledUnderItsGameName) {
    const std::string face = readText(resourceDir() / "Arial-Rounded.ttf");
    // Stops here for a missing file, which readText returns as empty text, before the header bytes
    // are taken.
    ASSERT_GT(face.size(), 1000u);
    // A TrueType collection of outlines starts with the sfnt version 1.0.
    EXPECT_EQ(face.substr(0, 4), std::string("\x00\x01\x00\x00", 4));
}

}  // namespace
}  // namespace assets_test
