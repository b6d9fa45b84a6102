/*
 * Lays out a folder's pictures in rows, then paints them with their names onto one sheet and
 * writes it as a PNG. The first pass only measures and records positions, because the sheet's size
 * must be known before its surface can be created; the second pass draws at those positions. Names
 * are measured with the same font setup that draws them, so a long name widens its cell.
 */
#include "contactsheet.hpp"

#include <algorithm>

namespace artgen {

namespace {

constexpr int MAX_ROW = 2400;
constexpr int GAP = 16;
constexpr int LABEL = 26;
constexpr int TITLE = 44;
constexpr int CHECK = 8;
constexpr double NAME_SIZE = 13;

struct Placed {
    // Borrowed from the caller's list, which must not change while the sheet is drawn.
    const SheetItem* item;
    int x, y;
};

void checkerboard(cairo_t* cr, int x0, int y0, int w, int h) {
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, w, h);
    // Cuts off the last tiles where w or h is no multiple of CHECK.
    cairo_clip(cr);
    for (int y = 0; y < h; y += CHECK) {
        for (int x = 0; x < w; x += CHECK) {
            // Parity of column plus row: (8, 0) gives 1 and is dark, (8, 8) gives 2 and is light.
            const bool dark = ((x + y) / CHECK) % 2;
            cairo_set_source_rgb(cr, dark ? 0.78 : 0.93, dark ? 0.78 : 0.93, dark ? 0.78 : 0.93);
            cairo_rectangle(cr, x0 + x, y0 + y, CHECK, CHECK);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void labelFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "Nimbus Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

void label(cairo_t* cr, const std::string& text, double x, double y, double size) {
    labelFont(cr, size);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

int labelWidth(const std::string& text) {
    // Measuring text needs a context, and a context needs a surface, so one pixel will do.
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    cairo_t* cr = cairo_create(scratch.get());
    labelFont(cr, NAME_SIZE);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_destroy(cr);
    return static_cast<int>(extents.x_advance) + 1;
}

} // namespace

void writeContactSheet(const std::string& folder, const std::vector<SheetItem>& items,
                       const fs::path& path) {
    // Shelf packing in manifest order, so that pairs and families sit side by side.
    std::vector<Placed> placed;
    int x = GAP, y = TITLE, rowHeight = 0, width = GAP;
    for (const auto& item : items) {
        const int w = std::max(cairo_image_surface_get_width(item.picture), labelWidth(item.name));
        const int h = cairo_image_surface_get_height(item.picture) + LABEL;
        // With two pictures 1200 wide, the second would end at 1232 + 1200 = 2432 and wraps. A
        // picture wider than MAX_ROW at the start of a row stays there and widens the sheet.
        if (x > GAP && x + w > MAX_ROW) {
            x = GAP;
            y += rowHeight + GAP;
            rowHeight = 0;
        }
        placed.push_back({&item, x, y});
        x += w + GAP;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, h);
    }
    const int height = y + rowHeight + GAP;

    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    label(cr, folder + " (" + std::to_string(items.size()) + " pictures, @2x)", GAP, 30, 22);
    for (const auto& p : placed) {
        const int w = cairo_image_surface_get_width(p.item->picture);
        const int h = cairo_image_surface_get_height(p.item->picture);
        checkerboard(cr, p.x, p.y, w, h);
        cairo_set_source_surface(cr, p.item->picture, p.x, p.y);
        cairo_paint(cr);
        label(cr, p.item->name, p.x, p.y + h + 18, NAME_SIZE);
    }
    cairo_destroy(cr);
    writePng(sheet.get(), path);
}

} // namespace artgen
