#include "platform/FrameDiff.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace tgp {

namespace {

// Past this many separate regions one rectangle around them all is cheaper to draw.
constexpr std::size_t kMostRegions = 8;
// Regions this close are drawn as one: a frame costs more per region than per pixel.
constexpr int kJoinGap = 8;

PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool near(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w + kJoinGap && b.x <= a.x + a.w + kJoinGap &&
           a.y <= b.y + b.h + kJoinGap && b.y <= a.y + a.h + kJoinGap;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 0x100000001b3ULL;
}

struct LookHash {
    std::size_t operator()(const DrawOp& op) const {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        h = mix(h, op.image);
        h = mix(h, (std::uint64_t{op.color.r} << 24) | (std::uint64_t{op.color.g} << 16) |
                       (std::uint64_t{op.color.b} << 8) | op.color.a);
        for (const float f : {op.at.x, op.at.y, op.at.w, op.at.h}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            h = mix(h, bits);
        }
        for (const PixelRect* r : {&op.dst, &op.clip}) {
            h = mix(h, static_cast<std::uint32_t>(r->x));
            h = mix(h, static_cast<std::uint32_t>(r->y));
            h = mix(h, static_cast<std::uint32_t>(r->w));
            h = mix(h, static_cast<std::uint32_t>(r->h));
        }
        return static_cast<std::size_t>(h);
    }
};

struct LookEqual {
    bool operator()(const DrawOp& a, const DrawOp& b) const { return a.sameLook(b); }
};

using LookCount = std::unordered_map<DrawOp, int, LookHash, LookEqual>;

LookCount count(const std::vector<DrawOp>& ops) {
    LookCount n;
    for (const DrawOp& op : ops) {
        ++n[op];
    }
    return n;
}

// The ops of `ops` that `other` draws too, in order; the rest land in `changed`.
std::vector<const DrawOp*> common(const std::vector<DrawOp>& ops, LookCount other,
                                  std::vector<PixelRect>& changed) {
    std::vector<const DrawOp*> kept;
    for (const DrawOp& op : ops) {
        if (auto it = other.find(op); it != other.end() && it->second > 0) {
            --it->second;
            kept.push_back(&op);
        } else {
            changed.push_back(op.reach());
        }
    }
    return kept;
}

std::vector<PixelRect> merged(std::vector<PixelRect> rects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (near(rects[i], rects[j])) {
                    rects[i] = bounding(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
    if (rects.size() > kMostRegions) {
        PixelRect all = rects.front();
        for (const PixelRect& r : rects) {
            all = bounding(all, r);
        }
        rects.assign(1, all);
    }
    return rects;
}

// `r` less `hole`, as up to four rectangles: the full-width bands above and below, then
// the parts left and right of it.
void subtract(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
    const PixelRect h = intersection(r, hole);
    if (h.empty()) {
        out.push_back(r);
        return;
    }
    const PixelRect parts[] = {{r.x, r.y, r.w, h.y - r.y},
                               {r.x, h.y + h.h, r.w, r.y + r.h - (h.y + h.h)},
                               {r.x, h.y, h.x - r.x, h.h},
                               {h.x + h.w, h.y, r.x + r.w - (h.x + h.w), h.h}};
    for (const PixelRect& p : parts) {
        if (!p.empty()) {
            out.push_back(p);
        }
    }
}

// Cutting further pays less than the extra draws cost.
constexpr std::size_t kMostParts = 8;

} // namespace

std::vector<PixelRect> unhiddenParts(const std::vector<DrawOp>& ops, std::size_t i,
                                     const PixelRect& region) {
    std::vector<PixelRect> parts;
    const PixelRect whole = intersection(ops[i].reach(), region);
    if (whole.empty()) {
        return parts;
    }
    parts.push_back(whole);
    for (std::size_t j = i + 1; j < ops.size() && !parts.empty(); ++j) {
        if (ops[j].solid.empty()) {
            continue;
        }
        std::vector<PixelRect> left;
        for (const PixelRect& p : parts) {
            subtract(p, ops[j].solid, left);
        }
        if (left.size() > kMostParts) {
            break;
        }
        parts = std::move(left);
    }
    return parts;
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect DrawOp::reach() const {
    return intersection(dst, clip);
}

Damage damageBetween(const std::vector<DrawOp>& before, const std::vector<DrawOp>& after, int width,
                     int height) {
    std::vector<PixelRect> changed;
    const auto kept = common(before, count(after), changed);
    const auto still = common(after, count(before), changed);
    Damage damage;
    // What both draw, drawn in another order, may cover each other differently.
    damage.whole = !std::equal(kept.begin(), kept.end(), still.begin(), still.end(),
                               [](const DrawOp* a, const DrawOp* b) { return a->sameLook(*b); });
    const PixelRect window{0, 0, width, height};
    for (PixelRect& r : changed) {
        r = intersection(r, window);
    }
    damage.regions = merged(std::move(changed));
    long area = 0;
    for (const PixelRect& r : damage.regions) {
        area += r.area();
    }
    // Past half the window, one pass over all of it costs less than many clipped ones.
    damage.whole = damage.whole || area * 2 > window.area();
    return damage;
}

} // namespace tgp
