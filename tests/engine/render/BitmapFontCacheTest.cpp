/*
 * Checks that loaded fonts are shared by name until they are forgotten. A font file is rewritten
 * with another advance, so the glyph's advance tells which version was read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/RenderTestSupport.h"

namespace eng {
namespace {

std::string fontWithAdvance(int advance) {
    return "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\n"
           "page id=0 file=\"cache_page.png\"\n"
           "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=" +
           std::to_string(advance) + " page=0\n";
}

TEST(BitmapFontCacheTest, AFontRewrittenIsReadAgainOnlyAfterTheLoadedOnesAreForgotten) {
    test::ResourceDir dir;
    dir.writeSolidImage("cache_page.png", 8, 8, {255, 255, 255, 255});
    dir.writeText("cache.fnt", fontWithAdvance(12));
    // This reference keeps the old font alive after the cache drops it. That also means the second
    // font cannot reuse its address, so comparing pointers is meaningful.
    RefPtr<BitmapFont> first(BitmapFont::getOrLoad("cache.fnt"));
    ASSERT_NE(first, nullptr);

    dir.writeText("cache.fnt", fontWithAdvance(20));
    EXPECT_EQ(BitmapFont::getOrLoad("cache.fnt"), first.get());

    BitmapFont::removeLoadedFonts();
    BitmapFont* second = BitmapFont::getOrLoad("cache.fnt");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(second->getGlyph(U'A')->xAdvance, 20);
    // Whoever held the old font still has it as it was.
    EXPECT_EQ(first->getGlyph(U'A')->xAdvance, 12);
    // The cache is shared by the whole process, so it is emptied for later tests.
    BitmapFont::removeLoadedFonts();
}

}  // namespace
}  // namespace eng
