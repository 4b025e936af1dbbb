/*
 * Renders text to RGBA images through SDL_ttf. The plain overload hands the whole text to the
 * library. The styled one collects the faces and goes on to renderComposite only if a rim is asked
 * for or a fallback supplies a character the primary lacks; there the text is wrapped, split into
 * runs of one face and script, drawn run by run and pasted together. Fonts come from one shared
 * cache, so settings made on a font (wrap alignment, direction, script) reach its next user and
 * have to be set or put back around each use.
 */
#include "engine/render/TrueTypeText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "engine/render/TextWrap.h"

namespace eng {

namespace {

/// Open fonts by (path, size, outline); closed, and the library shut, at exit.
class FontCache {
public:
    ~FontCache() {
        // Fonts have to be closed before TTF_Quit shuts down the library they belong to.
        for (auto& entry : m_fonts) {
            if (entry.second != nullptr) TTF_CloseFont(entry.second);
        }
        if (m_initialised) TTF_Quit();
    }

    // The outline is part of the key because it is a setting of the font itself: the plain and the
    // rimmed face must be two open fonts. A failed open is stored as null and not tried again,
    // whereas a failed TTF_Init is retried on the next call.
    TTF_Font* get(const std::string& path, int size, int outline = 0) {
        if (!m_initialised) {
            if (TTF_Init() != 0) return nullptr;
            m_initialised = true;
        }
        auto key = std::make_tuple(path, size, outline);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (font != nullptr && outline > 0) TTF_SetFontOutline(font, outline);
        m_fonts.emplace(key, font);
        return font;
    }

private:
    bool m_initialised = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

int wrappedAlign(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextHAlignment::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

/// The surface's pixels as an RGBA image; frees the surface.
std::optional<Image> takeImage(SDL_Surface* rendered) {
    if (rendered == nullptr) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) return std::nullopt;
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    // Copied row by row because the surface's pitch may exceed width * 4, while the image has no
    // padding.
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(row) * rowBytes,
                    source + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->pitch), rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

/// Straight-alpha "over": `top` drawn onto `base` with its top-left at (x, y);
/// whatever falls outside `base` is dropped.
void drawOver(Image& base, const Image& top, int x, int y) {
    for (int row = 0; row < top.height; ++row) {
        const int by = y + row;
        if (by < 0 || by >= base.height) continue;
        for (int col = 0; col < top.width; ++col) {
            const int bx = x + col;
            if (bx < 0 || bx >= base.width) continue;
            const std::uint8_t* s =
                &top.pixels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(top.width) +
                             static_cast<std::size_t>(col)) *
                            4];
            // Skipping clear pixels also keeps outA above 0, so the division below is defined.
            if (s[3] == 0) continue;
            std::uint8_t* d =
                &base.pixels[(static_cast<std::size_t>(by) * static_cast<std::size_t>(base.width) +
                              static_cast<std::size_t>(bx)) *
                             4];
            const unsigned sa = s[3];
            // This is what the top leaves of the base's alpha. For white at alpha 128 over opaque
            // black, da = 255 * 127 / 255 = 127, outA = 255, and each channel is (255 * 128 + 0 +
            // 127) / 255 = 128. Adding outA / 2 rounds to nearest; outA cannot pass 255, as da is
            // at most 255 - sa.
            const unsigned da = d[3] * (255u - sa) / 255u;
            const unsigned outA = sa + da;
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<std::uint8_t>((s[c] * sa + d[c] * da + outA / 2) / outA);
            }
            d[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

// The reverse of TextWrap::decodeUtf8, needed because SDL_ttf is given UTF-8: U+00E9 becomes C3
// A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

/// The script of a right-to-left character (ISO 15924), or nullptr.
const char* rightToLeftScript(char32_t c) {
    // runsOf compares these results as pointers, so a script's name has to come from one literal
    // here.
    if (c >= 0x0590 && c <= 0x05FF) return "Hebr";
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF))
        return "Arab";
    return nullptr;
}

/// Characters that belong to whichever run surrounds them.
bool isNeutral(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0; }

/// The faces of one rendering: the primary first, then the fallbacks that
/// open, each with its rimmed twin when there is a rim.
struct Faces {
    // The two lists run in parallel: index i is the same typeface in both. Without a rim they hold
    // the same fonts.
    std::vector<TTF_Font*> plain;
    std::vector<TTF_Font*> rimmed;

    [[nodiscard]] std::size_t faceFor(char32_t c) const {
        for (std::size_t i = 0; i < plain.size(); ++i) {
            if (TTF_GlyphIsProvided32(plain[i], c)) return i;
        }
        // The primary also takes characters no face has, so callers cannot tell that case from a
        // real match.
        return 0;
    }
};

struct Run {
    std::size_t face = 0;
    const char* script = nullptr;
    std::string utf8;
};

// Cuts a line where the face or script changes. A space takes both from the run before it, so
// words of one script stay together and are shaped as one; a space that opens the line is looked
// up like any other character. Latin, space, Hebrew, space, Latin gives three runs, with each
// space closing the run before it.
std::vector<Run> runsOf(const Faces& faces, const std::u32string& line) {
    std::vector<Run> runs;
    for (char32_t c : line) {
        std::size_t face = 0;
        const char* script = nullptr;
        if (isNeutral(c) && !runs.empty()) {
            face = runs.back().face;
            script = runs.back().script;
        } else {
            face = faces.faceFor(c);
            script = rightToLeftScript(c);
        }
        if (runs.empty() || runs.back().face != face || runs.back().script != script)
            runs.push_back({face, script, {}});
        appendUtf8(runs.back().utf8, c);
    }
    return runs;
}

/// A right-to-left run is shaped as such; the face is put back afterwards,
/// since the cache shares it with every other label.
template <typename F>
auto withDirection(TTF_Font* font, const char* script, F&& body) {
    if (script != nullptr) {
        TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(font, script);
    }
    // The result is held while the font is put back, so `body` must return a value. "Zzzz" is the
    // ISO 15924 code for an unknown script.
    auto result = body();
    if (script != nullptr) {
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font, "Zzzz");
    }
    return result;
}

// Measured with the plain face, so a rim is not counted; a run that cannot be measured is 0 wide.
int runWidth(const Faces& faces, const Run& run) {
    TTF_Font* font = faces.plain[run.face];
    return withDirection(font, run.script, [&] {
        int w = 0;
        int h = 0;
        return TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) == 0 ? w : 0;
    });
}

int lineWidth(const Faces& faces, const std::u32string& line) {
    int width = 0;
    for (const Run& run : runsOf(faces, line)) width += runWidth(faces, run);
    return width;
}

std::optional<Image> renderRun(const Faces& faces, const Run& run, int outline, RGBA8 outlineColor) {
    const SDL_Color white{255, 255, 255, 255};
    TTF_Font* plain = faces.plain[run.face];
    std::optional<Image> fill = withDirection(
        plain, run.script, [&] { return takeImage(TTF_RenderUTF8_Blended(plain, run.utf8.c_str(), white)); });
    if (!fill || outline <= 0) return fill;
    TTF_Font* rimmed = faces.rimmed[run.face];
    const SDL_Color rimColor{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a};
    std::optional<Image> rim = withDirection(rimmed, run.script, [&] {
        return takeImage(TTF_RenderUTF8_Blended(rimmed, run.utf8.c_str(), rimColor));
    });
    if (!rim) return fill;
    // The rimmed picture is larger by `outline` on each side, so the fill goes that far in and
    // down to sit centred on it.
    drawOver(*rim, *fill, outline, outline);
    return rim;
}

// Works in two passes: the first draws each run and notes its place while finding the overall
// extent, the second pastes the runs into an image of that size. Alignment needs the widest line,
// which is known only after the first pass. wrapWidth limits the text without its rim: with 100
// and an outline of 2, a line can be 104 wide.
std::optional<Image> renderComposite(const Faces& faces, const std::string& text, int wrapWidth,
                                     TextHAlignment alignment, int outline, RGBA8 outlineColor) {
    TTF_Font* primary = faces.plain.front();
    const int ascent = TTF_FontAscent(primary);
    const int lineHeight = TTF_FontLineSkip(primary) + 2 * outline;

    struct PlacedRun {
        Image image;
        int x;
        int y;
    };
    std::vector<std::vector<PlacedRun>> lines;
    std::vector<int> widths;
    int top = 0;
    int bottom = 0;
    // Wrapped at spaces as the plain rendering wraps them.
    const std::vector<std::u32string> wrapped = TextWrap::lines(
        TextWrap::decodeUtf8(text), static_cast<float>(wrapWidth),
        [&faces](const std::u32string& line) { return lineWidth(faces, line); }, TextWrap::LastSpace::Kept);
    for (const std::u32string& line : wrapped) {
        std::vector<PlacedRun> placed;
        int pen = 0;
        for (const Run& run : runsOf(faces, line)) {
            std::optional<Image> image = renderRun(faces, run, outline, outlineColor);
            if (!image) continue;
            // Every face sits on the primary face's baseline.
            const int y = ascent - TTF_FontAscent(faces.plain[run.face]);
            const int row = static_cast<int>(lines.size()) * lineHeight;
            // A taller fallback starts above its row: with ascents of 20 and 26, y is -6, top
            // falls to -6 on the first row, and the second pass shifts everything down by 6.
            top = std::min(top, row + y);
            bottom = std::max(bottom, row + y + image->height);
            // The advance is the width of the text, not of the image, so the rims of neighbouring
            // runs overlap instead of pushing the runs apart.
            const int advance = runWidth(faces, run);
            placed.push_back({std::move(*image), pen, y});
            pen += advance;
        }
        widths.push_back(pen + 2 * outline);
        lines.push_back(std::move(placed));
    }
    // TextWrap::lines gives at least one line, so there is an element to dereference.
    const int width = *std::max_element(widths.begin(), widths.end());
    // Blank lines draw nothing but still take up their height.
    bottom = std::max(bottom, static_cast<int>(lines.size()) * lineHeight);
    if (width <= 0 || bottom - top <= 0) return std::nullopt;

    Image image;
    image.width = width;
    image.height = bottom - top;
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4,
                        0);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int left =
            static_cast<int>(static_cast<float>(width - widths[row]) * alignmentFactor(alignment));
        const int lineTop = static_cast<int>(row) * lineHeight - top;
        for (const PlacedRun& run : lines[row]) drawOver(image, run.image, left + run.x, lineTop + run.y);
    }
    return image;
}

}  // namespace

std::optional<Image> renderTrueTypeText(const std::string& fontPath, int pixelSize, const std::string& text,
                                        int wrapWidth, TextHAlignment alignment) {
    if (text.empty() || pixelSize <= 0) return std::nullopt;
    TTF_Font* font = fonts().get(fontPath, pixelSize);
    if (font == nullptr) return std::nullopt;
    // Set on every call, since the cached font still has the alignment of the last text.
    TTF_SetFontWrappedAlign(font, wrappedAlign(alignment));
    const SDL_Color white{255, 255, 255, 255};
    // Zero makes SDL_ttf break at '\n' only; a negative width is mapped to it, as the unsigned
    // cast would make it huge.
    return takeImage(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                    static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0)));
}

std::optional<Image> renderTrueTypeText(const std::string& fontPath, int pixelSize, const std::string& text,
                                        int wrapWidth, TextHAlignment alignment, const TrueTypeStyle& style) {
    if (text.empty() || pixelSize <= 0) return std::nullopt;
    const int outline = std::max(0, style.outline);
    std::vector<const std::string*> paths{&fontPath};
    for (const std::string& fallback : style.fallbackPaths) paths.push_back(&fallback);
    Faces faces;
    for (const std::string* path : paths) {
        TTF_Font* plain = fonts().get(*path, pixelSize);
        TTF_Font* rimmed = outline > 0 ? fonts().get(*path, pixelSize, outline) : plain;
        // A fallback joins only with both its fonts open, which keeps the two lists in step;
        // otherwise it is skipped.
        if (plain != nullptr && rimmed != nullptr) {
            faces.plain.push_back(plain);
            faces.rimmed.push_back(rimmed);
        } else if (faces.plain.empty()) {
            // Without its primary face the text has no baseline to stand on.
            return std::nullopt;
        }
    }
    // A character that no face has does not count, since no fallback could draw it.
    bool needsFallback = false;
    if (faces.plain.size() > 1) {
        for (char32_t c : TextWrap::decodeUtf8(text)) {
            if (c == U'\n' || TTF_GlyphIsProvided32(faces.plain.front(), c)) continue;
            if (faces.faceFor(c) != 0) {
                needsFallback = true;
                break;
            }
        }
    }
    if (!needsFallback && outline == 0)
        return renderTrueTypeText(fontPath, pixelSize, text, wrapWidth, alignment);
    return renderComposite(faces, text, wrapWidth, alignment, outline, style.outlineColor);
}

int trueTypeLineHeight(const std::string& fontPath, int pixelSize) {
    if (pixelSize <= 0) return 0;
    TTF_Font* font = fonts().get(fontPath, pixelSize);
    return font == nullptr ? 0 : TTF_FontLineSkip(font);
}

bool trueTypeHasGlyph(const std::string& fontPath, int pixelSize, char32_t code) {
    if (pixelSize <= 0) return false;
    TTF_Font* font = fonts().get(fontPath, pixelSize);
    return font != nullptr && TTF_GlyphIsProvided32(font, code) != 0;
}

}  // namespace eng
