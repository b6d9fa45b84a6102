#include "platform/sdl/SdlImage.hpp"

#include "platform/sdl/PictureDecoder.hpp"
#include "platform/warn.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace tgp {

SDL_Texture* textureOf(SDL_Renderer* renderer, SDL_Surface* pixels) {
    const Uint32 format = pixels->format->format;
    SDL_RendererInfo info{};
    const bool taken =
        SDL_GetRendererInfo(renderer, &info) == 0 &&
        std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
            info.texture_formats + info.num_texture_formats;
    Uint32 key = 0;
    if (!taken || SDL_ISPIXELFORMAT_INDEXED(format) || SDL_GetColorKey(pixels, &key) == 0 ||
        SDL_MUSTLOCK(pixels)) {
        return SDL_CreateTextureFromSurface(renderer, pixels);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (texture == nullptr) {
        return nullptr;
    }
    if (SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(pixels, &blend);
    SDL_SetTextureBlendMode(texture, blend);
    return texture;
}

SDL_Texture* SdlImage::scaledTo(SDL_Renderer* renderer, int w, int h, const PixelRect& cut) const {
    int tw = 0, th = 0;
    Uint32 format = 0;
    if (texture_ == nullptr || SDL_QueryTexture(texture_, &format, nullptr, &tw, &th) != 0 ||
        (tw == w && th == h)) {
        return texture_; // unscaled pictures are cut exactly as they are
    }
    const bool whole = cut == PixelRect{0, 0, w, h};
    for (const Scaled& s : scaled_) {
        if (s.w == w && s.h == h && s.cut == cut) {
            return s.texture;
        }
    }
    // A cut picture needs transparency around what shows.
    const Uint32 copyFormat =
        whole || SDL_ISPIXELFORMAT_ALPHA(format) ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
    SDL_Texture* copy = SDL_CreateTexture(renderer, copyFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (copy == nullptr) {
        return texture_; // scaled as it is drawn
    }
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture_, &blend);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture_, 255);
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, copy);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    const SDL_Rect clip{cut.x, cut.y, cut.w, cut.h};
    SDL_RenderSetClipRect(renderer, whole ? nullptr : &clip);
    SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, target);
    SDL_SetTextureBlendMode(texture_, blend);
    SDL_SetTextureBlendMode(copy, whole ? blend : SDL_BLENDMODE_BLEND);
    // A picture shows at one size and place in its clip; more only while it scrolls
    // or the window is resized.
    if (scaled_.size() >= kScaledCopies) {
        SDL_DestroyTexture(scaled_.front().texture);
        scaled_.erase(scaled_.begin());
    }
    scaled_.push_back({w, h, cut, copy});
    return copy;
}

void SdlImage::replace(SDL_Texture* texture) {
    destroyTexture();
    texture_ = texture;
}

void SdlImage::destroyTexture() const {
    // Once the renderer is gone it has freed the textures itself.
    if (rendererAlive()) {
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        for (const Scaled& s : scaled_) {
            SDL_DestroyTexture(s.texture);
        }
    }
    texture_ = nullptr;
    scaled_.clear();
}

SdlPicture::SdlPicture(SDL_Renderer* renderer, std::shared_ptr<PendingPixels> pixels, int w, int h,
                       std::string path, std::string file, std::weak_ptr<int> alive)
    : SdlImage(nullptr, w, h, std::move(path), std::move(alive)),
      FilePicture(FilePicture::NotYetLoaded{}), renderer_(renderer), file_(std::move(file)),
      pending_(std::move(pixels)) {}

bool SdlPicture::reload() const {
    if (!rendererAlive()) {
        return false;
    }
    const bool again = pending_ == nullptr;
    SDL_Surface* pixels = again ? IMG_Load(file_.c_str()) : pending_->take();
    std::string error = again ? SDL_GetError() : pending_->error();
    pending_.reset();
    // Placed by the size its header gave: pixels of another size are not these.
    if (pixels != nullptr && (pixels->w != pixelWidth() || pixels->h != pixelHeight())) {
        SDL_FreeSurface(pixels);
        pixels = nullptr;
        error = "its size changed";
    }
    texture_ = pixels != nullptr ? textureOf(renderer_, pixels) : nullptr;
    if (pixels != nullptr && texture_ == nullptr) {
        error = SDL_GetError();
    }
    SDL_FreeSurface(pixels);
    if (texture_ == nullptr) {
        warn("cannot load " + source() + (again ? " again: " : ": ") + error);
    }
    return texture_ != nullptr;
}

void SdlPicture::drop() const {
    destroyTexture();
    pending_.reset();
}

} // namespace tgp
