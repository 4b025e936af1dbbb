#include "frontend/TextInk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(eng::RGB8 color) {
    return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

std::uint8_t mix(std::uint8_t from, std::uint8_t to, double t) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

// Steps from the tint towards black or white; fine enough that the ink found
// is hardly darker than it needs to be.
constexpr int kSteps = 64;

}  // namespace

double TextInk::contrast(eng::RGB8 a, eng::RGB8 b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

eng::RGB8 TextInk::readableOn(eng::RGB8 tint, eng::RGB8 background) {
    if (contrast(tint, background) >= kMinimumContrast) return tint;
    // Towards whichever end lies further from the background: that one
    // always gets there (black and white reach at least 4.58 on any colour).
    const bool darken = luminance(background) > 0.179;
    const std::uint8_t end = darken ? 0 : 255;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const eng::RGB8 ink{mix(tint.r, end, t), mix(tint.g, end, t), mix(tint.b, end, t)};
        if (contrast(ink, background) >= kMinimumContrast) return ink;
    }
    return {end, end, end};
}
