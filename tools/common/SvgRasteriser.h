#pragma once

// Rasterises an SVG file whose width and height are given in design units.

#include <string>

#include "tools/common/Image.h"

namespace tools {

// The output is round(width * scale) x round(height * scale) pixels, straight alpha,
// with transparent pixels already bled (see bleedTransparentColour).
[[nodiscard]] bool rasteriseSvg(const std::string& path, double scale, Image& out, std::string& error);

// PNG or SVG by file extension; PNGs are taken as they are.
[[nodiscard]] bool loadArt(const std::string& path, double scale, Image& out, std::string& error);

}  // namespace tools
