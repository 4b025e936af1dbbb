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

/// The size of a PNG whose container is whole and undamaged.
struct PngSize {
    int width = 0;
    int height = 0;
};

/// Checks what can be checked without decompressing: the signature, a sane
/// header chunk first, every chunk's length and checksum, image data and the
/// end chunk. A truncated, cut or bit-flipped file gives nothing, as decoding
/// it would; a file that passes can still fail to decode only if its
/// compressed data was written wrong in the first place.
[[nodiscard]] std::optional<PngSize> inspectPng(std::span<const unsigned char> bytes);
/// Any PNG (palette, grey, 16-bit, with or without alpha) as RGBA; nothing
/// when the bytes are not a readable PNG.
[[nodiscard]] std::optional<Image> decodePng(std::span<const unsigned char> bytes);
/// `path` is a file system path, not a resource name.
[[nodiscard]] std::optional<Image> readPng(const std::string& path);
/// Writes `width` x `height` RGBA pixels (rows from the top). True if the
/// whole file was written.
[[nodiscard]] bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace eng
