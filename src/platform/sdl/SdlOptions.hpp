#pragma once
// How the desktop game is asked to run. The command line can make the desktop pose as any
// device (model, screen, platform, locale) so every content area can be tried.

#include <optional>
#include <string>

namespace tgp {

// How frames are drawn. Auto uses the graphics processor where the machine has one and
// SDL's own software renderer where it has none: GL there would be a rasteriser on the
// processor too, costing several times the memory and processor time for the same frames.
enum class RendererChoice { Auto, Gpu, Software };

struct SdlOptions {
    std::string dataDir;     // empty: the user's preference folder for the game
    std::string cacheDir;    // empty: caches/ in the data folder
    std::string packageDir;  // empty: the assets beside the executable or in its share folder
    std::string deviceModel; // empty: "Desktop"
    int screenW = 0;         // the emulated physical screen; 0: the window's own size
    int screenH = 0;
    std::string platformName;                 // empty: the real one
    std::optional<std::string> localeCountry; // unset: the user's preferred locale
    int windowW = 1140;
    int windowH = 640;
    // Open the window at a size that suits its display instead (the desktop's default):
    // 60 % of its usable width, 16:9, no smaller than windowW x windowH where that fits.
    bool fitDisplay = false;
    // For scripted runs such as reference screenshots: time moves only when the loop waits
    // with nothing queued (as on the headless backend) and the random source is seeded, so
    // every frame can be repeated exactly.
    bool virtualClock = false;
    std::optional<unsigned> seed;
    RendererChoice renderer = RendererChoice::Auto;
};

} // namespace tgp
