/*
 * Feeds the loader font descriptions with ordinary and extreme numbers and checks what it keeps.
 * Good metrics must come through unchanged, while out-of-range ones are clamped and flagged
 * instead of failing the load. An oversized page image is refused outright. The last test follows
 * a clamped font through the shared cache into a label's width.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Label.h"

namespace eng {
namespace {

// The common and character lines are passed in so that each case can spoil one of them and keep
// the rest valid.
std::string fontText(const std::string& common, const std::string& chars) {
    return "info face=\"Test\" size=16\n" + common + "\npage id=0 file=\"page.png\"\n" + chars;
}

constexpr const char* kSaneCommon = "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1";
constexpr const char* kSaneChar =
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12 page=0\n";

class BitmapFontTest : public ::testing::Test {
protected:
    // Every description built by fontText names this page, so a real 32 by 32 image must exist
    // before a font is loaded.
    void SetUp() override { dir.writeSolidImage("page.png", 32, 32, {255, 255, 255, 255}); }

    [[nodiscard]] RefPtr<BitmapFont> load(const std::string& text) const {
        return BitmapFont::createWithText(text, dir.path(""));
    }

    test::ResourceDir dir;
};

TEST_F(BitmapFontTest, SaneMetricsLoadAsWritten) {
    const RefPtr<BitmapFont> font = load(fontText(kSaneCommon, kSaneChar));
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->wasClamped());
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    const BitmapGlyph* a = font->getGlyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xAdvance, 12);
    EXPECT_EQ(a->width, 10);
}

TEST_F(BitmapFontTest, ExtremeMetricsAreHeldToSaneBounds) {
    // The bound comes from the class, so the expected values follow if it changes.
    const int big = BitmapFont::kMaxMetric;
    struct Case {
        const char* name;
        std::string common;
        std::string chars;
        // Values are in the order x, y, width, height, x offset, y offset, advance; the final one
        // is not compared below.
        BitmapGlyph expected;
        int lineHeight;
        int base;
        int kerning;
    };
    // Rectangles are cut to the 32 by 32 page: from x = 30 and y = 28 only 2 by 4 pixels remain. A
    // negative origin becomes 0 and a negative width 0, while the valid height of 12 is kept.
    // Signed metrics are held between -big and big, and a negative base becomes 0. The input
    // -2147483648 matters because negating it would overflow an int.
    const Case cases[] = {
        {"advance",
         kSaneCommon,
         "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=2147483647 page=0\n",
         {0, 0, 10, 12, 1, 2, big, 0},
         20,
         16,
         0},
        {"negative advance",
         kSaneCommon,
         "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=-2147483648 page=0\n",
         {0, 0, 10, 12, 1, 2, -big, 0},
         20,
         16,
         0},
        {"offsets",
         kSaneCommon,
         "char id=65 x=0 y=0 width=10 height=12 xoffset=99999999 yoffset=-99999999 xadvance=12 page=0\n",
         {0, 0, 10, 12, big, -big, 12, 0},
         20,
         16,
         0},
        {"rectangle past the page",
         kSaneCommon,
         "char id=65 x=30 y=28 width=100000 height=2147483647 xoffset=1 yoffset=2 xadvance=12 page=0\n",
         {30, 28, 2, 4, 1, 2, 12, 0},
         20,
         16,
         0},
        {"rectangle before the page",
         kSaneCommon,
         "char id=65 x=-50 y=-1 width=-10 height=12 xoffset=1 yoffset=2 xadvance=12 page=0\n",
         {0, 0, 0, 12, 1, 2, 12, 0},
         20,
         16,
         0},
        {"line height and base",
         "common lineHeight=2147483647 base=-7 scaleW=32 scaleH=32 pages=1",
         kSaneChar,
         {0, 0, 10, 12, 1, 2, 12, 0},
         big,
         0,
         0},
        {"kerning",
         kSaneCommon,
         std::string(kSaneChar) + "kerning first=65 second=65 amount=-2147483648\n",
         {0, 0, 10, 12, 1, 2, 12, 0},
         20,
         16,
         -big},
    };
    for (const Case& c : cases) {
        // Names the row in every failure message, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        const RefPtr<BitmapFont> font = load(fontText(c.common, c.chars));
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->wasClamped());
        const BitmapGlyph* glyph = font->getGlyph(U'A');
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->x, c.expected.x);
        EXPECT_EQ(glyph->y, c.expected.y);
        EXPECT_EQ(glyph->width, c.expected.width);
        EXPECT_EQ(glyph->height, c.expected.height);
        EXPECT_EQ(glyph->xOffset, c.expected.xOffset);
        EXPECT_EQ(glyph->yOffset, c.expected.yOffset);
        EXPECT_EQ(glyph->xAdvance, c.expected.xAdvance);
        EXPECT_EQ(font->getLineHeight(), c.lineHeight);
        EXPECT_EQ(font->getBase(), c.base);
        EXPECT_EQ(font->getKerning(U'A', U'A'), c.kerning);
    }
}

TEST_F(BitmapFontTest, AnOversizedPageIsRefused) {
    // One pixel over the limit in width and just one pixel high keeps the image small. The common
    // line still claims 32 by 32, so the refusal has to come from the real image.
    dir.writeSolidImage("wide.png", BitmapFont::kMaxPageSize + 1, 1, {255, 255, 255, 255});
    EXPECT_FALSE(BitmapFont::createWithText(
        std::string(kSaneCommon) + "\npage id=0 file=\"wide.png\"\n" + kSaneChar, dir.path("")));
}

TEST_F(BitmapFontTest, AFontNeedingClampsWarnsOnceWhenLoaded) {
    // Glyphs without a rectangle: only their advances count, and no quads are made.
    dir.writeText("wild.fnt", fontText(kSaneCommon,
                                       "char id=65 x=0 y=0 width=0 height=0 xoffset=1 yoffset=2 "
                                       "xadvance=2147483647 page=0\n"));
    // Both loads happen while stderr is captured. The second must return the cached font and so
    // add no second warning.
    testing::internal::CaptureStderr();
    BitmapFont* first = BitmapFont::getOrLoad("wild.fnt");
    BitmapFont* again = BitmapFont::getOrLoad("wild.fnt");
    const std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    // Equal first and last positions mean the name appears at most once. They are also equal when
    // it is missing, so the next check is needed to prove exactly one warning.
    EXPECT_EQ(warnings.find("wild.fnt"), warnings.rfind("wild.fnt")) << warnings;
    EXPECT_NE(warnings.find("wild.fnt"), std::string::npos) << warnings;

    // Even many of the widest glyphs on one line cannot overflow its width.
    Label* label = Label::createWithBMFont("wild.fnt", std::string(3'000'000, 'A'));
    ASSERT_NE(label, nullptr);
    // INT_MAX divided by 3,000,000 is about 715, so a larger advance takes the sum past the int
    // range. The width must then stop at INT_MAX instead of wrapping to a negative number.
    EXPECT_FLOAT_EQ(label->getContentSize().width, static_cast<float>(INT_MAX));
}

}  // namespace
}  // namespace eng
