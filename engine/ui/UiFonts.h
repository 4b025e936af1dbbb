#pragma once

#include <string>

namespace eng::ui {

/// The TrueType font widgets use until told otherwise (resource "Arial-Rounded.ttf").
inline const char* const kDefaultSystemFont = "Arial-Rounded";

/// Font names ending in ".fnt" are bitmap fonts; anything else names a TrueType font.
inline bool isBitmapFontFile(const std::string& fontName) {
    return fontName.size() > 4 && fontName.compare(fontName.size() - 4, 4, ".fnt") == 0;
}

}  // namespace eng::ui
