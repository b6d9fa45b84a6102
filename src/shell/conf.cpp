#include "shell/conf.hpp"

#include "platform/device.hpp"

#include <algorithm>

namespace tgp {

namespace {

void sides(const DeviceInfo& device, float& longSide, float& shortSide) {
    longSide = static_cast<float>(std::max(device.screenPixelsW, device.screenPixelsH));
    shortSide = static_cast<float>(std::min(device.screenPixelsW, device.screenPixelsH));
}

} // namespace

void contentAreaFor(const DeviceInfo& device, float& width, float& height) {
    float longSide = 0, shortSide = 0;
    sides(device, longSide, shortSide);
    const std::string& model = device.model;
    if (model.starts_with("iPad")) {
        width = 480, height = 300;
    } else if (model.starts_with("iP") && longSide > 960) {
        width = 520, height = 320;
    } else if (model.starts_with("iP")) {
        width = 480, height = 320;
    } else if (shortSide > 0 && longSide / shortSide > 1.72f) {
        width = 480, height = 310;
    } else {
        width = 480, height = 300;
    }
}

std::string imageSuffixFor(float pixelsPerUnit) {
    if (pixelsPerUnit >= 3) {
        return "@4x";
    }
    if (pixelsPerUnit >= 1.5f) {
        return "@2x";
    }
    return "";
}

Conf Conf::forDevice(const DeviceInfo& device, int largestW, int largestH) {
    Conf c;
    contentAreaFor(device, c.contentWidth, c.contentHeight);
    c.CONTENT_SCALE_X = c.contentWidth / DESIGN_WIDTH;
    c.CONTENT_SCALE_Y = c.contentHeight / DESIGN_HEIGHT;
    float longSide = 0, shortSide = 0;
    sides(device, longSide, shortSide);
    // Letterboxed: the tighter side decides how many pixels a unit gets.
    c.pixelsPerUnit = std::min(longSide / c.contentWidth, shortSide / c.contentHeight);
    float variantScale = c.pixelsPerUnit;
    if (largestW > 0 && largestH > 0) {
        // Chosen once, for the largest the window may become: a window grown full screen
        // on a large display would otherwise show every picture blown up and soft.
        const auto longest = static_cast<float>(std::max(largestW, largestH));
        const auto shortest = static_cast<float>(std::min(largestW, largestH));
        variantScale =
            std::max(variantScale, std::min(longest / c.contentWidth, shortest / c.contentHeight));
    }
    c.imageSuffix = imageSuffixFor(variantScale);
    return c;
}

} // namespace tgp
