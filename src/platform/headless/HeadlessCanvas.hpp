#pragma once
// Drawing without pixels: each frame is kept as the list of what it drew. Pictures are not
// decoded; their sizes come from the PNG header, so a screen builds exactly as it would on
// a device, and texts are measured by a fixed model of the glyphs.

#include "platform/PictureResidency.hpp"
#include "platform/Renderer.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tgp {

class Folders;
class System;

class HeadlessCanvas : public Renderer {
  public:
    // The pictures come from the package folder; the scale follows the device's screen.
    HeadlessCanvas(const Folders& folders, const System& system);

    void setContentSize(float width, float height) override;
    float pixelsPerContentUnit() const override;
    ImagePtr loadImage(const std::string& path) override;
    using Renderer::renderText;
    ImagePtr renderText(const std::string& text, const TextStyle& style, float& width,
                        float& height) override;
    void measureText(const std::string& text, const TextStyle& style, float& width,
                     float& height) override;
    void beginFrame() override;
    void drawImage(const Image& image, const Rect& dst, float alpha) override;
    void fillRect(const Rect& dst, Color color) override;
    void setClip(const std::optional<Rect>& clip) override;
    Presented endFrame() override;
    PixelMap pixelMap() const override;
    void releaseUndrawnPictures() override;
    int refreshRateHz() const override { return 60; }

    struct DrawCall {
        enum class Kind { Image, Text, Rect } kind;
        std::string source; // image path or text
        Rect rect;          // content units
        float alpha;
        Color color;              // of a Rect
        std::optional<Rect> clip; // what of rect can show, when clipped
    };
    // Draw calls of the latest complete frame; calls wholly outside the clip are left out.
    std::vector<DrawCall> lastFrame;
    int framesPresented = 0;
    int pictureLoads = 0; // every read of a picture file, first loads and reloads alike
    // The files of the pictures holding their pixels now.
    std::vector<std::string> residentPictures() const;

  private:
    bool visibleInClip(const Rect& dst) const;
    const Folders& folders_;
    const System& system_;
    float contentW_ = 480, contentH_ = 320;
    std::vector<DrawCall> building_;
    PictureResidency pictures_;
    std::optional<Rect> clip_;
};

} // namespace tgp
