#pragma once
// Pictures and rendered texts as textures of the window's renderer.

#include "platform/PictureResidency.hpp"
#include "platform/Renderer.hpp"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace tgp {

class PendingPixels;

// A texture of the pixels as they are where the renderer takes their format (SDL's
// general path copies them through a conversion first); null when it cannot be made.
SDL_Texture* textureOf(SDL_Renderer* renderer, SDL_Surface* pixels);

class SdlImage : public Image {
  public:
    SdlImage(SDL_Texture* texture, int w, int h, std::string source, std::weak_ptr<int> alive)
        : texture_(texture), w_(w), h_(h), source_(std::move(source)), alive_(std::move(alive)) {}
    ~SdlImage() override { destroyTexture(); }
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }
    const std::string& source() const override { return source_; }
    SDL_Texture* texture() const { return texture_; }
    // The same image drawn anew, at its size (a text whose letters have come).
    void replace(SDL_Texture* texture);

    // The texture to draw at w x h pixels, where only `cut` (relative to the picture's
    // place) may show. The software renderer scales a clipped picture from a rounded part
    // of it, so a region drawn again with another clip would not match the frame around
    // it; a copy scaled once as the whole frame draws it is cut exactly. It is cheaper
    // too: frames only blend.
    SDL_Texture* scaledTo(SDL_Renderer* renderer, int w, int h, const PixelRect& cut) const;

  protected:
    bool rendererAlive() const { return !alive_.expired(); }
    void destroyTexture() const;
    mutable SDL_Texture* texture_;

  private:
    static constexpr std::size_t kScaledCopies = 3;
    struct Scaled {
        int w, h;
        PixelRect cut;
        SDL_Texture* texture;
    };
    int w_, h_;
    std::string source_;
    std::weak_ptr<int> alive_;
    mutable std::vector<Scaled> scaled_;
};

// A picture from a file: its texture comes and goes with what is on show. It has none
// until it is first drawn, when its pixels come from the decoder.
class SdlPicture final : public SdlImage, public FilePicture {
  public:
    SdlPicture(SDL_Renderer* renderer, std::shared_ptr<PendingPixels> pixels, int w, int h,
               std::string path, std::string file, std::weak_ptr<int> alive);

  private:
    bool reload() const override;
    void drop() const override;

    SDL_Renderer* renderer_;
    std::string file_;
    mutable std::shared_ptr<PendingPixels> pending_;
};

} // namespace tgp
