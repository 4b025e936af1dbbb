/*
 * Loads artwork as straight-alpha RGBA, drawing SVG files through librsvg and cairo and reading
 * other files as PNG. loadArt picks the route by file name. Both routes end by bleeding colour
 * into the transparent pixels, so callers get images ready for filtering. A failure returns false
 * with a message that includes the path.
 */
#include "tools/common/SvgRasteriser.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tools {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first, because the subtraction would wrap around for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool rasteriseSvg(const std::string& path, double scale, Image& out, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (!handle) {
        error = path + ": " + (gerror ? gerror->message : "unreadable SVG");
        if (gerror) {
            g_error_free(gerror);
        }
        return false;
    }
    gdouble w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        g_object_unref(handle);
        error = path + ": the svg element needs a width and a height";
        return false;
    }
    // Rounds to whole pixels, halves upwards: a width of 33 at scale 2.5 is 82.5 and becomes 83.
    // The viewport below uses the rounded size, so the drawing is fitted to the surface.
    const int pw = static_cast<int>(std::lround(w * scale));
    const int ph = static_cast<int>(std::lround(h * scale));
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    const bool ok = rsvg_handle_render_document(handle, cr.get(), &viewport, &gerror);
    // The handle is not needed after drawing, so it is released before the result is checked and
    // both outcomes are covered.
    g_object_unref(handle);
    if (!ok) {
        error = path + ": " + (gerror ? gerror->message : "cannot render");
        if (gerror) {
            g_error_free(gerror);
        }
        return false;
    }
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface.get());
    out = Image(pw, ph);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < ph; ++y) {
        // Rows are found by the stride in bytes, since cairo may pad them beyond pw * 4.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < pw; ++x) {
            // Cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
            std::uint32_t argb = row[x];
            unsigned a = (argb >> 24) & 0xFF;
            unsigned r = (argb >> 16) & 0xFF;
            unsigned g = (argb >> 8) & 0xFF;
            unsigned b = argb & 0xFF;
            std::uint8_t* p = out.pixel(x, y);
            if (a == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else {
                // Undoes the premultiplication, with a / 2 added to round to nearest: a stored red
                // of 64 at alpha 128 gives 16384 / 128 = 128. The cap keeps the result within a
                // byte.
                p[0] = static_cast<std::uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
                p[1] = static_cast<std::uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
                p[2] = static_cast<std::uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
                p[3] = static_cast<std::uint8_t>(a);
            }
        }
    }
    // Pixels with zero alpha were set to black above; this gives those near visible ones a
    // matching colour.
    bleedTransparentColour(out);
    return true;
}

// The scale applies to SVG alone; a PNG keeps its own pixel size. The suffix test is
// case-sensitive, so "pin.SVG" goes to the PNG reader.
bool loadArt(const std::string& path, double scale, Image& out, std::string& error) {
    if (endsWith(path, ".svg")) {
        return rasteriseSvg(path, scale, out, error);
    }
    if (!readPng(path, out, error)) {
        return false;
    }
    bleedTransparentColour(out);
    return true;
}

}  // namespace tools
