#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// Decoded pixels: 8-bit RGBA, straight alpha, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// Any PNG (palette, grey, 16-bit, with or without alpha) as RGBA; nothing
/// when the bytes are not a readable PNG.
[[nodiscard]] std::optional<Image> decodePng(std::span<const unsigned char> bytes);
/// `path` is a file system path, not a resource name.
[[nodiscard]] std::optional<Image> readPng(const std::string& path);
/// Writes `width` x `height` RGBA pixels (rows from the top). True if the
/// whole file was written.
[[nodiscard]] bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace eng
