/*
 * Checks how a text label measures, lays out and draws its text, from a bitmap font and from
 * TrueType faces. The fixture writes a tiny font with known metrics into a resource directory, and
 * a recording renderer keeps the draw calls so that vertices, colours and textures can be read
 * back. A label reports sizes in design units, half the bitmap font's pixels here, while recorded
 * vertices are in frame pixels with y down. A derived fixture adds real faces and global fallback
 * settings, which it undoes after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/FontFallback.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Label.h"

namespace eng {
namespace {

// 'A' advances 12, 'B' 9, ' ' 5; "AB" kerns by -2; lines are 20 pixels.
constexpr const char* kFont =
    R"(info face="Test" size=16 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1
common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1 packed=0
page id=0 file="test_font.png"
chars count=3
char id=65   x=0     y=0     width=10    height=12    xoffset=1     yoffset=2     xadvance=12    page=0  chnl=15
char id=66   x=10    y=0     width=8     height=12    xoffset=0     yoffset=2     xadvance=9     page=0  chnl=15
char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0     xadvance=5     page=0  chnl=15
kernings count=1
kerning first=65  second=66  amount=-2
)";

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.writeSolidImage("test_font.png", 32, 32, {255, 255, 255, 255});
        dir.writeText("test_font.fnt", kFont);
    }
    // The result refers to the renderer's own list, so the next draw() changes what an earlier
    // reference sees; copy out what must outlast it. Tests that draw repeatedly expect one call
    // each time, so they rely on beginFrame() starting an empty list.
    const std::vector<RecordingRenderer::DrawCall>& draw(Node* node) {
        renderer.beginFrame({0, 0, 0, 255});
        node->visit(renderer, test::designToFrame(100.0f));
        return renderer.getCalls();
    }

    test::ResourceDir dir{2.0f};
    RecordingRenderer renderer{{200.0f, 100.0f}};
};

TEST_F(LabelTest, ContentSizeComesFromAdvancesKerningAndLineHeight) {
    struct Case {
        const char* text;
        Size2 size;  // design units: pixels / 2
        int lines;
    };
    const Case cases[] = {
        {"A", {6.0f, 10.0f}, 1},    {"AB", {9.5f, 10.0f}, 1},  // 12 - 2 + 9
        {"BA", {10.5f, 10.0f}, 1},                             // no kerning this way round
        {"A A", {14.5f, 10.0f}, 1}, {"AB\nA", {9.5f, 20.0f}, 2},
        {"AZ", {6.0f, 10.0f}, 1},  // the font has no Z
        {"", {0.0f, 0.0f}, 0},
    };
    Label* label = Label::createWithBMFont("test_font.fnt", "");
    ASSERT_NE(label, nullptr);
    // One label serves all the rows, so each setString() has to replace the former layout. "AB\nA"
    // is as wide as its widest line, 19 / 2 = 9.5, and two 20 px lines high, 40 / 2 = 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setString(c.text);
        EXPECT_EQ(label->getContentSize(), c.size);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_EQ(label->stateText(), std::optional<std::string>(c.text));
    }
    EXPECT_FLOAT_EQ(label->getLineHeight(), 10.0f);
}

TEST_F(LabelTest, AlignmentPlacesShorterLinesWithinTheWidest) {
    struct Case {
        TextHAlignment alignment;
        float secondLineLeft;  // design units
    };
    // Box 19 px; the second line "A" is 12 px; its glyph sits 1 px after the pen.
    const Case cases[] = {
        {TextHAlignment::Left, 0.5f}, {TextHAlignment::Center, 2.25f}, {TextHAlignment::Right, 4.0f}};
    // The slack is 19 - 12 = 7 px, of which left takes 0, centre 3.5 and right 7. Adding the 1 px
    // glyph offset and halving gives 0.5, 2.25 and 4.
    for (const Case& c : cases) {
        Label* label = Label::createWithBMFont("test_font.fnt", "AB\nA", c.alignment);
        label->setAnchorPoint({0, 0});
        const auto& calls = draw(label);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].indices.size() / 6, 3u);
        // A glyph has four vertices, bottom left first, and the newline makes none, so the third
        // glyph starts at index 8. Its bottom is 40 - 34 = 6 px up, or 3 design units, which the
        // flip turns into 100 - 3 = 97.
        const Vertex& bottomLeft = calls[0].vertices[8];
        EXPECT_FLOAT_EQ(bottomLeft.position.x, c.secondLineLeft);
        // Second line: glyph rows 22..34 px of a 40 px box, i.e. design y 3..9.
        EXPECT_FLOAT_EQ(bottomLeft.position.y, 97.0f);
    }
}

TEST_F(LabelTest, MaxLineWidthWrapsAtSpaces) {
    // The limit of 15 design units is 30 px. "A A" needs 12 + 5 + 12 = 29 px and fits, but a
    // further space and "A" would make 46, so the last "A" wraps. The width is 29 / 2 = 14.5: the
    // space at the break is not counted.
    Label* label = Label::createWithBMFont("test_font.fnt", "A A A", TextHAlignment::Left, 15.0f);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize(), (Size2{14.5f, 20.0f}));
}

TEST_F(LabelTest, ColourAndOpacityTintTheGlyphs) {
    Label* label = Label::createWithBMFont("test_font.fnt", "AB");
    label->setColor({0, 255, 0});
    label->setOpacity(102);
    const auto& calls = draw(label);
    ASSERT_EQ(calls.size(), 1u);
    // The colour is not multiplied by the opacity: green stays 255 beside an alpha of 102.
    EXPECT_EQ(calls[0].vertices[0].color, (RGBA8{0, 255, 0, 102}));
}

TEST_F(LabelTest, MissingFontLeavesTheLabelBlankWithOneWarning) {
    testing::internal::CaptureStderr();
    Label* a = Label::createWithBMFont("label-test-missing.fnt", "Score: 0");
    Label* b = Label::createWithSystemFont("x", "Label-Test-Missing-Font", 14);
    // Asking for the same missing name again must add no warning: three labels, but two lines on
    // stderr.
    Label::createWithSystemFont("y", "Label-Test-Missing-Font", 14);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getContentSize(), Size2{});
    EXPECT_EQ(a->getString(), "Score: 0");
    EXPECT_TRUE(draw(a).empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("Label-Test-Missing-Font.ttf"), std::string::npos) << err;
}

/// The test font with the game's rounded face as its TrueType stand-in and
/// the game's fallback faces, all taken from the built resources.
class LabelFallbackTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        const std::string built = ARENA_RESOURCE_DIR;
        // A skip leaves SetUp() before the faces are set, but TearDown() still runs and merely
        // resets what was not changed.
        if (!std::filesystem::exists(built + "/Arial-Rounded.ttf"))
            GTEST_SKIP() << "no built fonts in " << built;
        for (const char* face : {"Arial-Rounded.ttf", "Fallback-Sans.ttf", "Fallback-CJK.ttf"}) {
            std::filesystem::copy_file(built + "/" + face, dir.path(std::string("Test-") + face));
        }
        FontFallback::setFaces({"Test-Fallback-Sans.ttf", "Test-Fallback-CJK.ttf"});
        FontFallback::setBitmapStandIn("Test-Arial-Rounded.ttf");
    }
    void TearDown() override {
        // These settings are static and would carry over into later tests in the same process.
        FontFallback::setFaces({});
        FontFallback::setBitmapStandIn("");
        LabelTest::TearDown();
    }

    /// The texture a label's single draw call samples: the font page, or a text image.
    Texture* textureOf(Label* label) {
        const auto& calls = draw(label);
        return calls.size() == 1 ? calls[0].texture.get() : nullptr;
    }
};

TEST_F(LabelFallbackTest, ABitmapLabelTurnsToTheStandInOnlyForCharactersItsFontLacks) {
    Label* reference = Label::createWithBMFont("test_font.fnt", "A");
    Texture* page = textureOf(reference);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* text;
        bool standIn;
    };
    // Ж is in the rounded face, 你 only in a fallback, the snake in no face at all.
    for (const Case& c : {Case{"AB", false}, Case{"A B\nBA", false}, Case{"AЖ", true}, Case{"A你", true},
                          Case{"A\U0001F40D", false}}) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithBMFont("test_font.fnt", c.text);
        Texture* drawn = textureOf(label);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn != page, c.standIn);
        EXPECT_GT(label->getContentSize().width, 0.0f);
        // The bitmap font's line height still sizes the label for its callers.
        EXPECT_FLOAT_EQ(label->getLineHeight(), 10.0f);
        EXPECT_EQ(label->stateText(), std::optional<std::string>(c.text));
    }
}

TEST_F(LabelFallbackTest, WithoutAStandInTheBitmapFontDrawsWhatItHas) {
    // Undoes what SetUp() set, leaving Ж without a glyph: one quad for the "A", 12 / 2 = 6 wide.
    FontFallback::setBitmapStandIn("");
    Label* label = Label::createWithBMFont("test_font.fnt", "AЖ");
    const auto& calls = draw(label);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].indices.size() / 6, 1u);
    EXPECT_EQ(label->getContentSize(), (Size2{6.0f, 10.0f}));
}

TEST_F(LabelFallbackTest, ASystemFontLabelDrawsMissingCharactersFromTheFallbacks) {
    Label* label = Label::createWithSystemFont("你好", "Test-Arial-Rounded", 14);
    const Size2 withFallbacks = label->getContentSize();
    FontFallback::setFaces({});
    // Emptying the text first makes the next call a real change, so the label is laid out again
    // without the fallback faces even if setting an equal text does nothing.
    label->setString("");
    label->setString("你好");
    const Size2 alone = label->getContentSize();
    EXPECT_GT(withFallbacks.width, 0.0f);
    EXPECT_NE(withFallbacks.width, alone.width);
}

TEST_F(LabelTest, SystemFontIsRasterisedAtTheContentScale) {
    const std::filesystem::path font = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no TrueType font installed";
    std::filesystem::copy_file(font, dir.path("Test-Rounded.ttf"));

    Size2 sizes[2];
    int pixelsHigh[2] = {0, 0};
    const float scales[2] = {1.0f, 2.5f};
    for (int i = 0; i < 2; ++i) {
        // Set before the label is created, so that its text is rasterised for this scale instead
        // of the fixture's 2.
        Director::getInstance()->setContentScaleFactor(scales[i]);
        Label* label = Label::createWithSystemFont("Hello", "Test-Rounded", 14);
        sizes[i] = label->getContentSize();
        const auto& calls = draw(label);
        ASSERT_EQ(calls.size(), 1u);
        pixelsHigh[i] = calls[0].texture->getPixelsHigh();
    }
    EXPECT_GT(sizes[0].width, 10.0f);
    // The same size in design units, two and a half times the pixels.
    EXPECT_NEAR(sizes[1].width, sizes[0].width, sizes[0].width * 0.1f);
    EXPECT_NEAR(sizes[1].height, sizes[0].height, sizes[0].height * 0.1f);
    EXPECT_NEAR(static_cast<float>(pixelsHigh[1]), 2.5f * static_cast<float>(pixelsHigh[0]), 3.0f);
}

}  // namespace
}  // namespace eng
