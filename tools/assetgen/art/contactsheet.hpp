#pragma once
// A contact sheet shows every picture of one folder at @2x on a checkerboard, with its name.

#include "render.hpp"

#include <vector>

namespace artgen {

struct SheetItem {
    std::string name;
    cairo_surface_t* picture;
};

void writeContactSheet(const std::string& folder, const std::vector<SheetItem>& items,
                       const fs::path& path);

} // namespace artgen
