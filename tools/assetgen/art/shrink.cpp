/*
 * Turns a drawn cairo surface into PNG bytes, with a palette where one is good enough and in full
 * RGBA otherwise. Pixels are first converted from cairo's premultiplied words to straight RGBA,
 * which both libimagequant and libpng take. On the palette path, the quantised colours are also
 * written back to the surface, so it matches the PNG; on the RGBA path the surface keeps its
 * pixels. Both paths end in the same encoder, which gets row pointers into either the index array
 * or the pixel array.
 */
#include "shrink.hpp"

#include <libimagequant.h>
#include <png.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace artgen {

namespace {

// Below this libimagequant quality (0-100) a palette shows, and all colours are kept.
constexpr int MIN_QUALITY = 85;
// Slowest setting: the build renders once, the package is installed many times.
constexpr int QUANTISE_SPEED = 1;
// Full dithering speckles the flat areas that most pictures are made of.
constexpr float DITHERING = 0.5f;

// The field order is the byte order that libimagequant and PNG's RGBA type read, since the array
// is passed to both by pointer cast. Reordering or adding fields would scramble the picture.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// Makes a C destroy function part of the deleter's type, so no function pointer has to be stored
// or passed when an owner is built.
template <class T, void (*Free)(T*)> struct Freer {
    void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Freer<T, Free>>;

// cairo keeps colours premultiplied in native-endian words; PNG wants them straight.
std::vector<Rgba> straightPixels(cairo_surface_t* s) {
    // Cairo may hold pending drawing; it must be flushed before the pixels are read directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    std::vector<Rgba> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed w * 4, so each row is found through it. The cast
        // and the shifts below expect 32-bit pixels with alpha in the top byte.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            const auto unpremultiply = [a](unsigned c) {
                // Zero alpha would divide by zero and has no colour to recover. Adding a / 2
                // rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
                // Premultiplied colours never exceed their alpha, which keeps the result within
                // 255.
                return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            out[static_cast<std::size_t>(y * w + x)] = {
                unpremultiply((p >> 16) & 0xFF), unpremultiply((p >> 8) & 0xFF),
                unpremultiply(p & 0xFF), static_cast<std::uint8_t>(a)};
        }
    }
    return out;
}

// The reverse of straightPixels, for a surface of the same size as the one the pixels came from.
void putPixels(cairo_surface_t* s, const std::vector<Rgba>& pixels) {
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const Rgba& c = pixels[static_cast<std::size_t>(y * w + x)];
            // Adding 127 rounds to nearest: 128 at alpha 128 gives (16384 + 127) / 255 = 64, the
            // value that straightPixels turned into 128.
            const auto premultiply = [&c](unsigned v) { return (v * c.a + 127) / 255; };
            row[x] = (std::uint32_t{c.a} << 24) | (premultiply(c.r) << 16) |
                     (premultiply(c.g) << 8) | premultiply(c.b);
        }
    }
    // Cairo must be told that its pixels changed behind its back, or it may go on using cached
    // copies.
    cairo_surface_mark_dirty(s);
}

// libpng calls this repeatedly with consecutive pieces of the output; the io pointer is the string
// registered by png_set_write_fn.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// The PNG with these rows; a palette (with its alpha) when one is given.
std::string encode(int w, int h, const std::vector<png_bytep>& rows, const liq_palette* palette,
                   const fs::path& path) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::string bytes;
    // With no error handler given, libpng reports a failure by jumping back here, where setjmp
    // then returns non-zero. The null test comes first because png_jmpbuf needs a valid png.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw ArtError(path.string() + ": cannot encode PNG");
    }
    png_set_write_fn(png, &bytes, appendPng, nullptr);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    if (palette != nullptr) {
        // Eight bits per index, matching the one byte per pixel that shrinkToPng has libimagequant
        // write.
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        for (unsigned i = 0; i < palette->count; ++i) {
            const liq_color& c = palette->entries[i];
            // The game scales pictures with straight-alpha filtering, so what hides under
            // full transparency bleeds into the edges: black, as in the unquantised file.
            colours.push_back(c.a == 0 ? png_color{0, 0, 0} : png_color{c.r, c.g, c.b});
            alphas.push_back(c.a);
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        // Trailing opaque entries need no alpha written.
        while (!alphas.empty() && alphas.back() == 255) {
            alphas.pop_back();
        }
        // Alphas are matched to colours by position and missing ones count as 255, so only the
        // tail can go: {0, 128, 255, 255} is written as {0, 128}. A wholly opaque palette gets no
        // tRNS chunk.
        if (!alphas.empty()) {
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
        // Row filters store differences between neighbouring bytes, which help smooth colour
        // values but mean little for palette indices.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    }
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace

std::string shrinkToPng(cairo_surface_t* surface, const fs::path& path) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    std::vector<Rgba> pixels = straightPixels(surface);
    // Filled in by whichever path is taken below; the pointers borrow from pixels or indices,
    // which must outlive the encode call.
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));

    Owned<liq_attr, liq_attr_destroy> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), 256);
    // The lower bound makes quantising fail with LIQ_QUALITY_TOO_LOW instead of returning a poorer
    // palette, and that status selects the RGBA path.
    liq_set_quality(attr.get(), MIN_QUALITY, 100);
    liq_set_speed(attr.get(), QUANTISE_SPEED);
    // The image reads the caller's pixels instead of copying them, so pixels is declared earlier
    // and is destroyed later.
    Owned<liq_image, liq_image_destroy> image(
        liq_image_create_rgba(attr.get(), pixels.data(), w, h, 0));
    liq_result* quantised = nullptr;
    if (image == nullptr) {
        throw ArtError(path.string() + ": cannot quantise");
    }
    const liq_error status = liq_image_quantize(image.get(), attr.get(), &quantised);
    // Owned before the status is looked at, so each return and throw below releases it.
    Owned<liq_result, liq_result_destroy> result(quantised);

    // Not an error: the picture simply needs more colours than a palette can give it.
    if (status == LIQ_QUALITY_TOO_LOW) {
        for (int y = 0; y < h; ++y) {
            rows[static_cast<std::size_t>(y)] =
                reinterpret_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y * w));
        }
        return encode(w, h, rows, nullptr, path);
    }
    if (status != LIQ_OK) {
        throw ArtError(path.string() + ": cannot quantise");
    }
    // Takes effect during remapping, so it has to be set before the rows are written.
    liq_set_dithering_level(result.get(), DITHERING);
    std::vector<unsigned char> indices(pixels.size());
    for (int y = 0; y < h; ++y) {
        rows[static_cast<std::size_t>(y)] = indices.data() + static_cast<std::size_t>(y * w);
    }
    liq_write_remapped_image_rows(result.get(), image.get(), rows.data());
    // Fetched after remapping, which may still refine the palette; the entries belong to result
    // and live only as long as it does.
    const liq_palette* palette = liq_get_palette(result.get());
    // The dithered picture as the palette shows it. Entries with zero alpha may carry a colour
    // here, but putPixels multiplies it to black, in agreement with what encode writes.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const liq_color& c = palette->entries[indices[i]];
        pixels[i] = {c.r, c.g, c.b, c.a};
    }
    putPixels(surface, pixels);
    return encode(w, h, rows, palette, path);
}

} // namespace artgen
