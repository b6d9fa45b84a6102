#pragma once
// The real device: an SDL window with the content area letterboxed in it, SDL_ttf text,
// SDL_mixer sound and native message boxes. Each capability is a part of its own; this
// owns them all, made in the order they need each other and gone in the reverse.

#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/SdlCanvas.hpp"
#include "platform/sdl/SdlClock.hpp"
#include "platform/sdl/SdlFolders.hpp"
#include "platform/sdl/SdlInput.hpp"
#include "platform/sdl/SdlOptions.hpp"
#include "platform/sdl/SdlSystem.hpp"
#include "platform/sdl/SdlText.hpp"
#include "platform/sdl/SdlWindow.hpp"

namespace tgp {

class SdlPlatform : public SdlFolders,
                    public SdlClock,
                    public SdlWindow,
                    public SdlSystem,
                    protected SdlText,
                    public SdlCanvas,
                    public SdlAudio,
                    public SdlInput {
  public:
    // Throws std::runtime_error when there is no video or no window can be made.
    explicit SdlPlatform(const SdlOptions& options);
};

} // namespace tgp
