#pragma once
// Drawing into the window with the content area letterboxed in it. A frame is recorded
// first and drawn at its end, where it is known what changed: only that is drawn and
// shown again, and nothing when nothing changed.

#include "platform/FrameDiff.hpp"
#include "platform/PictureResidency.hpp"
#include "platform/Renderer.hpp"
#include "platform/sdl/SdlOptions.hpp"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace tgp {

class Folders;
class SdlImage;
class SdlText;
class SdlWindow;
class SubBufferShow;
class System;

class SdlCanvas : public Renderer {
  public:
    // Pictures come from the package folder; their scale follows the device's screen.
    SdlCanvas(const SdlOptions& options, SdlWindow& window, SdlText& text, const Folders& folders,
              const System& system);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void setContentSize(float width, float height) override;
    float pixelsPerContentUnit() const override;
    // The window's display in full, in pixels, when no screen is posed.
    void largestWindowPixels(int& width, int& height) const override;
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
    int refreshRateHz() const override;

    // Pictures from files that hold their pixels now.
    std::size_t residentPictures() const { return pictures_.residentCount(); }
    // The last presented frame, bands included, as a PNG file. Reads back what the
    // renderer kept, which the software renderer always does. False when it cannot.
    bool saveFrame(const std::string& path) const;
    // The next frame is drawn and presented whole, whatever changed.
    void redrawWhole();
    // Faces have come for letters left out of texts drawn before: those texts are drawn
    // again, in place, and the next frame shows them whole.
    void redrawTextsWithGaps();
    bool shownAFrame() const { return shownAFrame_; }

  private:
    Rect inWindow(const Rect& content) const;      // in window pixels, unrounded
    PixelRect covering(const Rect& content) const; // the pixels a draw there may change
    PixelRect filling(const Rect& content) const;  // the pixels a draw there sets wholly
    bool keepCanvas();
    void present(const Damage& damage, bool canvas);
    void record(DrawOp op);
    void replay(const DrawOp& op, const PixelRect& part);
    void redraw(const PixelRect& region);

    SdlWindow& window_;
    SdlText& text_;
    const Folders& folders_;
    const System& system_;
    SDL_Renderer* renderer_;
    bool software_;
    bool posedScreen_;  // the screen is the command line's, not the window's display
    bool fixedRefresh_; // frames fall on virtual moments
    PictureResidency pictures_;
    float contentW_ = 480, contentH_ = 320;
    PixelMap frame_;                           // the fit of the frame being drawn
    PixelRect clip_;                           // where the frame may draw now
    std::vector<DrawOp> drawing_;              // the frame being drawn
    std::vector<DrawOp> shown_;                // the frame on the screen
    PixelMap shownMap_;                        // and its fit
    bool wholeNext_ = true;                    // what the window shows cannot be kept
    bool shownAFrame_ = false;                 // the window shows the game
    SDL_Texture* canvas_ = nullptr;            // GL: the frame on the screen
    std::unique_ptr<SubBufferShow> subBuffer_; // GL: shows parts of a back buffer kept
    struct TextWithGaps {
        std::weak_ptr<SdlImage> image;
        std::string text;
        TextStyle style;
        float scale;
    };
    std::vector<TextWithGaps> withGaps_;
};

} // namespace tgp
