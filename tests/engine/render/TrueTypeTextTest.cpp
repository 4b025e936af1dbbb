/*
 * Renders short texts with a primary face, with and without fallback faces, and compares the sizes
 * and pixels of the images. A reference comes from drawing the same text with one face alone, so
 * no stored pictures are needed. litPixels measures the ink where glyph positions may differ
 * slightly, while byte equality is asked for where the fallbacks must change nothing. The
 * remaining tests cover the outline and the glyph look-up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/TrueTypeText.h"

namespace eng {
namespace {

// Must stay above the face paths: they are built from it, and globals in one source file are
// initialised in the order they are written.
const std::string kResources = ARENA_RESOURCE_DIR;
const std::string kRounded = kResources + "/Arial-Rounded.ttf";
const std::string kSans = kResources + "/Fallback-Sans.ttf";
const std::string kCjk = kResources + "/Fallback-CJK.ttf";
const std::string kHangul = kResources + "/Fallback-Hangul.ttf";
constexpr int kSize = 30;

TrueTypeStyle withFallbacks() {
    TrueTypeStyle style;
    style.fallbackPaths = {kSans, kCjk, kHangul};
    return style;
}

/// Pixels at least half covered, in columns [from, to).
int litPixels(const Image& image, int from = 0, int to = -1) {
    // A negative end stands for the full width, as the image's width cannot be a default argument.
    if (to < 0) to = image.width;
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = from; x < to; ++x) {
            // Byte 3 of each pixel is alpha, which holds the coverage whatever the text colour is.
            if (image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                              static_cast<std::size_t>(x)) *
                                 4 +
                             3] >= 128)
                ++lit;
        }
    }
    return lit;
}

TEST(TrueTypeTextTest, TextThePrimaryFaceDrawsWholeComesOutAsWithoutFallbacks) {
    struct Case {
        const char* text;
        int wrap;
    };
    // Covers Latin, Cyrillic and Greek, a line break in the text, and wrapping at 60 pixels.
    for (const Case& c : {Case{"Hello", 0}, Case{"Привет Ωμέγα", 0}, Case{"two\nlines", 0},
                          Case{"words that wrap here", 60}}) {
        const auto plain = renderTrueTypeText(kRounded, kSize, c.text, c.wrap, TextHAlignment::Center);
        const auto styled =
            renderTrueTypeText(kRounded, kSize, c.text, c.wrap, TextHAlignment::Center, withFallbacks());
        ASSERT_TRUE(plain && styled) << c.text;
        EXPECT_EQ(styled->width, plain->width) << c.text;
        EXPECT_EQ(styled->height, plain->height) << c.text;
        // Compared inside EXPECT_TRUE, so a mismatch names the text instead of printing bytes from
        // both buffers.
        EXPECT_TRUE(styled->pixels == plain->pixels) << c.text;
    }
}

TEST(TrueTypeTextTest, FallbackFacesDrawWhatThePrimaryFaceLacks) {
    struct Case {
        const char* text;
        std::string face;
    };
    for (const Case& c : {Case{"你好世界", kCjk}, Case{"日本語テキスト", kCjk}, Case{"한국어", kHangul}}) {
        const auto alone = renderTrueTypeText(c.face, kSize, c.text, 0, TextHAlignment::Left);
        const auto styled =
            renderTrueTypeText(kRounded, kSize, c.text, 0, TextHAlignment::Left, withFallbacks());
        ASSERT_TRUE(alone && styled) << c.text;
        // The same glyphs as the fallback face draws them by itself.
        EXPECT_EQ(styled->width, alone->width) << c.text;
        // Allows 2 percent: 1000 lit pixels may differ by 20. Below 50 the integer division gives
        // 0 and the counts must match.
        EXPECT_NEAR(litPixels(*styled), litPixels(*alone), litPixels(*alone) / 50) << c.text;
    }
    // Right-to-left scripts come from the sans face, not as the primary
    // face's boxes. Hebrew has no joining: the same ink as the face alone
    // draws; Arabic is shaped into its joined forms, narrower than the
    // separate letters the face draws when nobody names the script.
    struct RtlCase {
        const char* text;
        bool joins;
    };
    for (const RtlCase& c : {RtlCase{"שלום", false}, RtlCase{"مرحبا", true}}) {
        const auto boxes = renderTrueTypeText(kRounded, kSize, c.text, 0, TextHAlignment::Left);
        const auto alone = renderTrueTypeText(kSans, kSize, c.text, 0, TextHAlignment::Left);
        const auto styled =
            renderTrueTypeText(kRounded, kSize, c.text, 0, TextHAlignment::Left, withFallbacks());
        ASSERT_TRUE(boxes && alone && styled) << c.text;
        EXPECT_FALSE(styled->pixels == boxes->pixels) << c.text;
        // A quarter is loose enough for Arabic, whose joined forms carry different ink; Hebrew is
        // held to an exact match below.
        EXPECT_NEAR(litPixels(*styled), litPixels(*alone), litPixels(*alone) / 4) << c.text;
        if (c.joins) {
            // Joining must save more than a tenth of the width: 100 pixels drawn alone means less
            // than 90 here.
            EXPECT_LT(styled->width, alone->width * 9 / 10) << c.text;
        } else {
            EXPECT_EQ(styled->width, alone->width) << c.text;
            EXPECT_EQ(litPixels(*styled), litPixels(*alone)) << c.text;
        }
    }
}

TEST(TrueTypeTextTest, MixedScriptsSitSideBySideOnOneLine) {
    const auto latin = renderTrueTypeText(kRounded, kSize, "Ab", 0, TextHAlignment::Left);
    const auto mixed =
        renderTrueTypeText(kRounded, kSize, "Ab你好", 0, TextHAlignment::Left, withFallbacks());
    ASSERT_TRUE(latin && mixed);
    // The two Chinese characters must add more than 30 pixels of width, while a height under two
    // Latin lines shows that they did not move to a second line.
    EXPECT_GT(mixed->width, latin->width + kSize);
    EXPECT_LT(mixed->height, 2 * latin->height);
    // The columns of the Latin part should hold nearly the same ink as "Ab" alone, within 5
    // percent; the columns after them hold the Chinese.
    EXPECT_NEAR(litPixels(*mixed, 0, latin->width), litPixels(*latin), litPixels(*latin) / 20);
    EXPECT_GT(litPixels(*mixed, latin->width, mixed->width), litPixels(*latin));
}

TEST(TrueTypeTextTest, ARimSurroundsTheGlyphsInItsColour) {
    TrueTypeStyle style = withFallbacks();
    style.outline = 3;
    style.outlineColor = {22, 22, 28, 255};
    // One text from the primary face and one from a fallback, since both must get the rim.
    for (const char* text : {"Ab", "你好"}) {
        const auto plain =
            renderTrueTypeText(kRounded, kSize, text, 0, TextHAlignment::Left, withFallbacks());
        const auto rimmed = renderTrueTypeText(kRounded, kSize, text, 0, TextHAlignment::Left, style);
        ASSERT_TRUE(plain && rimmed) << text;
        // The rim adds its thickness on both sides: 3 pixels make the image 6 wider.
        EXPECT_EQ(rimmed->width, plain->width + 2 * style.outline) << text;
        int dark = 0;
        int white = 0;
        for (std::size_t i = 0; i < rimmed->pixels.size(); i += 4) {
            const std::uint8_t* p = &rimmed->pixels[i];
            // Skips the soft outer edge. Blends between rim and fill pass this test but are
            // neither dark nor white below, so they count for neither.
            if (p[3] < 250) continue;
            if (p[0] < 40 && p[1] < 40 && p[2] < 40) ++dark;
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
        }
        EXPECT_GT(dark, 50) << text;
        EXPECT_GT(white, 50) << text;
    }
}

TEST(TrueTypeTextTest, GlyphLookUpFollowsTheFace) {
    EXPECT_TRUE(trueTypeHasGlyph(kRounded, kSize, U'Ж'));
    EXPECT_FALSE(trueTypeHasGlyph(kRounded, kSize, U'你'));
    EXPECT_TRUE(trueTypeHasGlyph(kCjk, kSize, U'你'));
    EXPECT_TRUE(trueTypeHasGlyph(kHangul, kSize, U'한'));
    // A face that cannot be opened answers false, just like a missing glyph.
    EXPECT_FALSE(trueTypeHasGlyph(kResources + "/no-such-face.ttf", kSize, U'A'));
}

}  // namespace
}  // namespace eng
