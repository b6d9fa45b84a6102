#pragma once
// The shipped form of a picture: quantised to a palette of at most 256 colours and written
// at the strongest compression, so that every variant of every picture fits the package.
// A picture that no palette renders faithfully ships with all its colours.

#include "render.hpp"

namespace artgen {

// Replaces the surface's pixels with the ones that ship, so what is drawn on the contact
// sheets is what the game shows; returns the PNG bytes.
std::string shrinkToPng(cairo_surface_t* surface, const fs::path& path);

} // namespace artgen
