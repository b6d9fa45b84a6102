#pragma once
// GL shown without swapping buffers, where the X server's GL can copy a part of the back
// buffer to the window (GLX_MESA_copy_sub_buffer). The back buffer then keeps every pixel
// drawn into it, so a frame is drawn and shown only where it changed: a swap would leave
// it undefined and make every frame whole.

#include "platform/drawing.hpp"

#include <memory>
#include <vector>

struct SDL_Renderer;

namespace tgp {

class SubBufferShow {
  public:
    // Null where the renderer is not GL on X or its GL cannot copy a part.
    static std::unique_ptr<SubBufferShow> find(SDL_Renderer* renderer);
    // Shows these parts of what the renderer drew, in a back buffer of `height` pixels.
    void show(SDL_Renderer* renderer, const std::vector<PixelRect>& parts, int height) const;

    using CopyFn = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    using DisplayFn = void* (*)();
    using DrawableFn = unsigned long (*)();

  private:
    SubBufferShow(CopyFn copy, DisplayFn display, DrawableFn drawable)
        : copy_(copy), display_(display), drawable_(drawable) {}
    CopyFn copy_;
    DisplayFn display_;
    DrawableFn drawable_;
};

} // namespace tgp
