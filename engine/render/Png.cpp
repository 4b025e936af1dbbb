/*
 * Converts between PNG data and RGBA bytes through libpng's simplified API. Reading a path loads
 * the whole file and passes its bytes to the in-memory decoder, so both routes fail alike with an
 * empty optional. Writing goes straight to a file and reports success as a bool.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace eng {

std::optional<Image> decodePng(std::span<const unsigned char> bytes) {
    if (bytes.empty()) return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return std::nullopt;
    // Set between the two read calls: the first fills in the file's own format, the second
    // converts to this one. PNG_IMAGE_SIZE depends on it too, giving 4 bytes per pixel.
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
    // A failed write leaves no partial file behind.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace eng
