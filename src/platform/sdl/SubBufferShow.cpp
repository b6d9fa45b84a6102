#include "platform/sdl/SubBufferShow.hpp"

#include <SDL.h>

#include <cstring>
#include <string>

namespace tgp {

namespace {

constexpr int kGlxScreen = 0x800C; // GLX_SCREEN, asked of the context

template <class F> F glFunction(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

bool hasWord(const char* list, const char* word) {
    if (list == nullptr) {
        return false;
    }
    const std::string padded = std::string(" ") + list + " ";
    return padded.find(std::string(" ") + word + " ") != std::string::npos;
}

} // namespace

std::unique_ptr<SubBufferShow> SubBufferShow::find(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    const char* video = SDL_GetCurrentVideoDriver();
    // Only SDL's desktop GL renderer on X draws through GLX; the others may not.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0 ||
        video == nullptr || std::strcmp(video, "x11") != 0 ||
        SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
        return nullptr;
    }
    const auto context = glFunction<void* (*)()>("glXGetCurrentContext");
    const auto display = glFunction<DisplayFn>("glXGetCurrentDisplay");
    const auto drawable = glFunction<DrawableFn>("glXGetCurrentDrawable");
    const auto query = glFunction<int (*)(void*, void*, int, int*)>("glXQueryContext");
    const auto extensions = glFunction<const char* (*)(void*, int)>("glXQueryExtensionsString");
    const auto copy = glFunction<CopyFn>("glXCopySubBufferMESA");
    if (context == nullptr || display == nullptr || drawable == nullptr || query == nullptr ||
        extensions == nullptr || copy == nullptr) {
        return nullptr;
    }
    void* current = context();
    void* dpy = display();
    int screen = 0;
    if (current == nullptr || dpy == nullptr || drawable() == 0 ||
        query(dpy, current, kGlxScreen, &screen) != 0 ||
        !hasWord(extensions(dpy, screen), "GLX_MESA_copy_sub_buffer")) {
        return nullptr;
    }
    return std::unique_ptr<SubBufferShow>(new SubBufferShow(copy, display, drawable));
}

void SubBufferShow::show(SDL_Renderer* renderer, const std::vector<PixelRect>& parts,
                         int height) const {
    SDL_RenderFlush(renderer);
    for (const PixelRect& p : parts) {
        // GL counts rows from the bottom. The copy flushes GL itself.
        copy_(display_(), drawable_(), p.x, height - p.y - p.h, p.w, p.h);
    }
}

} // namespace tgp
