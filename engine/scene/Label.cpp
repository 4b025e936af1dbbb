/*
 * Turns a string into quads, by one of two routes: a quad for each bitmap-font glyph, or one quad
 * showing an image of the whole text rendered from a TrueType face. Factories and setters store
 * their values and then call relayout(), which empties the old result and picks the route by
 * m_kind. A bitmap label can still end on the image route when its font lacks a character, which
 * m_standIn records. Layout is done in pixels measured down from the top of the box; stored quads
 * are in points with y up. draw() tints and submits what the last layout left.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FileUtils.h"
#include "engine/core/Saturating.h"
#include "engine/render/FontFallback.h"
#include "engine/render/MissingResource.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextWrap.h"
#include "engine/render/TrueTypeText.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

// Pixels per point. Font metrics and images are in pixels while node sizes are in points, so at a
// factor of 2 a line of 40 pixels is 20 points high.
float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

// A character the font lacks advances by 0. A `previous` of 0 marks the start of a line, where
// there is nothing to kern against.
int advanceOf(const BitmapFont& font, char32_t previous, char32_t code) {
    const BitmapGlyph* glyph = font.getGlyph(code);
    if (glyph == nullptr) return 0;
    return glyph->xAdvance + (previous != 0 ? font.getKerning(previous, code) : 0);
}

int widthOf(const BitmapFont& font, const std::u32string& line) {
    int width = 0;
    char32_t previous = 0;
    for (char32_t code : line) {
        // Metrics are bounded at load, but a long enough line could still
        // pass the int range.
        width = saturatingAdd(width, advanceOf(font, previous, code));
        previous = code;
    }
    return width;
}

}  // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

// With the anchor in the middle, the label stays centred on its position when a new text changes
// its size.
bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// Fields are set directly rather than through the setters, so that the layout runs once, after the
// last of them is in place.
Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               float maxLineWidth) {
    Label* label = create();
    if (label == nullptr) return nullptr;
    label->m_kind = Kind::Bitmap;
    label->m_bmFontFile = fntFile;
    label->m_text = text;
    label->m_hAlignment = alignment;
    label->m_maxLineWidth = maxLineWidth;
    label->relayout();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   Size2 dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The empty file path is what makes layoutTrueType() go by the system font name.
    return createTrueType(text, fontName, {}, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size2 dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createTrueType(text, {}, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createTrueType(const std::string& text, const std::string& systemFontName,
                             const std::string& fontFile, float fontSize, Size2 dimensions,
                             TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    if (label == nullptr) return nullptr;
    label->m_kind = Kind::TrueType;
    label->m_systemFontName = systemFontName;
    label->m_fontFilePath = fontFile;
    label->m_text = text;
    label->m_fontSize = fontSize;
    label->m_dimensions = dimensions;
    label->m_hAlignment = hAlignment;
    label->m_vAlignment = vAlignment;
    label->relayout();
    return label;
}

// The early return matters for labels set each frame: a relayout may render and upload a whole new
// image.
void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    m_kind = Kind::Bitmap;
    m_bmFontFile = fntFile;
    // layoutBitmap() loads a font only when m_font is null, so without this the old font would
    // stay in use.
    m_font = nullptr;
    relayout();
}

void Label::setSystemFontName(const std::string& fontName) {
    m_kind = Kind::TrueType;
    m_systemFontName = fontName;
    // A non-empty file path wins over the system name in layoutTrueType(), so it has to go for the
    // new name to count.
    m_fontFilePath.clear();
    relayout();
}

// The system font name is kept, and is used again if an empty path is set here.
void Label::setTTFFontFile(const std::string& fontFile) {
    m_kind = Kind::TrueType;
    m_fontFilePath = fontFile;
    relayout();
}

void Label::setSystemFontSize(float fontSize) {
    m_fontSize = fontSize;
    // A bitmap font brings its own size. The new value is still stored, and counts once the label
    // is switched to a TrueType font.
    if (m_kind == Kind::TrueType) relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, m_vAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == m_hAlignment && vAlignment == m_vAlignment) return;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    relayout();
}

// A side of 0 means "as large as the text" to fitBox(); negative values are clamped to that.
void Label::setDimensions(float width, float height) {
    m_dimensions = {std::max(0.0f, width), std::max(0.0f, height)};
    relayout();
}

void Label::setMaxLineWidth(float width) {
    m_maxLineWidth = std::max(0.0f, width);
    relayout();
}

// In points. relayout() resets the height to 0, so this gives 0 after a layout that found no
// usable font.
float Label::getLineHeight() const { return m_lineHeightPixels / contentScale(); }

// The maximum line width wins over the box width. With a maximum of 100, a box 200 wide and a
// scale of 2, lines wrap at 200 pixels; with neither set the result is 0.
float Label::wrapWidthInPixels(float scale) const {
    float limit = m_maxLineWidth > 0.0f ? m_maxLineWidth : m_dimensions.width;
    return limit * scale;
}

// Settles the box and, as a side effect, the node's content size. Dimensions of {100, 0} around a
// text of 120 x 30 pixels at scale 2 give a box of 200 x 30 pixels and a content size of 100 x 15
// points. The text may be larger than a fixed side; it is not cut here.
Size2 Label::fitBox(Size2 textPixels, float scale) {
    const Size2 box{m_dimensions.width > 0.0f ? m_dimensions.width * scale : textPixels.width,
                    m_dimensions.height > 0.0f ? m_dimensions.height * scale : textPixels.height};
    setContentSize({box.width / scale, box.height / scale});
    return box;
}

// Results are emptied first, so a layout that gives up early leaves nothing of the former text to
// draw. m_textTexture is kept on purpose for adoptImage() to refill; the emptied m_textQuad keeps
// draw() from showing its old pixels.
void Label::relayout() {
    m_glyphs.clear();
    m_lineCount = 0;
    m_lineHeightPixels = 0.0f;
    m_standIn = false;
    m_textQuad = {};
    switch (m_kind) {
        case Kind::Bitmap:
            layoutBitmap();
            break;
        case Kind::TrueType:
            layoutTrueType();
            break;
        case Kind::None:
            setContentSize(m_dimensions);
            break;
    }
}

void Label::layoutBitmap() {
    // The font is kept between layouts. A failed load leaves null, so the next relayout() tries
    // again.
    if (m_font == nullptr) m_font = BitmapFont::getOrLoad(m_bmFontFile);
    if (m_font == nullptr) {
        setContentSize(m_dimensions);
        return;
    }
    const BitmapFont& font = *m_font;
    const float scale = contentScale();
    m_lineHeightPixels = static_cast<float>(font.getLineHeight());
    const std::u32string text = TextWrap::decodeUtf8(m_text);
    // Has to come after m_lineHeightPixels is set, because adoptImage() divides by it to count the
    // lines.
    if (layoutStandIn(font, text)) return;

    std::vector<std::u32string> lines;
    // An empty text has no lines at all, so the line count is 0 and a side without a fixed
    // dimension shrinks to 0.
    if (!m_text.empty()) {
        lines = TextWrap::lines(
            text, wrapWidthInPixels(scale),
            [&font](const std::u32string& line) { return widthOf(font, line); },
            TextWrap::LastSpace::Dropped);
    }
    m_lineCount = static_cast<int>(lines.size());

    std::vector<int> widths;
    int widest = 0;
    for (const std::u32string& line : lines) {
        widths.push_back(widthOf(font, line));
        widest = std::max(widest, widths.back());
    }
    const float textHeight = m_lineHeightPixels * static_cast<float>(lines.size());
    const Size2 box = fitBox({static_cast<float>(widest), textHeight}, scale);
    const float boxWidth = box.width;
    const float boxHeight = box.height;

    // The factor is the share of spare room put before the text: at 0.5, a text 40 high in a box
    // 100 high starts 30 below the top. If the text is higher than the box the offset turns
    // negative and it sticks out.
    const float top = (boxHeight - textHeight) * alignmentFactor(m_vAlignment);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        float pen = (boxWidth - static_cast<float>(widths[row])) * alignmentFactor(m_hAlignment);
        float lineTop = top + m_lineHeightPixels * static_cast<float>(row);
        char32_t previous = 0;
        for (char32_t code : lines[row]) {
            const BitmapGlyph* glyph = font.getGlyph(code);
            // Takes no room, in keeping with advanceOf().
            if (glyph == nullptr) continue;
            if (previous != 0) pen += static_cast<float>(font.getKerning(previous, code));
            previous = code;
            Texture* page = font.getPage(static_cast<std::size_t>(glyph->page));
            // A glyph without a picture, such as a space, gets no quad, but the pen still moves on
            // below.
            if (glyph->width > 0 && glyph->height > 0 && page != nullptr) {
                float x0 = pen + static_cast<float>(glyph->xOffset);
                float y0 = lineTop + static_cast<float>(glyph->yOffset);
                float x1 = x0 + static_cast<float>(glyph->width);
                float y1 = y0 + static_cast<float>(glyph->height);
                float pw = static_cast<float>(page->getPixelsWide());
                float ph = static_cast<float>(page->getPixelsHigh());
                float u0 = static_cast<float>(glyph->x) / pw;
                float u1 = static_cast<float>(glyph->x + glyph->width) / pw;
                float v0 = static_cast<float>(glyph->y) / ph;
                float v1 = static_cast<float>(glyph->y + glyph->height) / ph;
                Glyph g;
                // Flips y from down to up and goes to points. In a box 40 pixels high at scale 2,
                // a glyph from y0 = 4 to y1 = 24 gets its bottom at (40 - 24) / 2 = 8 and its top
                // at (40 - 4) / 2 = 18.
                g.local = QuadCorners::fromEdges(x0 / scale, (boxHeight - y1) / scale, x1 / scale,
                                                 (boxHeight - y0) / scale);
                // The two lower corners come first and take v1, the glyph's lower edge on the
                // page, as page rows run downwards.
                g.texCoords = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
                g.page = static_cast<std::size_t>(glyph->page);
                m_glyphs.push_back(g);
            }
            pen += static_cast<float>(glyph->xAdvance);
        }
    }
}

void Label::layoutTrueType() {
    std::string name = m_fontFilePath;
    if (name.empty()) {
        name = m_systemFontName;
        // "Arial" becomes "Arial.ttf", while "Arial.ttf" stays as it is. The size test comes first
        // because size() - 4 would wrap around for a shorter name.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ttf") != 0) name += ".ttf";
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    const float scale = contentScale();
    const int pixelSize = static_cast<int>(std::lround(m_fontSize * scale));
    // Besides catching an unusable face, this guarantees adoptImage() a line height above 0 to
    // divide by.
    if (path.empty() || trueTypeLineHeight(path, pixelSize) <= 0) {
        reportMissingResource("font", name);
        setContentSize(m_dimensions);
        return;
    }
    m_lineHeightPixels = static_cast<float>(trueTypeLineHeight(path, pixelSize));
    TrueTypeStyle style;
    // Every face in use has the ASCII range; only other text can need a
    // fallback, and resolving the faces costs a look on disk for each.
    const bool ascii = std::all_of(m_text.begin(), m_text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) style.fallbackPaths = FontFallback::facePaths();
    std::optional<Image> image =
        renderTrueTypeText(path, pixelSize, m_text, static_cast<int>(std::lround(wrapWidthInPixels(scale))),
                           m_hAlignment, style);
    if (!image) {
        setContentSize(m_dimensions);
        return;
    }
    adoptImage(std::move(*image), scale);
}

// Renders the whole text in a TrueType face when the bitmap font lacks some of it, so that one
// label does not mix two looks. False means that nothing was adopted and the caller goes on with
// bitmap glyphs, skipping the lacking ones.
bool Label::layoutStandIn(const BitmapFont& font, const std::u32string& text) {
    // Most text is all in the bitmap font; that look-up is cheap, the faces' are not.
    const auto lacking = [&font](char32_t code) { return code != U'\n' && font.getGlyph(code) == nullptr; };
    if (std::none_of(text.begin(), text.end(), lacking)) return false;
    const std::string standIn = FontFallback::bitmapStandInPath();
    if (standIn.empty()) return false;
    const int pixelSize = font.getFaceSize() > 0 ? font.getFaceSize() : font.getLineHeight();
    TrueTypeStyle style;
    style.fallbackPaths = FontFallback::facePaths();
    const auto drawable = [&](char32_t code) {
        if (trueTypeHasGlyph(standIn, pixelSize, code)) return true;
        return std::any_of(style.fallbackPaths.begin(), style.fallbackPaths.end(),
                           [&](const std::string& path) { return trueTypeHasGlyph(path, pixelSize, code); });
    };
    // Changing the face is worth it only if it gains a character: when no face can draw the
    // lacking ones either, the bitmap font stays.
    const bool needed =
        std::any_of(text.begin(), text.end(), [&](char32_t code) { return lacking(code) && drawable(code); });
    if (!needed) return false;
    style.outline = font.getOutline();
    style.outlineColor = FontFallback::getRimColor();
    const float scale = contentScale();
    std::optional<Image> image =
        renderTrueTypeText(standIn, pixelSize, m_text,
                           static_cast<int>(std::lround(wrapWidthInPixels(scale))), m_hAlignment, style);
    if (!image) return false;
    // m_kind stays Bitmap, so this flag is what sends draw() to the image. relayout() clears it,
    // and the next text can return to the bitmap font.
    m_standIn = true;
    adoptImage(std::move(*image), scale);
    return true;
}

void Label::adoptImage(Image image, float scale) {
    // An image 61 pixels high with lines of 20 gives 3.05, so 3 lines. An image counts as at least
    // one line.
    m_lineCount =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(image.height) / m_lineHeightPixels)));
    const float imageWidth = static_cast<float>(image.width);
    const float imageHeight = static_cast<float>(image.height);
    // An existing texture is refilled rather than replaced. Only the pixels are moved out of
    // `image`; its width and height were read before.
    if (m_textTexture == nullptr) {
        m_textTexture = Texture::createWithPixels(image.width, image.height, std::move(image.pixels));
    } else if (!m_textTexture->updatePixels(image.width, image.height, std::move(image.pixels))) {
        // The pixels are gone into the refused update: nothing is left to draw.
        m_textTexture = nullptr;
    }
    const Size2 box = fitBox({imageWidth, imageHeight}, scale);
    const float boxWidth = box.width;
    const float boxHeight = box.height;
    float x0 = (boxWidth - imageWidth) * alignmentFactor(m_hAlignment);
    float y0 = (boxHeight - imageHeight) * alignmentFactor(m_vAlignment);
    m_textQuad = QuadCorners::fromEdges(x0 / scale, (boxHeight - y0 - imageHeight) / scale,
                                        (x0 + imageWidth) / scale, (boxHeight - y0) / scale);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    RGB8 rgb = getDisplayedColor();
    auto mul = [](std::uint8_t a, std::uint8_t b) {
        // Adding 127 rounds to nearest: 100 * 2 gives 327 / 255 = 1 where plain division would
        // give 0, and 255 * 255 still gives 255.
        return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
    };
    RGBA8 color{mul(rgb.r, m_textColor.r), mul(rgb.g, m_textColor.g), mul(rgb.b, m_textColor.b),
                mul(getDisplayedOpacity(), m_textColor.a)};
    const Rect visible = renderer.getVisibleRect();
    // Shared by the labels to reuse its storage, so it must be cleared before each fill.
    static QuadBuffer buffer;
    // The width test matters after a failed layout: the texture may still hold an earlier text,
    // but the quad is empty.
    if ((m_kind == Kind::TrueType || m_standIn) && m_textTexture != nullptr &&
        m_textQuad.tr.x > m_textQuad.bl.x) {
        buffer.clear();
        buffer.addQuad(m_textQuad, QuadCorners::fromEdges(0.0f, 1.0f, 1.0f, 0.0f), color, transform, visible);
        buffer.draw(renderer, m_textTexture.get());
        return;
    }
    if (m_kind != Kind::Bitmap || m_font == nullptr || m_glyphs.empty()) return;
    // A draw takes one texture, so glyphs are batched by font page rather than in text order.
    for (std::size_t page = 0; page < m_font->getPageCount(); ++page) {
        buffer.clear();
        for (const Glyph& glyph : m_glyphs) {
            if (glyph.page == page) buffer.addQuad(glyph.local, glyph.texCoords, color, transform, visible);
        }
        buffer.draw(renderer, m_font->getPage(page));
    }
}

}  // namespace eng
