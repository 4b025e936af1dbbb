#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Png.h"
#include "engine/render/TextAlignment.h"

namespace eng {

/// Text drawn in white through a TrueType font (SDL2_ttf), ready to be tinted.
/// `fontPath` is a file system path; `pixelSize` the font size in pixels.
/// Lines break at '\n' and, with `wrapWidth` > 0 (pixels), at word boundaries
/// to fit; lines are aligned within the widest. Nothing for empty text, an
/// unreadable font or a failed rendering.
[[nodiscard]] std::optional<Image> renderTrueTypeText(const std::string& fontPath, int pixelSize,
                                                      const std::string& text, int wrapWidth,
                                                      TextHAlignment alignment);

/// How text is drawn beyond its primary face.
struct TrueTypeStyle {
    /// Faces (paths) tried in order for characters the primary face lacks.
    std::vector<std::string> fallbackPaths;
    /// A rim of this many pixels around every glyph, in `outlineColor`.
    int outline = 0;
    RGBA8 outlineColor{0, 0, 0, 255};
};

/// The same, with fallback faces and a rim. Text the primary face draws
/// whole, without a rim, comes out exactly as from the plain overload; other
/// text is drawn run by run, each run in the first face that has its
/// characters, on the primary face's baseline, right-to-left scripts shaped
/// right to left.
[[nodiscard]] std::optional<Image> renderTrueTypeText(const std::string& fontPath, int pixelSize,
                                                      const std::string& text, int wrapWidth,
                                                      TextHAlignment alignment, const TrueTypeStyle& style);

/// The height of one line of the font in pixels, 0 if it cannot be opened.
[[nodiscard]] int trueTypeLineHeight(const std::string& fontPath, int pixelSize);

/// Whether the face at `fontPath` has a glyph for `code`.
[[nodiscard]] bool trueTypeHasGlyph(const std::string& fontPath, int pixelSize, char32_t code);

}  // namespace eng
