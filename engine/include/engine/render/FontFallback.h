#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

/// Where labels turn for characters their own font lacks (a nickname in
/// Cyrillic, Greek, Arabic or CJK): TrueType faces tried in order, and, for
/// bitmap-font labels, the TrueType face the bitmap fonts were made from, so
/// that such a label can be drawn through TrueType at the bitmap font's size
/// and rim. Nothing is set by default: text then draws as its font alone can.
class FontFallback {
public:
    FontFallback() = delete;

    /// Resource names of the fallback faces (".ttf"), in the order tried.
    static void setFaces(std::vector<std::string> resourceNames);
    [[nodiscard]] static const std::vector<std::string>& getFaces();
    /// The faces found through the resource search paths; missing ones are left out.
    [[nodiscard]] static std::vector<std::string> facePaths();

    /// Resource name of the TrueType face that draws a bitmap-font label's
    /// text when the bitmap font lacks some of it; "" for none.
    static void setBitmapStandIn(std::string resourceName);
    [[nodiscard]] static const std::string& getBitmapStandIn();
    /// Its path, or "" when unset or not found.
    [[nodiscard]] static std::string bitmapStandInPath();

    /// The colour of the rim drawn for a bitmap font with an outline.
    static void setRimColor(RGBA8 color);
    [[nodiscard]] static RGBA8 getRimColor();
};

}  // namespace eng
