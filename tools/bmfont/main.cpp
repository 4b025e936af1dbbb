// bmfont: renders a TrueType face into an AngelCode BMFont (text .fnt + one page PNG).
//   bmfont --font face.ttf --size PX [--outline PX] --fnt out.fnt --png out.png
// Glyphs are white; with --outline they sit on a dark rim of that width.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/common/CommandLine.h"
#include "tools/common/Image.h"
#include "tools/common/RectPacker.h"

namespace {

// Printable ASCII, then the printable Latin-1 letters and signs nicknames may use.
std::vector<unsigned> characterSet() {
    // Yields 95 ASCII codes and 94 Latin-1 codes in ascending order, 189 in all. The glyphs are
    // packed and listed in that same order.
    std::vector<unsigned> set;
    for (unsigned c = 32; c <= 126; ++c) {
        set.push_back(c);
    }
    for (unsigned c = 0xA1; c <= 0xFF; ++c) {
        if (c != 0xAD) {  // the soft hyphen never shows
            set.push_back(c);
        }
    }
    return set;
}

// An 8-bit alpha bitmap with its place relative to the pen and the baseline. Row 0 is the top row,
// and rows are stored without padding.
struct Coverage {
    int left = 0;  // pixels right of the pen
    int top = 0;   // pixels above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;

    // Outside the bitmap the coverage is zero, so the compositing loop in main can sample a fill
    // that is smaller than its rim without checking bounds itself.
    std::uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return alpha[static_cast<std::size_t>(y) * width + x];
    }
};

// Consumes the glyph on success: the conversion destroys the original and puts a bitmap glyph in
// its place, which is freed at the end. The caller's handle must not be used afterwards; what
// remains is the copy of the pixels in out.
bool render(FT_Glyph glyph, Coverage& out) {
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        return false;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bitmapGlyph->bitmap;
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // A negative pitch means the buffer holds its rows bottom to top, so row y is counted from
        // the far end: with 10 rows, y = 0 reads stored row 9. Stepping by pitch and copying width
        // bytes leaves out any row padding.
        const unsigned char* row =
            bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                          : bm.buffer + static_cast<std::ptrdiff_t>(out.height - 1 - y) * -bm.pitch;
        std::copy(row, row + out.width, out.alpha.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    FT_Done_Glyph(glyph);
    return true;
}

// One output character: its metrics in whole pixels, its finished picture and, once packing is
// done, the picture's place on the page. index is the face's own glyph number, kept for the
// kerning lookup.
struct Glyph {
    unsigned id = 0;
    FT_UInt index = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    tools::Image image;
    tools::PackRect at;
};

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine cl = tools::CommandLine::parse(argc, argv);
    const std::string fontPath = cl.get("--font");
    const std::string fntPath = cl.get("--fnt");
    const std::string pngPath = cl.get("--png");
    const int size = static_cast<int>(cl.number("--size", 0));
    const double outline = cl.number("--outline", 0);
    if (fontPath.empty() || fntPath.empty() || pngPath.empty() || size <= 0 || outline < 0) {
        std::fprintf(stderr,
                     "usage: bmfont --font face.ttf --size PX [--outline PX] --fnt out.fnt --png out.png\n");
        return 2;
    }
    constexpr std::uint8_t kRim[3] = {22, 22, 28};
    // Layout needs whole pixels, so a fractional outline is rounded up: 1.5 reserves 2 pixels. The
    // stroker below still gets the exact width.
    const int rim = static_cast<int>(std::ceil(outline));

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "bmfont: cannot open %s\n", fontPath.c_str());
        return 1;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    FT_Stroker stroker = nullptr;
    if (outline > 0) {
        FT_Stroker_New(library, &stroker);
        // The radius is in 1/64 pixel units, so an outline of 1.5 becomes 96.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(outline * 64)), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // FreeType metrics are also in 1/64 pixels; adding 32 before the shift rounds to the nearest
    // pixel, so 1180 gives 18. The line height grows by a rim above and one below, the base by the
    // upper one alone.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    const int lineHeight = static_cast<int>((face->size->metrics.height + 32) >> 6) + 2 * rim;
    const int base = ascender + rim;

    std::vector<Glyph> glyphs;
    for (unsigned code : characterSet()) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 && code != 32) {
            continue;  // the face lacks it; the label shows nothing rather than a box
        }
        // Light hinting keeps the rounded shapes; labels are scaled anyway.
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) {
            continue;
        }
        Glyph g;
        g.id = code;
        g.index = index;
        // The advance grows by one rim width: 640 units with a rim of 2 give 10 + 2 = 12 pixels.
        g.xadvance = static_cast<int>((face->glyph->advance.x + 32) >> 6) + rim;
        FT_Glyph fillGlyph = nullptr;
        // Takes a copy out of the face's glyph slot, which the next FT_Load_Glyph overwrites.
        if (FT_Get_Glyph(face->glyph, &fillGlyph) != 0) {
            continue;
        }
        FT_Glyph rimGlyph = nullptr;
        if (stroker) {
            // Stroking replaces the glyph it is given, so it works on a copy and the fill
            // survives. The false argument picks the outside border, which renders as a solid,
            // enlarged shape that also lies beneath the fill.
            FT_Glyph_Copy(fillGlyph, &rimGlyph);
            FT_Glyph_StrokeBorder(&rimGlyph, stroker, false, true);
        }
        Coverage fill, border;
        if (!render(fillGlyph, fill) || (rimGlyph && !render(rimGlyph, border))) {
            std::fprintf(stderr, "bmfont: cannot render character %u\n", code);
            return 1;
        }
        // The larger of the two shapes sets the picture's size and offsets; without an outline
        // that is the fill itself.
        const Coverage& outer = rimGlyph ? border : fill;
        g.xoffset = outer.left;
        // The rim raises the line's base by its width, and the rim glyph's top by the same.
        g.yoffset = base - outer.top;
        g.image = tools::Image(outer.width, outer.height);
        // Shifts between the two bitmaps' corners. If the fill starts at 1 and the rim at -1, dx
        // is 2, so picture column 2 reads fill column 0.
        const int dx = fill.left - outer.left;
        const int dy = outer.top - fill.top;
        for (int y = 0; y < outer.height; ++y) {
            for (int x = 0; x < outer.width; ++x) {
                const double fa = fill.at(x - dx, y - dy) / 255.0;
                const double oa = rimGlyph ? border.at(x, y) / 255.0 : 0.0;
                // White fill over the dark rim ("over" compositing, straight alpha).
                const double a = fa + oa * (1 - fa);
                std::uint8_t* p = g.image.pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    // Dividing by a turns the weighted sum back into straight colour. With fa =
                    // 0.2 and oa = 1, a is 1 and red is 51 + 17.6, stored as 69. Where a is zero
                    // there is nothing to divide by, and the pixel stays white.
                    double v = a > 0 ? (255.0 * fa + kRim[c] * oa * (1 - fa)) / a : 255.0;
                    p[c] = static_cast<std::uint8_t>(std::lround(v));
                }
                p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
            }
        }
        glyphs.push_back(std::move(g));
    }

    constexpr int kPad = 1;  // a clear texel around every glyph for filtering
    std::vector<tools::PackRect> boxes;
    for (const Glyph& g : glyphs) {
        // A glyph without pixels, such as a space, still asks for a 2x2 box, so placements and
        // glyphs keep matching indices.
        boxes.push_back({0, 0, g.image.width + 2 * kPad, g.image.height + 2 * kPad});
    }
    auto packed = tools::packIntoPage(boxes, 4096);
    if (!packed) {
        std::fprintf(stderr, "bmfont: the glyphs do not fit one page\n");
        return 1;
    }
    tools::Image page(packed->pageWidth, packed->pageHeight);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        Glyph& g = glyphs[i];
        g.at = packed->placements[i];
        // From here on, at is the corner of the picture itself, inside the clear border.
        g.at.x += kPad;
        g.at.y += kPad;
        if (g.image.width > 0) {
            tools::blitExtruded(page, g.image, g.at.x, g.at.y, 0);
        }
    }
    // Must follow the last blit: it fills the clear texels near the glyphs with neighbouring
    // colour and leaves their alpha at zero.
    tools::bleedTransparentColour(page);

    std::ostringstream fnt;
    const std::string pageFile = std::filesystem::path(pngPath).filename().string();
    fnt << "info face=\"" << face->family_name << " " << face->style_name << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << 2 * kPad << "," << 2 * kPad << " outline=" << rim << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << page.width
        << " scaleH=" << page.height << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageFile << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        // An empty glyph gets position 0,0 but keeps its entry, since its xadvance is what moves
        // the pen across a space.
        fnt << "char id=" << g.id << " x=" << (g.image.width ? g.at.x : 0)
            << " y=" << (g.image.width ? g.at.y : 0) << " width=" << g.image.width
            << " height=" << g.image.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    // The lines are collected first because their count has to be written ahead of them.
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face)) {
        // Kerning depends on order, so both (a, b) and (b, a) are asked for. Amounts that round to
        // zero are left out: 20 units give 0, while -40 units give -1.
        for (const Glyph& a : glyphs) {
            for (const Glyph& b : glyphs) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, a.index, b.index, FT_KERNING_DEFAULT, &delta) == 0 && delta.x != 0) {
                    long amount = (delta.x + 32) >> 6;
                    if (amount != 0) {
                        kernings.push_back("kerning first=" + std::to_string(a.id) + " second=" +
                                           std::to_string(b.id) + " amount=" + std::to_string(amount));
                    }
                }
            }
        }
    }
    fnt << "kernings count=" << kernings.size() << "\n";
    for (const std::string& k : kernings) {
        fnt << k << "\n";
    }

    // The names and the kerning have been read by now, so the face can go. The library is released
    // last because the stroker and the face were created from it.
    if (stroker) {
        FT_Stroker_Done(stroker);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::string error;
    if (!tools::writePng(pngPath, page, error)) {
        std::fprintf(stderr, "bmfont: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(fntPath, std::ios::binary);
    out << fnt.str();
    if (!out) {
        std::fprintf(stderr, "bmfont: cannot write %s\n", fntPath.c_str());
        return 1;
    }
    return 0;
}
