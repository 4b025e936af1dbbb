#pragma once

// Straight-alpha RGBA images and their PNG files, for the build-time tools.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

[[nodiscard]] bool writePng(const std::string& path, const Image& image, std::string& error);
[[nodiscard]] bool readPng(const std::string& path, Image& image, std::string& error);

// Gives fully transparent pixels the colour of their visible neighbours. Linear
// filtering mixes a texel with its neighbours; with black invisible texels the
// edges of every shape would get a dark fringe.
void bleedTransparentColour(Image& image);

// Copies src into dst at (x, y) and repeats src's outermost rows and columns
// `extrude` pixels outwards, so filtering at a frame's edge samples the frame itself.
void blitExtruded(Image& dst, const Image& src, int x, int y, int extrude);

}  // namespace tools
