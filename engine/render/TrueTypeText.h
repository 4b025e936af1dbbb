#pragma once

#include <optional>
#include <string>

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

/// The height of one line of the font in pixels, 0 if it cannot be opened.
[[nodiscard]] int trueTypeLineHeight(const std::string& fontPath, int pixelSize);

}  // namespace eng
