#pragma once
// The game's one window and the renderer that draws into it, which the drawing, the
// input and the alerts share. Made first and gone last: SDL starts and ends with it.

#include "platform/sdl/PictureDecoder.hpp"
#include "platform/sdl/SdlOptions.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tgp {

// Whether to draw in software: asked for, or Auto on a Linux machine with no graphics
// device under devDir ("/dev" but in tests). platformName is SDL's, e.g. "Linux".
bool drawsInSoftware(RendererChoice choice, const std::string& platformName,
                     const std::string& devDir = "/dev");

// The first window's size on a display whose usable area is usableW x usableH points:
// w x h, grown to 60 % of that width at 16:9 when smaller, shrunk to 90 % of it either
// way when larger.
void fitWindowToDisplay(int usableW, int usableH, int& w, int& h);

// Why the game has nowhere to show its window, or empty when it has: on a Linux desktop
// with neither X nor Wayland named, SDL would otherwise draw off screen, unseen, until
// killed. env reads the environment.
std::string missingDisplay(const char* (*env)(const char*));

// The video drivers SDL may try: those of the displays named (Wayland, then X), or empty
// when SDL_VIDEODRIVER chooses or nothing is named. Without it SDL takes an unseen one.
std::string namedVideoDrivers(const char* (*env)(const char*));
// The one line said when the displays named cannot be opened: which, and what to do.
std::string unreachableDisplay(const char* (*env)(const char*));

class SdlWindow {
  public:
    // Throws std::runtime_error when there is no video or no window can be made. The
    // window shows the icon found in the package folder.
    SdlWindow(const SdlOptions& options, const std::string& packageDir);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Images may outlive the renderer that owns their textures; they ask this first.
    std::weak_ptr<int> rendererAlive() const { return rendererAlive_; }
    bool softwareRenderer() const { return software_; }
    // Whether the window shows the game's icon (the task bar's and the title bar's), given
    // it now if it was still to come.
    bool hasWindowIcon() {
        showIcon();
        return windowIcon_;
    }
    // Gives the window its icon, once. Handing a large icon to the desktop takes a good
    // part of the time the first frame takes, so that comes first.
    void showIcon();
    // Window coordinates are points; on a high-density screen a point is several pixels.
    float pixelsPerWindowPoint() const;
    // Decodes pictures on other threads: the icon's while the window is being made, then
    // the screens'.
    PictureDecoder& pictureDecoder() { return decoder_; }

    // From now on a request of a later copy of the game (DataFolderLock) brings the window
    // to the front.
    void raiseOnRequest();
    // Whether the event is such a request; the window has then come to the front.
    bool raisedBy(const SDL_Event& event);

  private:
    void shutdown();

    PictureDecoder decoder_;
    std::shared_ptr<PendingPixels> icon_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<int> rendererAlive_ = std::make_shared<int>(0);
    bool software_ = false;
    bool windowIcon_ = false;
    std::uint32_t raiseEvent_ = 0; // SDL's event type for a request to raise the window
    std::thread raiseWatch_;
    std::atomic<bool> stopRaiseWatch_ = false;
};

} // namespace tgp
