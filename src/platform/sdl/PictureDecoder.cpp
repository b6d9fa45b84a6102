#include "platform/sdl/PictureDecoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <utility>

namespace tgp {

namespace {

// The main thread draws meanwhile; a screen's pictures take a few milliseconds each.
unsigned workerCount() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    const int cores = SDL_GetCPUCount();
    return static_cast<unsigned>(std::clamp(cores - 1, 1, 3));
#endif
}

// A palette with neither a transparent colour nor translucent ones.
bool opaquePalette(SDL_Surface& pixels) {
    const SDL_Palette* palette = pixels.format->palette;
    Uint32 key = 0;
    if (pixels.format->format != SDL_PIXELFORMAT_INDEX8 || palette == nullptr ||
        SDL_GetColorKey(&pixels, &key) == 0) {
        return false;
    }
    return std::all_of(palette->colors, palette->colors + palette->ncolors,
                       [](const SDL_Color& c) { return c.a == SDL_ALPHA_OPAQUE; });
}

} // namespace

PendingPixels::~PendingPixels() {
    SDL_FreeSurface(pixels_);
}

SDL_Surface* PendingPixels::take() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    return std::exchange(pixels_, nullptr);
}

void PendingPixels::decodeNow() {
    SDL_Surface* pixels = IMG_Load(file_.c_str());
    if (pixels != nullptr && opaquePalette(*pixels)) {
        // Every renderer would turn these into 32-bit pixels with the same call, on the
        // thread that has to draw.
        SDL_Surface* full = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGB888, 0);
        if (full != nullptr) {
            SDL_FreeSurface(pixels);
            pixels = full;
        }
    }
    finish(pixels, pixels == nullptr ? SDL_GetError() : ""); // SDL's errors are per thread
}

void PendingPixels::finish(SDL_Surface* pixels, std::string error) {
    {
        const std::lock_guard lock(mutex_);
        pixels_ = pixels;
        error_ = std::move(error);
        finished_ = true;
    }
    done_.notify_all();
}

PictureDecoder::~PictureDecoder() {
    stop();
}

void PictureDecoder::stop() {
    std::deque<std::shared_ptr<PendingPixels>> left;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(queue_);
    }
    queued_.notify_all();
    for (SDL_Thread* worker : workers_) {
        SDL_WaitThread(worker, nullptr);
    }
    workers_.clear();
    for (const auto& pending : left) {
        pending->finish(nullptr, "not decoded before the game ended");
    }
}

std::shared_ptr<PendingPixels> PictureDecoder::decode(const std::string& file) {
    auto pending = std::make_shared<PendingPixels>(file);
    const unsigned wanted = workerCount();
    bool queued = false;
    {
        const std::lock_guard lock(mutex_);
        if (wanted > 0 && !stopping_) {
            queue_.push_back(pending);
            // Started with the first picture, so a window that never shows one has none.
            for (unsigned i = static_cast<unsigned>(workers_.size()); i < wanted; ++i) {
                if (SDL_Thread* worker = SDL_CreateThread(work, "tgp-pictures", this)) {
                    workers_.push_back(worker);
                }
            }
            queued = !workers_.empty();
            if (!queued) {
                queue_.pop_back(); // no thread to be had: decoded here
            }
        }
    }
    if (queued) {
        queued_.notify_one();
    } else {
        pending->decodeNow();
    }
    return pending;
}

int PictureDecoder::work(void* decoder) {
    auto& self = *static_cast<PictureDecoder*>(decoder);
    for (;;) {
        std::shared_ptr<PendingPixels> next;
        {
            std::unique_lock lock(self.mutex_);
            self.queued_.wait(lock, [&self] { return self.stopping_ || !self.queue_.empty(); });
            if (self.stopping_) {
                return 0;
            }
            next = std::move(self.queue_.front());
            self.queue_.pop_front();
        }
        next->decodeNow();
    }
}

} // namespace tgp
