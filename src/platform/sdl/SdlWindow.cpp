#include "platform/sdl/SdlWindow.hpp"

#include "platform/warn.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <pthread.h>

namespace tgp {

namespace {

std::string named(const char* (*env)(const char*), const char* name) {
    const char* value = env(name);
    return value != nullptr ? value : "";
}

} // namespace

std::string missingDisplay(const char* (*env)(const char*)) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (named(env, "DISPLAY").empty() && named(env, "WAYLAND_DISPLAY").empty() &&
        named(env, "SDL_VIDEODRIVER").empty()) {
        return "no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
#else
    (void)env;
#endif
    return "";
}

std::string namedVideoDrivers(const char* (*env)(const char*)) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (!named(env, "SDL_VIDEODRIVER").empty()) {
        return "";
    }
    std::string drivers;
    if (!named(env, "WAYLAND_DISPLAY").empty()) {
        drivers = "wayland";
    }
    if (!named(env, "DISPLAY").empty()) {
        drivers += drivers.empty() ? "x11" : ",x11";
    }
    return drivers;
#else
    (void)env;
    return "";
#endif
}

std::string unreachableDisplay(const char* (*env)(const char*)) {
    const std::string x = named(env, "DISPLAY");
    const std::string wayland = named(env, "WAYLAND_DISPLAY");
    if (x.empty() && wayland.empty()) {
        return "cannot open a display: SDL_VIDEODRIVER \"" + named(env, "SDL_VIDEODRIVER") +
               "\" names no video driver that works here; unset it";
    }
    std::string which, fix;
    if (!wayland.empty()) {
        const std::string runtime = named(env, "XDG_RUNTIME_DIR");
        which = "the Wayland display \"" + wayland + "\" (WAYLAND_DISPLAY" +
                (runtime.empty() ? ", with no XDG_RUNTIME_DIR" : " in " + runtime) + ")";
        fix = "set WAYLAND_DISPLAY to a running compositor's";
    }
    if (!x.empty()) {
        which +=
            (which.empty() ? "" : " nor ") + std::string("the X display \"") + x + "\" (DISPLAY)";
        fix += (fix.empty() ? "set DISPLAY to a running X server you may use (XAUTHORITY, ssh -X)"
                            : " or DISPLAY to an X server's");
    }
    return "cannot open " + which + ": start the game from the desktop, or " + fix +
           (x.empty() || wayland.empty() ? ", or unset it" : ", or unset them");
}

bool drawsInSoftware(RendererChoice choice, const std::string& platformName,
                     const std::string& devDir) {
    switch (choice) {
    case RendererChoice::Gpu:
        return false;
    case RendererChoice::Software:
        return true;
    case RendererChoice::Auto:
        break;
    }
    if (platformName != "Linux") {
        return false; // phones, tablets and other desktops always have one
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(devDir) / "dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) {
            return false;
        }
    }
    return !fs::exists(fs::path(devDir) / "nvidiactl", ec);
}

void fitWindowToDisplay(int usableW, int usableH, int& w, int& h) {
    if (usableW * 6 / 10 > w) {
        w = usableW * 6 / 10;
        h = w * 9 / 16;
    }
    const double fit = std::min({1.0, usableW * 0.9 / w, usableH * 0.9 / h});
    w = static_cast<int>(w * fit);
    h = static_cast<int>(h * fit);
}

SdlWindow::SdlWindow(const SdlOptions& options, const std::string& packageDir) {
    // One touch is one touch: neither fingers nor the mouse are echoed as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL turns SIGINT and SIGTERM into a quit event, so the loop ends cleanly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Ready before any decoding thread uses it.
    IMG_Init(IMG_INIT_PNG);
    // The largest of the game's icons: the desktop scales it down for the task bar. It is
    // decoded while the window is being made.
    icon_ = decoder_.decode(packageDir + "/icon/tables-gp@4x.png");
    const auto env = [](const char* name) -> const char* { return std::getenv(name); };
    if (const std::string drivers = namedVideoDrivers(env); !drivers.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        shutdown();
        throw std::runtime_error(unreachableDisplay(env));
    }
    try {
        // The game is landscape whatever it is asked for.
        int w = std::max(options.windowW, options.windowH);
        int h = std::min(options.windowW, options.windowH);
        SDL_Rect usable{};
        if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
            usable.h > 0) {
            fitWindowToDisplay(usable.w, usable.h, w, h);
        }
        software_ = drawsInSoftware(options.renderer, SDL_GetPlatform());
        if (!software_) {
            // Mesa's rasteriser on the processor wakes a thread per core at every flush,
            // which costs far more than it saves on frames that change a few small parts.
            // A graphics device's driver ignores it; a value set outside wins.
            setenv("LP_NUM_THREADS", "0", 0);
        }
#ifdef __EMSCRIPTEN__
        // In the browser SDL's framebuffer has the window's size in points: in a canvas of
        // the screen's pixels, drawn in software, the game would fill only its corner.
        constexpr bool kFramebufferInPixels = false;
#else
        constexpr bool kFramebufferInPixels = true;
#endif
        // Made for GL from the start: SDL would otherwise make the window again, shown,
        // when the renderer attaches.
        const auto makeWindow = [&](Uint32 gl) {
            const Uint32 density =
                gl != 0 || kFramebufferInPixels ? Uint32{SDL_WINDOW_ALLOW_HIGHDPI} : 0;
            return SDL_CreateWindow("Tables Grand Prix", SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | density | gl);
        };
        window_ = makeWindow(software_ ? 0 : SDL_WINDOW_OPENGL);
        if (window_ == nullptr && !software_) {
            warn(std::string("no GL window, drawing in software: ") + SDL_GetError());
            software_ = true;
            window_ = makeWindow(0);
        }
        if (window_ == nullptr) {
            throw std::runtime_error(std::string("no window: ") + SDL_GetError());
        }
        if (software_) {
            // Straight into the window as well: SDL would otherwise show it through GL.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        } else {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            if (renderer_ == nullptr) {
                warn(std::string("no accelerated renderer, drawing in software: ") +
                     SDL_GetError());
                software_ = true;
            }
        }
        if (software_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ == nullptr) {
            throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // SDL starts with text input on; the game types only into a focused field.
        SDL_StopTextInput();
    } catch (...) {
        shutdown();
        throw;
    }
}

SdlWindow::~SdlWindow() {
    shutdown();
}

void SdlWindow::shutdown() {
    decoder_.stop();
#ifndef __EMSCRIPTEN__
    if (raiseWatch_.joinable()) {
        stopRaiseWatch_ = true;
        pthread_kill(raiseWatch_.native_handle(), SIGUSR1);
        raiseWatch_.join();
    }
#endif
    IMG_Quit();
    rendererAlive_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_Quit();
}

void SdlWindow::showIcon() {
    if (icon_ == nullptr) {
        return;
    }
    SDL_Surface* icon = icon_->take();
    if (icon == nullptr) {
        warn("no window icon: " + icon_->error());
    } else {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
        windowIcon_ = true;
    }
    icon_.reset();
}

float SdlWindow::pixelsPerWindowPoint() const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    return ww > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
}

void SdlWindow::raiseOnRequest() {
#ifndef __EMSCRIPTEN__ // a browser tab has no second copy to ask
    if (raiseWatch_.joinable()) {
        return;
    }
    raiseEvent_ = SDL_RegisterEvents(1);
    if (raiseEvent_ == static_cast<std::uint32_t>(-1)) {
        return;
    }
    // The request is a signal: this thread waits for it, with every other thread of the
    // game blocking it (DataFolderLock blocked it before any thread began).
    sigset_t request;
    sigemptyset(&request);
    sigaddset(&request, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &request, nullptr);
    raiseWatch_ = std::thread([this, request] {
        int signal = 0;
        while (sigwait(&request, &signal) == 0 && !stopRaiseWatch_) {
            SDL_Event raise{};
            raise.type = raiseEvent_;
            SDL_PushEvent(&raise);
        }
    });
#endif
}

bool SdlWindow::raisedBy(const SDL_Event& event) {
    if (raiseEvent_ == 0 || event.type != raiseEvent_) {
        return false;
    }
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
    return true;
}

} // namespace tgp
