#pragma once
// Compares a screenshot with its reference picture, within a tolerance that absorbs the
// small differences of another font rasteriser or scaler but not a moved or missing thing.

#include <string>

namespace tgp::test {

struct Tolerance {
    int channelDelta = 16;          // a pixel differs when one channel is further off than this
    double differingShare = 0.0002; // at most this share of the pixels may differ
};

struct Comparison {
    bool loaded = false; // both pictures could be read
    bool sameSize = false;
    long differing = 0;
    long pixels = 0;
    bool matches(const Tolerance& tolerance) const {
        return loaded && sameSize &&
               static_cast<double>(differing) <=
                   tolerance.differingShare * static_cast<double>(pixels);
    }
};

// When diffPath is not empty and the sizes agree, writes there the reference dimmed to
// grey with every differing pixel in red.
Comparison comparePictures(const std::string& actualPath, const std::string& referencePath,
                           const Tolerance& tolerance, const std::string& diffPath);

// Where a frame in the middle of a change of screen stands between the frames before and
// after it: of the pixels that differ clearly between those two, the shares it still shows
// as before and already shows as after. A dissolve leaves both small half-way.
struct Between {
    bool loaded = false;
    long changing = 0; // pixels that differ clearly between before and after
    double asBefore = 0;
    double asAfter = 0;
};
Between betweenPictures(const std::string& beforePath, const std::string& middlePath,
                        const std::string& afterPath);

} // namespace tgp::test
