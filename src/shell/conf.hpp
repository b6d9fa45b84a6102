#pragma once
// The content area, chosen once at start-up from the device, and the design space
// (570 x 320 units) that every layout file is written in.

#include <string>

namespace tgp {

struct DeviceInfo;

inline constexpr float DESIGN_WIDTH = 570;
inline constexpr float DESIGN_HEIGHT = 320;

struct Conf {
    float contentWidth = 480;
    float contentHeight = 320;
    float CONTENT_SCALE_X = 480 / DESIGN_WIDTH;
    float CONTENT_SCALE_Y = 320 / DESIGN_HEIGHT;
    float pixelsPerUnit = 1; // physical pixels per content unit (letterboxed)
    std::string imageSuffix; // "", "@2x" or "@4x"

    // largestW x largestH: the most pixels the window can take (0: the screen's); the
    // picture variant is chosen for whichever asks more.
    static Conf forDevice(const DeviceInfo& device, int largestW = 0, int largestH = 0);
};

// The content area's size by the device table (model prefix, then aspect ratio).
void contentAreaFor(const DeviceInfo& device, float& width, float& height);
// "@4x" from 3 pixels per unit, "@2x" from 1.5, else "".
std::string imageSuffixFor(float pixelsPerUnit);

} // namespace tgp
