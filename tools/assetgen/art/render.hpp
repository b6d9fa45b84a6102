#pragma once
// Rasterising filled templates with librsvg onto cairo surfaces, and writing PNG files.

#include "manifest.hpp"

#include <cairo.h>

#include <memory>
#include <string>

namespace artgen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Pixels of the plain variant per design unit: one pixel per content unit of the largest
// content area (520 x 320) over the 570 x 320 design space.
inline constexpr double PLAIN_X = 520.0 / 570.0;
inline constexpr double PLAIN_Y = 1.0;

struct PixelSize {
    int width, height;
};
// ceil(w x 520/570) by ceil(h), times the variant's scale (1, 2 or 4).
PixelSize pixelSize(const Picture& picture, int scale);

// The SVG stretched over exactly the given pixels; ArtError naming the picture when librsvg
// refuses the document or it draws nothing at all.
Surface renderSvg(const std::string& svg, const Picture& picture, PixelSize size);

// The pressed look: the same picture a shade darker and moved down by a little.
Surface pressed(cairo_surface_t* picture, int scale);

void writePng(cairo_surface_t* surface, const fs::path& path);

} // namespace artgen
