/*
 * Writes small atlas files and page images into a resource directory and loads them through the
 * sprite frame cache. The helpers put together property list text from fragments, so each test can
 * vary just the part it is about: geometry, format number, page name or damage. Frames are then
 * fetched by name and checked in pixels, together with the texture they share. Failed loads are
 * judged by their return value, by what they print and by the absence of their frames.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/RenderTestSupport.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {
namespace {

// Both arguments are the raw XML contents of their dictionaries, inserted without escaping. Empty
// metadata leaves an empty dictionary, which is how the test without a page name gets its atlas.
std::string plist(const std::string& frames, const std::string& metadata) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>)" +
           frames + R"(</dict>
  <key>metadata</key>
  <dict>)" +
           metadata + R"(</dict>
</dict>
</plist>
)";
}

// Rectangles, points and sizes are passed as brace text such as "{{14,2},{8,6}}". An empty offset
// leaves the whole key out, so the reader has to work the offset out itself.
std::string format2Frame(const std::string& name, const std::string& frame, const std::string& offset,
                         bool rotated, const std::string& colorRect, const std::string& sourceSize) {
    std::string out = "<key>" + name + "</key><dict><key>frame</key><string>" + frame + "</string>";
    if (!offset.empty()) out += "<key>offset</key><string>" + offset + "</string>";
    // The explicit string is needed because two plain literals cannot be joined with a plus sign.
    out += std::string("<key>rotated</key>") + (rotated ? "<true/>" : "<false/>");
    out += "<key>sourceColorRect</key><string>" + colorRect + "</string>";
    out += "<key>sourceSize</key><string>" + sourceSize + "</string></dict>";
    return out;
}

// The format number tells the reader which keys to expect in each frame. The page name is given
// relative to the atlas, so "page.png" is looked up beside the plist.
std::string metadata(int format, const std::string& page) {
    return "<key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + page + "</string>";
}

// Values are in texture pixels, not design units. For a rotated frame the rectangle keeps the size
// written in the atlas, 12 by 6 for the turned one, without swapping the sides.
struct ExpectedFrame {
    const char* name;
    Rect rect;
    bool rotated;
    Point2 offset;
    Size2 originalSize;
};

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // The directory has to exist before the page is written into it. The page is 64 by 32, and its
    // uniform colour lets a single pixel tell it apart from other pages.
    void SetUp() override {
        std::filesystem::create_directories(dir.path("atlases"));
        dir.writeSolidImage("atlases/page.png", 64, 32, {10, 20, 30, 255});
    }
    // The argument is the content scale: an original size of 16 by 12 pixels becomes 16/2.5 = 6.4
    // by 12/2.5 = 4.8 in design units.
    test::ResourceDir dir{2.5f};
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, LoadsFrameGeometryAndThePageNamedInTheMetadata) {
    std::string frames =
        format2Frame("plain.png", "{{2,2},{10,12}}", "{0,0}", false, "{{0,0},{10,12}}", "{10,12}") +
        format2Frame("trimmed.png", "{{14,2},{8,6}}", "{1,-2}", false, "{{5,5},{8,6}}", "{16,12}") +
        format2Frame("turned.png", "{{30,2},{12,6}}", "{0,0}", true, "{{0,0},{12,6}}", "{12,6}");
    dir.writeText("atlases/ui.plist", plist(frames, metadata(2, "page.png")));

    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlases/ui.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("atlases/ui.plist"));

    const ExpectedFrame expected[] = {
        {"plain.png", {2, 2, 10, 12}, false, {0, 0}, {10, 12}},
        {"trimmed.png", {14, 2, 8, 6}, false, {1, -2}, {16, 12}},
        {"turned.png", {30, 2, 12, 6}, true, {0, 0}, {12, 6}},
    };
    for (const ExpectedFrame& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = cache->getSpriteFrameByName(e.name);
        // Stops the test here when a name is missing, as the checks below go through the pointer.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRectInPixels(), e.rect);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffsetInPixels(), e.offset);
        EXPECT_EQ(frame->getOriginalSizeInPixels(), e.originalSize);
        ASSERT_NE(frame->getTexture(), nullptr);
        // Width and colour together show that the frame uses the page named in the metadata.
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
        EXPECT_EQ(frame->getTexture()->getPixel(0, 0), (RGBA8{10, 20, 30, 255}));
    }
    // Design units are pixels over the content scale.
    EXPECT_EQ(cache->getSpriteFrameByName("trimmed.png")->getOriginalSize(), (Size2{6.4f, 4.8f}));
    EXPECT_EQ(cache->getSpriteFrameByName("nope.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, EveryAtlasFormatGivesTheSameTrimmedFrame) {
    struct Case {
        const char* label;
        std::string atlas;
    };
    // Each case describes the same sprite, but format 0 uses separate numbers, format 2 brace text
    // and format 3 other key names. Without an offset it follows from the colour rectangle: its
    // centre is (5 + 4, 5 + 3) = (9, 8) from the top left, the centre of the 16 by 12 source is
    // (8, 6), and as y points up in offsets the result is (1, -2).
    const Case cases[] = {
        {"format 0", plist("<key>f</key><dict><key>x</key><real>14</real><key>y</key><real>2</real>"
                           "<key>width</key><real>8</real><key>height</key><real>6</real>"
                           "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
                           "<key>originalWidth</key><integer>16</integer><key>originalHeight</"
                           "key><integer>12</integer></dict>",
                           metadata(0, "page.png"))},
        {"format 2 without offset",
         plist(format2Frame("f", "{{14,2},{8,6}}", "", false, "{{5,5},{8,6}}", "{16,12}"),
               metadata(2, "page.png"))},
        // A format past what an int holds reads as the largest one, which is
        // no format of its own and goes the way of formats 1 and 2.
        {"format beyond the int range",
         plist(format2Frame("f", "{{14,2},{8,6}}", "{1,-2}", false, "{{5,5},{8,6}}", "{16,12}"),
               "<key>format</key><real>1e10</real><key>textureFileName</key><string>page.png</string>")},
        {"format 3",
         plist(
             "<key>f</key><dict><key>aliases</key><array/><key>spriteOffset</key><string>{1,-2}</string>"
             "<key>spriteSize</key><string>{8,6}</string><key>spriteSourceSize</key><string>{16,12}</string>"
             "<key>textureRect</key><string>{{14,2},{8,6}}</string><key>textureRotated</key><false/></dict>",
             metadata(3, "page.png"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one path and one frame name, so without clearing, the frame of the case
        // before could pass for the new one.
        cache->removeSpriteFrames();
        dir.writeText("atlases/format.plist", c.atlas);
        ASSERT_TRUE(cache->addSpriteFramesWithFile("atlases/format.plist"));
        SpriteFrame* frame = cache->getSpriteFrameByName("f");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRectInPixels(), (Rect{14, 2, 8, 6}));
        EXPECT_EQ(frame->getOffsetInPixels(), (Point2{1, -2}));
        EXPECT_EQ(frame->getOriginalSizeInPixels(), (Size2{16, 12}));
    }
}

TEST_F(SpriteFrameCacheTest, WithoutMetadataThePageIsTheAtlasNameWithPng) {
    // Coloured differently from the fixture's page.png, so the pixel check tells which of the two
    // was picked.
    dir.writeSolidImage("atlases/bare.png", 8, 8, {1, 2, 3, 255});
    dir.writeText("atlases/bare.plist",
                  plist(format2Frame("b", "{{0,0},{8,8}}", "{0,0}", false, "{{0,0},{8,8}}", "{8,8}"), ""));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlases/bare.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("b")->getTexture()->getPixel(0, 0), (RGBA8{1, 2, 3, 255}));
}

TEST_F(SpriteFrameCacheTest, RemovingAnAtlasForgetsOnlyItsFrames) {
    dir.writeText("atlases/a.plist",
                  plist(format2Frame("a", "{{0,0},{4,4}}", "{0,0}", false, "{{0,0},{4,4}}", "{4,4}"),
                        metadata(2, "page.png")));
    dir.writeText("atlases/b.plist",
                  plist(format2Frame("b", "{{4,0},{4,4}}", "{0,0}", false, "{{0,0},{4,4}}", "{4,4}"),
                        metadata(2, "page.png")));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlases/a.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlases/b.plist"));
    // Both atlases share one page: one texture.
    EXPECT_EQ(cache->getSpriteFrameByName("a")->getTexture(), cache->getSpriteFrameByName("b")->getTexture());

    // The frame of the other atlas uses the same texture and must outlive this removal; the mark
    // that a.plist is loaded has to go with its frames.
    cache->removeSpriteFramesFromFile("atlases/a.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("a"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("b"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("atlases/a.plist"));
}

TEST_F(SpriteFrameCacheTest, BrokenAtlasesFailWithOneWarningEach) {
    dir.writeText("atlases/garbage.plist", "this is not xml <<<");
    dir.writeText("atlases/nopage.plist",
                  plist(format2Frame("x", "{{0,0},{4,4}}", "{0,0}", false, "{{0,0},{4,4}}", "{4,4}"),
                        metadata(2, "missing-page.png")));
    // A page cut short is refused at once, though its pixels are decoded only when first drawn.
    dir.writeSolidImage("atlases/cut.png", 4, 4, {255, 0, 0, 255});
    // A PNG ends with a closing chunk and its checksum, so losing the last byte leaves the pixel
    // data whole. The file must be refused even so.
    std::filesystem::resize_file(dir.path("atlases/cut.png"),
                                 std::filesystem::file_size(dir.path("atlases/cut.png")) - 1);
    dir.writeText("atlases/cutpage.plist",
                  plist(format2Frame("y", "{{0,0},{4,4}}", "{0,0}", false, "{{0,0},{4,4}}", "{4,4}"),
                        metadata(2, "cut.png")));
    // In order: no file at all, text that is not XML, a sound atlas whose page does not exist, and
    // one whose page is cut short.
    const char* broken[] = {"atlases/absent.plist", "atlases/garbage.plist", "atlases/nopage.plist",
                            "atlases/cutpage.plist"};
    for (const char* name : broken) {
        SCOPED_TRACE(name);
        // The capture spans both loads below. The second attempt must fail again but stay silent,
        // so a file asked for over and over does not flood the output.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cache->addSpriteFramesWithFile(name));
        EXPECT_FALSE(cache->addSpriteFramesWithFile(name));
        std::string err = testing::internal::GetCapturedStderr();
        // One warning is one line, so counting line breaks counts warnings; the captured text is
        // shown if the count is off.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // The geometry of these two frames is well formed; they must still be absent, because an atlas
    // whose page fails leaves nothing behind.
    EXPECT_EQ(cache->getSpriteFrameByName("x"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("y"), nullptr);
}

}  // namespace
}  // namespace eng
