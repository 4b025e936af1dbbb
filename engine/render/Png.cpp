/*
 * Reads and writes PNG images through libpng's simplified interface, and checks a PNG without
 * decoding its pixels. The check walks the chunks from the signature to IEND, compares each stored
 * CRC with one computed from compile-time tables, and returns the size given in the header.
 * Reading a file loads all its bytes and passes them to the in-memory decoder. Failure is reported
 * by an empty optional or false, with no message.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// CRC-32 as PNG uses it (reflected, polynomial 0xEDB88320), eight bytes a
// step: the atlases are checked at start-up, where a byte a step would cost
// about as much as the rest of loading them.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Entry t[k][n] is what byte n contributes to the CRC when k more bytes follow it in the same
// step.
constexpr CrcTables makeCrcTables() {
    CrcTables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    // Row 0 must be complete first: the lookup below can land on any of its entries.
    for (std::size_t n = 0; n < 256; ++n) {
        for (std::size_t k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFU];
    }
    return t;
}

constexpr CrcTables kCrc = makeCrcTables();

std::uint32_t crc32(const unsigned char* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFU;
    while (n >= 8) {
        const std::uint32_t lo =
            c ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                 static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        // The first byte has seven after it, so it uses table 7; the last has none and uses table
        // 0.
        c = kCrc[7][lo & 0xFFU] ^ kCrc[6][(lo >> 8) & 0xFFU] ^ kCrc[5][(lo >> 16) & 0xFFU] ^
            kCrc[4][lo >> 24] ^ kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) c = kCrc[0][(c ^ *p++) & 0xFFU] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

std::uint32_t bigEndian(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The largest side libpng reads by default (PNG_USER_WIDTH_MAX and _HEIGHT_MAX).
constexpr std::uint32_t kMaxSide = 1000000;
constexpr std::uint32_t kMaxChunk = 0x7FFFFFFFU;

}  // namespace

std::optional<PngSize> inspectPng(std::span<const unsigned char> bytes) {
    if (bytes.size() < kSignature.size() ||
        std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0)
        return std::nullopt;
    std::size_t at = kSignature.size();
    std::optional<PngSize> size;
    bool imageData = false;
    while (bytes.size() - at >= 12) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t length = bigEndian(chunk);
        // The 12 bytes are the length, type and CRC fields. The loop condition keeps the
        // subtraction from wrapping: with 45 bytes left, a length of 33 still fits and 34 is
        // refused.
        if (length > kMaxChunk || length > bytes.size() - at - 12) return std::nullopt;
        const unsigned char* type = chunk + 4;
        const unsigned char* data = chunk + 8;
        // The CRC covers the type and the data but not the length field, hence the 4 extra bytes.
        if (bigEndian(data + length) != crc32(type, std::size_t{length} + 4)) return std::nullopt;
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        // The offset is 8 only at the first chunk, so this refuses both a missing header and a
        // second one.
        if (header != (at == kSignature.size())) return std::nullopt;
        if (header) {
            if (length != 13) return std::nullopt;
            const std::uint32_t width = bigEndian(data);
            const std::uint32_t height = bigEndian(data + 4);
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
            size = PngSize{static_cast<int>(width), static_cast<int>(height)};
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            imageData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            // The size is set by now, since the first chunk had to be IHDR. Bytes after IEND are
            // not looked at.
            return imageData ? size : std::nullopt;
        }
        at += std::size_t{length} + 12;
    }
    // Fewer than 12 bytes remain and no IEND was met, as in a file cut short.
    return std::nullopt;
}

std::optional<Image> decodePng(std::span<const unsigned char> bytes) {
    if (bytes.empty()) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return std::nullopt;
    // Set after the header is read, which fills in the file's own format. libpng then converts to
    // four bytes a pixel, so a 2 x 3 image needs 24.
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<Image> readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodePng(bytes);
}

// Expects width x height x 4 bytes in `rgba`, rows packed without padding.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = png_image_write_to_stdio(&image, file, 0, rgba, 0, nullptr) != 0;
    // A full disk may only show when the buffered tail is flushed.
    written = (std::fclose(file) == 0) && written;
    // Opening the file already emptied any earlier one at this path, so a failed write leaves
    // neither the old image nor a partial one.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace eng
