#pragma once
// What changed on the screen between two frames, found from the lists of what each drew.
// A backend that keeps its last frame's pixels draws and presents only there.

#include "platform/drawing.hpp"

#include <cstdint>
#include <vector>

namespace tgp {

// One picture or filled rectangle of a frame, in window pixels.
struct DrawOp {
    std::uint64_t image = 0;      // the picture's serial; 0 for a filled rectangle
    Color color;                  // a fill's colour; for a picture, its alpha in a
    PixelRect dst;                // the pixels it covers
    Rect at;                      // where exactly: a GL renderer draws between pixels
    PixelRect clip;               // what of the window it may touch
    const void* source = nullptr; // the backend's picture, to draw it again this frame
    PixelRect solid;              // what it surely paints over opaquely; empty if it blends
    // The pixels it can change: its place within its clip.
    PixelRect reach() const;
    bool sameLook(const DrawOp& o) const {
        return image == o.image && color == o.color && dst == o.dst && at == o.at && clip == o.clip;
    }
};

struct Damage {
    std::vector<PixelRect> regions; // to draw again; none when both frames look the same
    bool whole = false;             // most of the window: draw it all
};

PixelRect intersection(const PixelRect& a, const PixelRect& b);

// The parts of `ops[i]` within `region` that no later op paints over opaquely, as
// rectangles that do not overlap: drawn there alone, the frame comes out the same with
// less to fill (a backdrop's bleed shows only in the bands beside the backdrop).
std::vector<PixelRect> unhiddenParts(const std::vector<DrawOp>& ops, std::size_t i,
                                     const PixelRect& region);

// Regions where the frames drawn by `before` and `after` may differ, merged into a few
// rectangles. Whole when they cover most of the window or the drawing order changed.
Damage damageBetween(const std::vector<DrawOp>& before, const std::vector<DrawOp>& after, int width,
                     int height);

} // namespace tgp
