/*
 * Moves RGBA images to and from PNG files and prepares their pixels for filtered drawing. Both
 * file functions return false with a message in error when they fail. The two pixel functions work
 * in memory: blitExtruded assembles a page from pictures, and bleedTransparentColour then
 * recolours its invisible pixels, so it belongs after the last copy and before writing.
 */
#include "tools/common/Image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace tools {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool writePng(const std::string& path, const Image& image, std::string& error) {
    // Owned by a smart pointer, so each return below closes the file, the libpng failure path
    // included.
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "libpng could not start";
        return false;
    }
    // Filled before setjmp, so a jump back neither skips the vector's construction nor finds it
    // changed.
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
    }
    // With no error handlers given, libpng reports a failure by jumping back here. This has to be
    // in place before the first writing call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed writing " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool readPng(const std::string& path, Image& image, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = "cannot read " + path + ": " + img.message;
        return false;
    }
    // Asking for this format makes libpng convert palette, grey or 16-bit files to 8-bit RGBA. The
    // zero stride passed below means tightly packed rows, which is how Image stores them.
    img.format = PNG_FORMAT_RGBA;
    image = Image(static_cast<int>(img.width), static_cast<int>(img.height));
    if (!png_image_finish_read(&img, nullptr, image.rgba.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

// Alpha is read but left alone, so the picture looks the same when drawn unfiltered. Pixels with
// any alpha above zero count as known from the start and keep their colour.
void bleedTransparentColour(Image& image) {
    const int w = image.width;
    const int h = image.height;
    std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h, 0);
    std::vector<int> frontier;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (image.pixel(x, y)[3] != 0) {
                known[static_cast<std::size_t>(y) * w + x] = 1;
            }
        }
    }
    // Grow the known region one ring at a time; each new pixel takes the mean colour
    // of its known neighbours. A few rings cover the reach of bilinear filtering and
    // of moderate minification.
    constexpr int kRings = 8;
    for (int ring = 0; ring < kRings; ++ring) {
        frontier.clear();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<std::size_t>(y) * w + x]) {
                    continue;
                }
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h &&
                            known[static_cast<std::size_t>(ny) * w + nx]) {
                            const std::uint8_t* p = image.pixel(nx, ny);
                            r += p[0];
                            g += p[1];
                            b += p[2];
                            ++n;
                        }
                    }
                }
                if (n > 0) {
                    std::uint8_t* p = image.pixel(x, y);
                    // Integer division rounds down: neighbours of 255 and 0 give 127.
                    p[0] = static_cast<std::uint8_t>(r / n);
                    p[1] = static_cast<std::uint8_t>(g / n);
                    p[2] = static_cast<std::uint8_t>(b / n);
                    // New pixels wait in frontier until the scan ends. Marking them known at once
                    // would let colour run along a whole row in a single pass, instead of growing
                    // one pixel per ring.
                    frontier.push_back(y * w + x);
                }
            }
        }
        // Nothing grew, so later rings would find nothing either. A fully opaque or fully
        // transparent image stops here on the first ring.
        if (frontier.empty()) {
            break;
        }
        for (int index : frontier) {
            known[static_cast<std::size_t>(index)] = 1;
        }
    }
}

// Clamping the source coordinates repeats the border: a 4-pixel row with extrude 2 reads columns
// 0,0,0,1,2,3,3,3, and the corners repeat the corner pixel. All four channels are overwritten
// without blending, and whatever falls outside dst is skipped.
void blitExtruded(Image& dst, const Image& src, int x, int y, int extrude) {
    for (int sy = -extrude; sy < src.height + extrude; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst.height) {
            continue;
        }
        int cy = std::clamp(sy, 0, src.height - 1);
        for (int sx = -extrude; sx < src.width + extrude; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst.width) {
                continue;
            }
            int cx = std::clamp(sx, 0, src.width - 1);
            const std::uint8_t* s = src.pixel(cx, cy);
            std::uint8_t* d = dst.pixel(dx, dy);
            std::copy(s, s + 4, d);
        }
    }
}

}  // namespace tools
