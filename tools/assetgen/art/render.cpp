/*
 * Draws filled SVG text onto cairo surfaces and encodes surfaces as PNG files. pixelSize gives the
 * dimensions, renderSvg draws at that size and refuses a blank result, and pressed derives a
 * button's second look from a finished surface. Surfaces are owned by Surface, while contexts, the
 * SVG handle and GLib errors are released by hand, before any throw that follows.
 */
#include "render.hpp"

#include "files.hpp"

#include <librsvg/rsvg.h>

#include <cmath>

namespace artgen {

namespace {

// Pressed buttons sink by this many design units.
constexpr double PRESS_DROP = 2.0;
// Opacity of the black laid over the picture: 0.2 turns a channel of 200 into 160.
constexpr double PRESS_SHADE = 0.2;

bool drawsNothing(cairo_surface_t* s) {
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // ARGB32 keeps alpha in the top byte of each native word, so one nonzero alpha shows
            // that something was drawn.
            if (row[x] >> 24) {
                return false;
            }
        }
    }
    return true;
}

// Cairo may deliver the PNG in several pieces; closure must point to the string that gathers them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

PixelSize pixelSize(const Picture& picture, int scale) {
    // The epsilon keeps whole products such as 570 x 520/570 from rounding up a pixel.
    const auto px = [scale](double units, double perUnit) {
        // Rounds up before scaling, so that variants are exact multiples: a width of 100 gives
        // 91.2, then 92, 184 and 368.
        return scale * static_cast<int>(std::ceil(units * perUnit - 1e-9));
    };
    return {px(picture.width, PLAIN_X), px(picture.height, PLAIN_Y)};
}

Surface renderSvg(const std::string& svg, const Picture& picture, PixelSize size) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        // Copied first, because g_clear_error frees the message.
        const std::string why = error ? error->message : "unreadable SVG";
        g_clear_error(&error);
        throw ArtError(picture.where() + ": " + why);
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height));
    cairo_t* cr = cairo_create(surface.get());
    // Scaling here, not in the viewport, stretches the picture over its rectangle whatever
    // the template says about its aspect ratio.
    cairo_scale(cr, size.width / picture.width, size.height / picture.height);
    const RsvgRectangle viewport{0, 0, picture.width, picture.height};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        const std::string why = error ? error->message : "render failed";
        g_clear_error(&error);
        throw ArtError(picture.where() + ": " + why);
    }
    if (drawsNothing(surface.get())) {
        throw ArtError(picture.where() + ": template '" + picture.templateName +
                       "' draws nothing with these params");
    }
    return surface;
}

Surface pressed(cairo_surface_t* picture, int scale) {
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(out.get());
    // The shift is a whole number of pixels, 4 at scale 2, which avoids blurring; rows pushed past
    // the bottom edge are lost.
    cairo_set_source_surface(cr, picture, 0, std::round(PRESS_DROP * PLAIN_Y * scale));
    cairo_paint(cr);
    // ATOP shades only where the picture already has alpha, so transparent areas stay transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, 0, 0, 0, PRESS_SHADE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

void writePng(cairo_surface_t* surface, const fs::path& path) {
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
        throw ArtError(path.string() + ": cannot encode PNG");
    }
    writeIfChanged(bytes, path);
}

} // namespace artgen
