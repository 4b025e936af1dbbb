#pragma once

#include "engine/core/Geometry.h"

/// Text colours that can be read on what lies behind them. The worlds' GUI
/// colours are light pastels chosen for rings and bars over dark arenas;
/// letters in them on a light card would all but vanish, so text takes the
/// GUI colour's hue at the lightness the card needs.
class TextInk {
public:
    /// The contrast body text needs to be read comfortably.
    static constexpr double kMinimumContrast = 4.5;

    /// The contrast ratio of two colours (1 to 21) from their relative
    /// luminances, the measure readability guidelines use.
    [[nodiscard]] static double contrast(eng::RGB8 a, eng::RGB8 b);
    /// `tint` itself when it already reaches `kMinimumContrast` on
    /// `background`; otherwise `tint` darkened (on a light background) or
    /// lightened (on a dark one) just far enough to reach it.
    [[nodiscard]] static eng::RGB8 readableOn(eng::RGB8 tint, eng::RGB8 background);
};
