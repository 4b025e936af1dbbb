#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace eng {

/// One character of a bitmap font, in pixels of its page image: the glyph's
/// rectangle on the page, where it sits relative to the pen (x right, y down
/// from the line's top) and how far the pen then moves.
struct BitmapGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

/// An AngelCode BMFont in its text form (".fnt") with its page images, which
/// are looked up next to the font file.
class BitmapFont : public Ref {
public:
    /// Metrics are held to these at load (pixels), so that a damaged or
    /// hand-edited font cannot overflow a line's width or ask for a vast
    /// quad: advances, offsets and kerning within +-kMaxMetric, the line
    /// height and base within [0, kMaxMetric], glyph rectangles within their
    /// page, and pages no larger than kMaxPageSize on a side.
    static constexpr int kMaxMetric = 1024;
    static constexpr int kMaxPageSize = 8192;

    /// Loaded once per resolved file and kept for the process; null (with one
    /// warning) when the font or one of its pages is missing or unreadable.
    static BitmapFont* getOrLoad(const std::string& fntFile);
    /// Forgets the fonts `getOrLoad` keeps, so the next load reads the file
    /// again (for tools that rewrite fonts); labels keep the font they hold.
    static void removeLoadedFonts();
    /// Parses `text`; page files are resolved against `directory` (may be "").
    static BitmapFont* createWithText(std::string_view text, const std::string& directory);

    [[nodiscard]] int getLineHeight() const { return m_lineHeight; }
    [[nodiscard]] int getBase() const { return m_base; }
    /// The size (pixels) and rim width the font was rendered with ("info"
    /// size and outline); 0 when the file does not say.
    [[nodiscard]] int getFaceSize() const { return m_faceSize; }
    [[nodiscard]] int getOutline() const { return m_outline; }
    /// Null for characters the font lacks.
    [[nodiscard]] const BitmapGlyph* getGlyph(char32_t code) const;
    [[nodiscard]] int getKerning(char32_t first, char32_t second) const;
    [[nodiscard]] std::size_t getPageCount() const { return m_pages.size(); }
    [[nodiscard]] Texture* getPage(std::size_t index) const;
    [[nodiscard]] std::size_t getGlyphCount() const { return m_glyphs.size(); }
    /// True when loading had to hold a value to the bounds above.
    [[nodiscard]] bool wasClamped() const { return m_clamped; }

    bool init(std::string_view text, const std::string& directory);

    BitmapFont() = default;
    ~BitmapFont() override = default;

private:
    /// `value` held to [low, high]; notes when that changed it.
    int clamp(int value, int low, int high);

    int m_lineHeight = 0;
    int m_base = 0;
    int m_faceSize = 0;
    int m_outline = 0;
    bool m_clamped = false;
    std::unordered_map<char32_t, BitmapGlyph> m_glyphs;
    std::unordered_map<std::uint64_t, int> m_kernings;
    std::vector<RefPtr<Texture>> m_pages;
};

}  // namespace eng
