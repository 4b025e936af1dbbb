#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Png.h"
#include "engine/render/QuadBuffer.h"
#include "engine/render/TextAlignment.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

/// Text, either from a bitmap font (AngelCode ".fnt") or drawn through a
/// TrueType font: a system font name "X" is the resource "X.ttf".
///
/// The content size follows the text at once (so layout code can read it right
/// after `setString`): the widest line's advances by the number of lines times
/// the line height, in design units (font pixels divided by the content scale
/// factor). TrueType text is rasterised at the font size times the content
/// scale factor, so it stays crisp. Dimensions, when set, fix the content size
/// and the text is aligned (and, with a width, word-wrapped) within them.
///
/// Characters the font lacks are drawn from the faces of `FontFallback`: a
/// TrueType label renders them in the first fallback face that has them; a
/// bitmap-font label whose text has any is drawn whole through the bitmap
/// fonts' TrueType stand-in at the bitmap font's size, line height and rim.
///
/// The node colour and opacity tint the text, multiplied by the text colour.
/// A missing font leaves the label blank (no size) with one warning; the text
/// is kept.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::Left,
                                   float maxLineWidth = 0.0f);
    /// `fontSize` in design units.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       Size2 dimensions = {},
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    /// `fontFile` is a resource name or path of a ".ttf".
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size2 dimensions = {}, TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return m_text; }

    void setBMFontFilePath(const std::string& fntFile);
    [[nodiscard]] const std::string& getBMFontFilePath() const { return m_bmFontFile; }
    /// Switches to TrueType drawing with this system font / font file.
    void setSystemFontName(const std::string& fontName);
    [[nodiscard]] const std::string& getSystemFontName() const { return m_systemFontName; }
    void setTTFFontFile(const std::string& fontFile);
    void setSystemFontSize(float fontSize);
    [[nodiscard]] float getSystemFontSize() const { return m_fontSize; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, m_vAlignment); }
    void setVerticalAlignment(TextVAlignment alignment) { setAlignment(m_hAlignment, alignment); }
    [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    [[nodiscard]] TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    /// 0 on an axis: that side follows the text.
    void setDimensions(float width, float height);
    [[nodiscard]] Size2 getDimensions() const { return m_dimensions; }
    /// Word-wraps lines wider than this (design units); 0 for no limit.
    void setMaxLineWidth(float width);
    [[nodiscard]] float getMaxLineWidth() const { return m_maxLineWidth; }

    void setTextColor(RGBA8 color) { m_textColor = color; }
    [[nodiscard]] RGBA8 getTextColor() const { return m_textColor; }

    [[nodiscard]] int getStringNumLines() const { return m_lineCount; }
    /// Design units.
    [[nodiscard]] float getLineHeight() const;

    [[nodiscard]] std::optional<std::string> stateText() const override { return m_text; }
    void draw(Renderer& renderer, const AffineTransform& transform) override;

    bool init();

    Label() = default;
    ~Label() override = default;

private:
    enum class Kind { None, Bitmap, TrueType };
    struct Glyph {
        QuadCorners local;
        QuadCorners texCoords;
        std::size_t page;
    };

    static Label* createTrueType(const std::string& text, const std::string& systemFontName,
                                 const std::string& fontFile, float fontSize, Size2 dimensions,
                                 TextHAlignment hAlignment, TextVAlignment vAlignment);
    void relayout();
    void layoutBitmap();
    void layoutTrueType();
    /// Draws the text through the TrueType stand-in when the bitmap font lacks
    /// some of it and a fallback face has it; false when the bitmap font will do.
    bool layoutStandIn(const BitmapFont& font, const std::u32string& text);
    /// Takes a rendered text image as the label's texture and box.
    void adoptImage(Image image, float scale);
    [[nodiscard]] float wrapWidthInPixels(float scale) const;
    /// Sets the content size from the dimensions, or the text where a side has
    /// none, and gives that box in pixels.
    Size2 fitBox(Size2 textPixels, float scale);

    Kind m_kind = Kind::None;
    std::string m_text;
    std::string m_bmFontFile;
    std::string m_systemFontName;
    std::string m_fontFilePath;
    float m_fontSize = 12.0f;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    Size2 m_dimensions;
    float m_maxLineWidth = 0.0f;
    RGBA8 m_textColor{255, 255, 255, 255};
    int m_lineCount = 0;
    float m_lineHeightPixels = 0.0f;
    bool m_standIn = false;

    RefPtr<BitmapFont> m_font;
    std::vector<Glyph> m_glyphs;
    RefPtr<Texture> m_textTexture;
    QuadCorners m_textQuad{};
};

}  // namespace eng
