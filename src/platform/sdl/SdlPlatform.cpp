#include "platform/sdl/SdlPlatform.hpp"

#include "platform/bidi.hpp"
#include "platform/files.hpp"
#include "platform/letterbox.hpp"
#include "platform/sdl/SubBufferShow.hpp"
#include "platform/warn.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <pthread.h>

namespace tgp {

namespace {

namespace fs = std::filesystem;

// The tune's channel; channel 0 is kept out of the effects' way too so that the game's
// channel numbers are the mixer's.
constexpr int kReservedChannels = 2;
constexpr int kMixerChannels = 16;
// Where a virtual clock's calendar starts: a fixed day, so dated prompts repeat too.
constexpr std::int64_t kVirtualEpochSeconds = 1'700'000'000;
// How far one notch of a mouse wheel scrolls, in content units.
constexpr float kWheelStepUnits = 40;

class SdlImage : public Image {
  public:
    SdlImage(SDL_Texture* texture, int w, int h, std::string source, std::weak_ptr<int> alive)
        : texture_(texture), w_(w), h_(h), source_(std::move(source)), alive_(std::move(alive)) {}
    ~SdlImage() override { destroyTexture(); }
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }
    const std::string& source() const override { return source_; }
    SDL_Texture* texture() const { return texture_; }

    // The texture to draw at w x h pixels, where only `cut` (relative to the picture's
    // place) may show. The software renderer scales a clipped picture from a rounded part
    // of it, so a region drawn again with another clip would not match the frame around
    // it; a copy scaled once as the whole frame draws it is cut exactly. It is cheaper
    // too: frames only blend.
    SDL_Texture* scaledTo(SDL_Renderer* renderer, int w, int h, const PixelRect& cut) const {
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

  protected:
    bool rendererAlive() const { return !alive_.expired(); }
    void destroyTexture() const {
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

// A picture from a file: its texture comes and goes with what is on show.
class SdlPicture : public SdlImage, public FilePicture {
  public:
    SdlPicture(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h, std::string path,
               std::string file, std::weak_ptr<int> alive)
        : SdlImage(texture, w, h, std::move(path), std::move(alive)), renderer_(renderer),
          file_(std::move(file)) {}

  private:
    bool reload() const override {
        if (!rendererAlive()) {
            return false;
        }
        texture_ = IMG_LoadTexture(renderer_, file_.c_str());
        if (texture_ == nullptr) {
            warn("cannot load " + source() + " again: " + IMG_GetError());
        }
        return texture_ != nullptr;
    }
    void drop() const override { destroyTexture(); }

    SDL_Renderer* renderer_;
    std::string file_;
};

int toPixels(float units, float scale) {
    return static_cast<int>(std::lround(units * scale));
}

std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255));
}

float alignFactor(Align align) {
    switch (align) {
    case Align::Center:
        return 0.5f;
    case Align::Right:
        return 1;
    case Align::Left:
        break;
    }
    return 0;
}

int ttfAlign(Align align) {
    switch (align) {
    case Align::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case Align::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case Align::Left:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

std::string defaultPackageDir() {
    fs::path base;
    if (char* exe = SDL_GetBasePath()) {
        base = exe;
        SDL_free(exe);
    }
    const fs::path beside = base / "assets";
    if (fs::is_directory(beside)) {
        return beside.string();
    }
    return (base / ".." / "share" / "tables-gp" / "assets").lexically_normal().string();
}

std::string preferredCountry() {
    std::string country;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
            if (l->country != nullptr) {
                country = l->country;
                break;
            }
        }
        SDL_free(locales);
    }
    return country;
}

// Fonts named so in fonts/ stand behind every face, tried in the order of their names.
constexpr const char* kFallbackPrefix = "Fallback-";

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// A font name from a layout must name a file in fonts/, nothing beside it.
bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

std::string missingDisplay(const char* (*env)(const char*)) {
#if defined(__linux__) && !defined(__ANDROID__)
    const auto set = [env](const char* name) {
        const char* value = env(name);
        return value != nullptr && value[0] != '\0';
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        return "no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
#else
    (void)env;
#endif
    return "";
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

std::string userDataDir() {
    // An empty variable is as good as none: HOME= must not put the records under the root.
    const auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] == '/' ? value : "";
    };
    std::string base = variable("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = variable("HOME");
        if (home.empty()) {
            if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
                home = user->pw_dir;
            }
        }
        if (home.empty() || home == "/") {
            throw std::runtime_error(
                "no home folder for the records; choose one with --data-dir DIR");
        }
        base = home + "/.local/share";
    }
    return base + "/Orvane/TablesGrandPrix";
}

bool isOpenableAddress(const std::string& address) {
    if (std::any_of(address.begin(), address.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F;
        })) {
        return false;
    }
    std::string lower(address.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://") ||
           lower.starts_with("market:");
}

struct SdlPlatform::TextLines {
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> lines; // the rendered lines; null for an empty text
    int boxW = 0, boxH = 0;                   // the picture's size in pixels
    int offsetX = 0;                          // where the lines sit in the box
};

SdlPlatform::SdlPlatform(SdlOptions options)
    : options_(std::move(options)), rng_(options_.seed.value_or(std::random_device{}())) {
    // One touch is one touch: neither fingers nor the mouse are echoed as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL turns SIGINT and SIGTERM into a quit event, so the loop ends cleanly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    }
    try {
        // The game is landscape whatever it is asked for.
        int w = std::max(options_.windowW, options_.windowH);
        int h = std::min(options_.windowW, options_.windowH);
        SDL_Rect usable{};
        if (options_.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
            usable.h > 0) {
            fitWindowToDisplay(usable.w, usable.h, w, h);
        }
        software_ = drawsInSoftware(options_.renderer, SDL_GetPlatform());
        if (!software_) {
            // Mesa's rasteriser on the processor wakes a thread per core at every flush,
            // which costs far more than it saves on frames that change a few small parts.
            // A graphics device's driver ignores it; a value set outside wins.
            setenv("LP_NUM_THREADS", "0", 0);
        }
        // Made for GL from the start: SDL would otherwise make the window again, shown,
        // when the renderer attaches.
        const Uint32 gl = software_ ? 0 : SDL_WINDOW_OPENGL;
        window_ =
            SDL_CreateWindow("Tables Grand Prix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                             h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | gl);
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
        } else {
            subBuffer_ = SubBufferShow::find(renderer_);
        }
        if (renderer_ == nullptr) {
            throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // SDL starts with text input on; the game types only into a focused field.
        SDL_StopTextInput();
        IMG_Init(IMG_INIT_PNG);
        if (TTF_Init() != 0) {
            throw std::runtime_error(std::string("no text: ") + TTF_GetError());
        }
        openAudio();

        packageDir_ = options_.packageDir.empty() ? defaultPackageDir() : options_.packageDir;
        documentsDir_ = options_.dataDir.empty() ? userDataDir() : options_.dataDir;
        setWindowIcon();
        for (const std::string& dir : {documentsDir_, cachesDir(), tempDir()}) {
            std::error_code error;
            fs::create_directories(dir, error);
            if (error) {
                warn("cannot make " + dir + ": " + error.message() +
                     "; choose another folder for the records with --data-dir DIR");
                break;
            }
        }
    } catch (...) {
        shutdown();
        throw;
    }
    if (options_.deviceModel.empty()) {
        options_.deviceModel = "Desktop";
    }
    if (options_.platformName.empty()) {
        options_.platformName = SDL_GetPlatform();
    }
    if (!options_.localeCountry) {
        options_.localeCountry = preferredCountry();
    }
}

std::string SdlPlatform::defaultDataDir() {
    return userDataDir();
}

void SdlPlatform::raiseOnRequest() {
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

void SdlPlatform::setWindowIcon() {
    // The largest of the game's icons: the desktop scales it down for the task bar.
    const std::string file = packageDir_ + "/icon/tables-gp@4x.png";
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (icon == nullptr) {
        warn("no window icon: " + std::string(IMG_GetError()));
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    windowIcon_ = true;
}

SdlPlatform::~SdlPlatform() {
    shutdown();
}

void SdlPlatform::shutdown() {
#ifndef __EMSCRIPTEN__
    if (raiseWatch_.joinable()) {
        stopRaiseWatch_ = true;
        pthread_kill(raiseWatch_.native_handle(), SIGUSR1);
        raiseWatch_.join();
    }
#endif
    for (int channel = 0; channel < static_cast<int>(chunks_.size()); ++channel) {
        releaseChunk(channel);
    }
    if (audio_) {
        stopStream();
        Mix_CloseAudio();
        audio_ = false;
    }
    Mix_Quit();
    for (auto& [key, f] : fonts_) {
        if (f != nullptr) {
            TTF_CloseFont(f);
        }
    }
    fonts_.clear();
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    IMG_Quit();
    rendererAlive_.reset();
    canvas_ = nullptr; // the renderer's to free
    subBuffer_.reset();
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

// ---- device

DeviceInfo SdlPlatform::device() const {
    DeviceInfo d{options_.deviceModel, options_.screenW, options_.screenH, options_.platformName,
                 options_.localeCountry.value_or("")};
    if (d.screenPixelsW <= 0 || d.screenPixelsH <= 0) {
        SDL_GetRendererOutputSize(renderer_, &d.screenPixelsW, &d.screenPixelsH);
    }
    return d;
}

std::uint64_t SdlPlatform::nowMs() const {
    return options_.virtualClock ? virtualNowMs_ : SDL_GetTicks64() - blockedMs_;
}

std::int64_t SdlPlatform::unixSeconds() const {
    if (options_.virtualClock) {
        return kVirtualEpochSeconds + static_cast<std::int64_t>(virtualNowMs_ / 1000);
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int SdlPlatform::randomInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng_);
}

// ---- display

void SdlPlatform::setContentSize(float width, float height) {
    contentW_ = width;
    contentH_ = height;
}

void SdlPlatform::largestWindowPixels(int& width, int& height) const {
    width = height = 0;
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (options_.screenW > 0 || display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        return; // a posed screen is the whole screen
    }
    const float ratio = pixelsPerWindowPoint();
    width = static_cast<int>(std::lround(static_cast<float>(bounds.w) * ratio));
    height = static_cast<int>(std::lround(static_cast<float>(bounds.h) * ratio));
}

float SdlPlatform::pixelsPerContentUnit() const {
    return deviceScale(device(), contentW_, contentH_);
}

// Window coordinates are points; on a high-density screen a point is several pixels.
float SdlPlatform::pixelsPerWindowPoint() const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    return ww > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
}

void SdlPlatform::windowToContent(float wx, float wy, float& cx, float& cy) const {
    const float ratio = pixelsPerWindowPoint();
    const PixelMap lb = pixelMap();
    cx = (wx * ratio - lb.offsetX) / lb.scale;
    cy = (wy * ratio - lb.offsetY) / lb.scale;
}

ImagePtr SdlPlatform::loadImage(const std::string& path) {
    // A missing file is expected (variants are probed), so it is not reported.
    std::string file = packageDir_ + "/" + path;
    // A picture far larger than any screen needs is refused before it is decoded.
    int headerW = 0, headerH = 0;
    if (!pngHeaderSize(file, headerW, headerH)) {
        return nullptr;
    }
    SDL_Texture* texture = IMG_LoadTexture(renderer_, file.c_str());
    if (texture == nullptr) {
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    auto picture = std::make_shared<SdlPicture>(renderer_, texture, w, h, path, std::move(file),
                                                rendererAlive_);
    pictures_.track(picture);
    return picture;
}

const std::string& SdlPlatform::fontFile(const std::string& name) {
    if (auto it = fontFiles_.find(name); it != fontFiles_.end()) {
        return it->second;
    }
    const fs::path dir = fs::path(packageDir_) / "fonts";
    std::vector<fs::path> candidates;
    if (plainName(name)) {
        candidates = {dir / (name + ".otf"), dir / (name + ".ttf"), dir / (name + ".ttc")};
    }
    std::vector<fs::path> others;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const auto ext = entry.path().extension();
        // A fallback face has only some scripts: no stand-in for a whole face.
        if ((ext == ".otf" || ext == ".ttf") &&
            !entry.path().filename().string().starts_with(kFallbackPrefix)) {
            others.push_back(entry.path());
        }
    }
    std::sort(others.begin(), others.end());
    candidates.insert(candidates.end(), others.begin(), others.end());

    std::string& chosen = fontFiles_[name];
    for (std::size_t i = 0; i < candidates.size() && chosen.empty(); ++i) {
        if (TTF_Font* probe = TTF_OpenFont(candidates[i].c_str(), 12)) {
            TTF_CloseFont(probe);
            chosen = candidates[i].string();
            if (i >= 3 || !plainName(name)) {
                warn("font " + name + " is missing; using " + chosen);
            }
        }
    }
    // Every face looks in the same folder: one line says it for all of them.
    if (chosen.empty() && !noFontTold_) {
        noFontTold_ = true;
        warn("no font in " + dir.string() + "; texts are not drawn");
    }
    return chosen;
}

TTF_Font* SdlPlatform::font(const std::string& name, int pixelSize) {
    const auto key = std::make_pair(name, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    const std::string& file = fontFile(name);
    // SDL_ttf's point is a pixel at its default 72 dpi.
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    fonts_[key] = f;
    return f;
}

const std::vector<std::string>& SdlPlatform::fallbackFaces() {
    if (!fallbackFaces_) {
        fallbackFaces_.emplace();
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(packageDir_) / "fonts", error)) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with(kFallbackPrefix) && entry.path().extension() != ".txt") {
                fallbackFaces_->push_back(entry.path().stem().string());
            }
        }
        std::sort(fallbackFaces_->begin(), fallbackFaces_->end());
    }
    return *fallbackFaces_;
}

bool SdlPlatform::oneSizeFace(const std::string& name, TTF_Font* face, int pixelSize) {
    if (auto it = oneSizeFaces_.find(name); it != oneSizeFaces_.end()) {
        return it->second;
    }
    // SDL_ttf gives such a face at its one size whatever is asked.
    TTF_Font* twice = font(name, pixelSize * 2);
    const bool oneSize = twice != nullptr && TTF_FontHeight(twice) == TTF_FontHeight(face);
    oneSizeFaces_[name] = oneSize;
    return oneSize;
}

bool SdlPlatform::needsRuns(const std::string& text, TTF_Font* primary) const {
    const auto points = decodeUtf8(text);
    return std::any_of(points.begin(), points.end(), [primary](const CodePoint& c) {
        return c.value != '\n' && (directionOf(c.value) == Direction::RightToLeft ||
                                   TTF_GlyphIsProvided32(primary, c.value) == 0);
    });
}

SDL_Surface* SdlPlatform::renderRuns(const std::string& line, TTF_Font* primary,
                                     const TextStyle& style, int pixelSize) {
    struct Run {
        std::size_t from, to;
        TTF_Font* font;
        bool oneSize; // a face of one picture size, such as colour emoji
        int level;    // 0 reads left to right, 1 right to left, 2 left to right inside it
        const char* script;
        Surface picture = nullptr;
        SDL_Rect at{};
    };
    const auto points = decodeUtf8(line);
    const bool rtlLine = baseDirection(points) == Direction::RightToLeft;
    const Direction lineDirection = rtlLine ? Direction::RightToLeft : Direction::LeftToRight;
    std::vector<Run> runs;
    Direction previous = lineDirection;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i].value;
        TTF_Font* face = primary;
        bool oneSize = false;
        Direction d = directionOf(c);
        if (clingsToPrevious(c) && !runs.empty()) {
            face = runs.back().font;
            oneSize = runs.back().oneSize;
            d = previous;
        } else if (TTF_GlyphIsProvided32(primary, c) == 0) {
            for (const std::string& name : fallbackFaces()) {
                TTF_Font* f = font(name, pixelSize);
                if (f != nullptr && TTF_GlyphIsProvided32(f, c) != 0) {
                    face = f;
                    // SDL_ttf gives such a face at its one size whatever is asked.
                    TTF_Font* twice = font(name, pixelSize * 2);
                    oneSize = twice != nullptr && TTF_FontHeight(twice) == TTF_FontHeight(f);
                    break;
                }
            }
        }
        if (d == Direction::Neutral) {
            // Between letters of one direction it reads their way, else the line's.
            Direction next = Direction::Neutral;
            for (std::size_t k = i + 1; k < points.size() && next == Direction::Neutral; ++k) {
                next = directionOf(points[k].value);
            }
            d = next == previous ? previous : lineDirection;
        }
        previous = d;
        const int level = d == Direction::RightToLeft ? 1 : (rtlLine ? 2 : 0);
        if (!runs.empty() && runs.back().font == face && runs.back().level == level) {
            runs.back().to = points[i].to;
            if (std::string_view(runs.back().script) == "Latn") {
                runs.back().script = scriptOf(c);
            }
        } else {
            runs.push_back({points[i].from, points[i].to, face, oneSize, level, scriptOf(c)});
        }
    }
    // From reading order to drawing order: every stretch at a level or above turns
    // round, from the highest level down.
    for (int level = 2; level >= 1; --level) {
        for (auto it = runs.begin(); it != runs.end();) {
            if (it->level < level) {
                ++it;
                continue;
            }
            const auto end =
                std::find_if(it, runs.end(), [level](const Run& r) { return r.level < level; });
            std::reverse(it, end);
            it = end;
        }
    }

    const SDL_Color color{style.color.r, style.color.g, style.color.b, style.color.a};
    const int ascent = TTF_FontAscent(primary);
    int width = 0, top = 0, bottom = TTF_FontHeight(primary);
    for (Run& run : runs) {
        TTF_SetFontDirection(run.font, run.level == 1 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(run.font, run.script);
        const std::string part = line.substr(run.from, run.to - run.from);
        run.picture.reset(TTF_RenderUTF8_Blended(run.font, part.c_str(), color));
        TTF_SetFontDirection(run.font, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(run.font, "Zzzz");
        if (!run.picture) {
            continue;
        }
        if (run.oneSize && run.picture->h > 0) {
            // As tall as the face's capitals and descenders, centred on the line.
            const double scale = 0.95 * TTF_FontHeight(primary) / run.picture->h;
            run.at.w = std::max(1, static_cast<int>(std::lround(run.picture->w * scale)));
            run.at.h = std::max(1, static_cast<int>(std::lround(run.picture->h * scale)));
            run.at.y = (TTF_FontHeight(primary) - run.at.h) / 2;
        } else {
            run.at.w = run.picture->w;
            run.at.h = run.picture->h;
            run.at.y = ascent - TTF_FontAscent(run.font); // on one baseline
        }
        run.at.x = width;
        width += run.at.w;
        top = std::min(top, run.at.y);
        bottom = std::max(bottom, run.at.y + run.at.h);
    }
    if (width <= 0) {
        return nullptr;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, bottom - top, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) {
        return nullptr;
    }
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    for (Run& run : runs) {
        if (!run.picture) {
            continue;
        }
        SDL_Rect to = run.at;
        to.y -= top;
        SDL_SetSurfaceBlendMode(run.picture.get(), SDL_BLENDMODE_BLEND);
        if (run.at.w == run.picture->w && run.at.h == run.picture->h) {
            SDL_BlitSurface(run.picture.get(), nullptr, out, &to);
        } else {
            SDL_BlitScaled(run.picture.get(), nullptr, out, &to);
        }
    }
    return out;
}

// Lines break only at "\n" here: such texts are names and short labels, never boxes of
// prose to wrap.
SDL_Surface* SdlPlatform::renderLines(const std::string& text, TTF_Font* primary,
                                      const TextStyle& style, int pixelSize) {
    std::vector<Surface> lines;
    std::vector<int> tops;
    int width = 0, height = 0;
    const int skip = TTF_FontLineSkip(primary);
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.emplace_back(renderRuns(text.substr(from, end - from), primary, style, pixelSize));
        const int h = lines.back() ? lines.back()->h : TTF_FontHeight(primary);
        tops.push_back(tops.empty() ? 0 : tops.back() + std::max(skip, h));
        width = std::max(width, lines.back() ? lines.back()->w : 0);
        height = tops.back() + h;
        from = end + 1;
    }
    if (width <= 0) {
        return nullptr;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) {
        return nullptr;
    }
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const Surface& line = lines[i]) {
            SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
            SDL_Rect at{static_cast<int>(std::lround(static_cast<float>(width - line->w) *
                                                     alignFactor(style.align))),
                        tops[i], line->w, line->h};
            SDL_BlitSurface(line.get(), nullptr, out, &at);
        }
    }
    return out;
}

SdlPlatform::TextLines SdlPlatform::layoutText(const std::string& text, const TextStyle& style) {
    TextLines out;
    const float scale = pixelsPerContentUnit();
    const int pixelSize = std::max(1, toPixels(style.size, scale));
    TTF_Font* f = font(style.font, pixelSize);
    if (f == nullptr) {
        return out;
    }
    const int wrap = style.boxWidth > 0 ? std::max(1, toPixels(style.boxWidth, scale)) : 0;
    if (!text.empty()) {
        TTF_SetFontWrappedAlign(f, ttfAlign(style.align));
        const SDL_Color color{style.color.r, style.color.g, style.color.b, style.color.a};
        if (needsRuns(text, f)) {
            out.lines.reset(renderLines(text, f, style, pixelSize));
        } else {
            // A wrap length of 0 breaks only at "\n".
            out.lines.reset(
                TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), color, static_cast<Uint32>(wrap)));
        }
        if (out.lines == nullptr) {
            warn("cannot draw a text: " + std::string(TTF_GetError()));
        }
    }
    const int linesW = out.lines != nullptr ? out.lines->w : 0;
    const int linesH = out.lines != nullptr ? out.lines->h : TTF_FontLineSkip(f);
    out.boxW = wrap > 0 ? wrap : linesW;
    out.boxH = style.boxHeight > 0 ? std::max(1, toPixels(style.boxHeight, scale)) : linesH;
    out.offsetX = static_cast<int>(
        std::lround(static_cast<float>(out.boxW - linesW) * alignFactor(style.align)));
    return out;
}

void SdlPlatform::sizeOf(const TextLines& lines, const TextStyle& style, float& width,
                         float& height) const {
    const float scale = pixelsPerContentUnit();
    // A boxed text covers its box exactly; the text is aligned inside it.
    width = style.boxWidth > 0 ? style.boxWidth : static_cast<float>(lines.boxW) / scale;
    height = style.boxHeight > 0 ? style.boxHeight : static_cast<float>(lines.boxH) / scale;
}

void SdlPlatform::measureText(const std::string& text, const TextStyle& style, float& width,
                              float& height) {
    sizeOf(layoutText(text, style), style, width, height);
}

ImagePtr SdlPlatform::renderText(const std::string& text, const TextStyle& style, float& width,
                                 float& height) {
    const TextLines lines = layoutText(text, style);
    sizeOf(lines, style, width, height);
    SDL_Texture* texture = nullptr;
    if (lines.lines != nullptr && lines.boxW > 0 && lines.boxH > 0) {
        SDL_Surface* box =
            SDL_CreateRGBSurfaceWithFormat(0, lines.boxW, lines.boxH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (box != nullptr) {
            SDL_FillRect(box, nullptr, SDL_MapRGBA(box->format, 0, 0, 0, 0));
            // Copied as is, coverage included, onto the transparent box.
            SDL_SetSurfaceBlendMode(lines.lines.get(), SDL_BLENDMODE_NONE);
            SDL_Rect at{lines.offsetX, 0, lines.lines->w, lines.lines->h};
            SDL_BlitSurface(lines.lines.get(), nullptr, box, &at);
            texture = SDL_CreateTextureFromSurface(renderer_, box);
            SDL_FreeSurface(box);
        }
        if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    return std::make_shared<SdlImage>(texture, lines.boxW, lines.boxH, text, rendererAlive_);
}

PixelMap SdlPlatform::pixelMap() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return centredMap(w, h, contentW_, contentH_);
}

// The frame is recorded first and drawn at endFrame, where it is known what changed.
void SdlPlatform::beginFrame() {
    pictures_.beginFrame();
    frame_ = pixelMap();
    clip_ = {0, 0, frame_.width, frame_.height};
    drawing_.clear();
}

Rect SdlPlatform::inWindow(const Rect& r) const {
    return {frame_.offsetX + r.x * frame_.scale, frame_.offsetY + r.y * frame_.scale,
            r.w * frame_.scale, r.h * frame_.scale};
}

PixelRect SdlPlatform::covering(const Rect& content) const {
    if (software_) {
        return frame_.place(content);
    }
    // GL draws between pixels and filters a pixel beyond the edges.
    const Rect r = inWindow(content);
    const int x0 = static_cast<int>(std::floor(r.x)) - 1,
              y0 = static_cast<int>(std::floor(r.y)) - 1;
    return {x0, y0, static_cast<int>(std::ceil(r.x + r.w)) + 1 - x0,
            static_cast<int>(std::ceil(r.y + r.h)) + 1 - y0};
}

void SdlPlatform::record(DrawOp op) {
    if (!op.reach().empty()) {
        drawing_.push_back(op);
    }
}

void SdlPlatform::drawImage(const Image& image, const Rect& dst, float alpha) {
    const auto* own = dynamic_cast<const SdlImage*>(&image);
    if (own == nullptr) {
        return;
    }
    if (const auto* picture = dynamic_cast<const FilePicture*>(own);
        picture != nullptr && !pictures_.use(*picture)) {
        return;
    }
    const std::uint8_t a = toByte(alpha);
    if (own->texture() == nullptr || a == 0) {
        return;
    }
    record({image.serial(), {255, 255, 255, a}, covering(dst), inWindow(dst), clip_, own});
}

void SdlPlatform::fillRect(const Rect& dst, Color color) {
    if (color.a == 0) {
        return;
    }
    PixelRect at = covering(dst);
    // As SDL fills it: never thinner than a pixel.
    at.w = std::max(at.w, 1);
    at.h = std::max(at.h, 1);
    record({0, color, at, inWindow(dst), clip_, nullptr});
}

void SdlPlatform::setClip(const std::optional<Rect>& clip) {
    const PixelRect window{0, 0, frame_.width, frame_.height};
    if (!clip) {
        clip_ = window;
        return;
    }
    const float x0 = std::floor(frame_.offsetX + clip->x * frame_.scale);
    const float y0 = std::floor(frame_.offsetY + clip->y * frame_.scale);
    const float x1 = std::ceil(frame_.offsetX + (clip->x + clip->w) * frame_.scale);
    const float y1 = std::ceil(frame_.offsetY + (clip->y + clip->h) * frame_.scale);
    clip_ = intersection(window, {static_cast<int>(x0), static_cast<int>(y0),
                                  static_cast<int>(std::max(0.0f, x1 - x0)),
                                  static_cast<int>(std::max(0.0f, y1 - y0))});
}

void SdlPlatform::replay(const DrawOp& op, const PixelRect& region) {
    const PixelRect clip = intersection(op.clip, region);
    if (clip.empty()) {
        return;
    }
    const SDL_Rect c{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &c);
    const SDL_Rect to{op.dst.x, op.dst.y, op.dst.w, op.dst.h};
    // GL places between pixels; the software renderer would truncate to `to` anyway.
    const SDL_FRect exact{op.at.x, op.at.y, op.at.w, op.at.h};
    if (op.image == 0) {
        SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderFillRectF(renderer_, &exact);
        return;
    }
    const auto* image = static_cast<const SdlImage*>(op.source);
    // SDL scales a picture that crosses the window's edge whole and cuts it exactly.
    const bool inside = intersection(op.dst, {0, 0, frame_.width, frame_.height}) == op.dst;
    const PixelRect cut = inside ? intersection(op.clip, op.dst) : op.dst;
    SDL_Texture* texture = software_ ? image->scaledTo(renderer_, to.w, to.h,
                                                       {cut.x - to.x, cut.y - to.y, cut.w, cut.h})
                                     : image->texture();
    SDL_SetTextureAlphaMod(texture, op.color.a);
    if (software_) {
        SDL_RenderCopy(renderer_, texture, nullptr, &to);
    } else {
        SDL_RenderCopyF(renderer_, texture, nullptr, &exact);
    }
}

// Redrawn in the region as a whole frame would draw it there: black beneath, since the
// bands beside the content area are black unless the game draws into them.
void SdlPlatform::redraw(const PixelRect& region) {
    const SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (region == PixelRect{0, 0, frame_.width, frame_.height}) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_); // no shader for GL to make ready on the first frame
    } else {
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    for (const DrawOp& op : drawing_) {
        if (!intersection(op.reach(), region).empty()) {
            replay(op, region);
        }
    }
}

// Elsewhere GL keeps the frame in a texture of the window's size: its back buffer is
// undefined after each swap, so only there does what is not drawn again stay as it was.
bool SdlPlatform::keepCanvas() {
    if (software_ || subBuffer_) {
        return false;
    }
    int w = 0, h = 0;
    if (canvas_ != nullptr && SDL_QueryTexture(canvas_, nullptr, nullptr, &w, &h) == 0 &&
        w == frame_.width && h == frame_.height) {
        return true;
    }
    if (canvas_ != nullptr) {
        SDL_DestroyTexture(canvas_);
    }
    canvas_ = frame_.width > 0 && frame_.height > 0
                  ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      frame_.width, frame_.height)
                  : nullptr;
    if (canvas_ == nullptr) {
        return false; // every changed frame is drawn whole into the back buffer
    }
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
    wholeNext_ = true;
    return true;
}

Presented SdlPlatform::endFrame() {
    const PixelRect window{0, 0, frame_.width, frame_.height};
    const bool canvas = keepCanvas();
    const bool keeps = software_ || subBuffer_ || canvas; // what is not drawn again stays
    Damage damage = damageBetween(shown_, drawing_, frame_.width, frame_.height);
    const bool changed = damage.whole || !damage.regions.empty();
    damage.whole = wholeNext_ || !(frame_ == shownMap_) || (changed && !keeps) || damage.whole;
    if (damage.whole) {
        damage.regions = {window};
    }
    Presented out{0, damage.whole};
    if (canvas && !damage.regions.empty()) {
        SDL_SetRenderTarget(renderer_, canvas_);
    }
    for (const PixelRect& r : damage.regions) {
        redraw(r);
        out.pixels += r.area();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (out.pixels > 0) {
        present(damage, canvas);
    }
    wholeNext_ = false;
    shownMap_ = frame_;
    shown_ = std::move(drawing_);
    drawing_.clear();
    return out;
}

void SdlPlatform::present(const Damage& damage, bool canvas) {
    if (subBuffer_) {
        subBuffer_->show(renderer_, damage.regions, frame_.height);
    } else if (canvas) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    } else if (damage.whole) {
        SDL_RenderPresent(renderer_);
    } else {
        std::vector<SDL_Rect> rects;
        for (const PixelRect& r : damage.regions) {
            rects.push_back({r.x, r.y, r.w, r.h});
        }
        SDL_RenderFlush(renderer_);
        if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) !=
            0) {
            SDL_RenderPresent(renderer_); // a backend without it shows the whole surface
        }
    }
}

void SdlPlatform::redrawWhole() {
    wholeNext_ = true;
}

void SdlPlatform::releaseUndrawnPictures() {
    pictures_.releaseUndrawn();
}

bool SdlPlatform::saveFrame(const std::string& path) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        return false;
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (frame == nullptr) {
        return false;
    }
    if (canvas_ != nullptr) {
        SDL_SetRenderTarget(renderer_, canvas_);
    }
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                           frame->pixels, frame->pitch) == 0;
    if (canvas_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    const bool saved = read && IMG_SavePNG(frame, path.c_str()) == 0;
    if (!saved) {
        warn("cannot save the frame to " + path + ": " + SDL_GetError());
    }
    SDL_FreeSurface(frame);
    return saved;
}

int SdlPlatform::refreshRateHz() const {
    if (options_.virtualClock) {
        return 60; // frames fall on the same virtual moments whatever the display
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

// ---- input

bool SdlPlatform::waitEvent(Event& event, int timeoutMs) {
    showPendingAlerts();
    if (options_.virtualClock) {
        return nextVirtualEvent(event, timeoutMs);
    }
    const std::uint64_t deadline =
        SDL_GetTicks64() + static_cast<std::uint64_t>(std::max(0, timeoutMs));
    while (true) {
        if (!pending_.empty()) {
            event = std::move(pending_.front());
            pending_.pop_front();
            return true;
        }
        SDL_Event in;
        int got = 0;
        if (timeoutMs < 0) {
            got = SDL_WaitEvent(&in);
        } else {
            const std::uint64_t now = SDL_GetTicks64();
            got = now >= deadline ? SDL_PollEvent(&in)
                                  : SDL_WaitEventTimeout(&in, static_cast<int>(deadline - now));
        }
        if (got == 0) {
            return false;
        }
        if (translate(in, event)) {
            return true;
        }
    }
}

// Never sleeps: with nothing queued, the wait is spent at once on the virtual clock.
bool SdlPlatform::nextVirtualEvent(Event& event, int timeoutMs) {
    if (!pending_.empty()) {
        event = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }
    SDL_Event in;
    while (SDL_PollEvent(&in) != 0) {
        if (translate(in, event)) {
            return true;
        }
    }
    if (timeoutMs > 0) {
        virtualNowMs_ += static_cast<std::uint64_t>(timeoutMs);
    }
    return false;
}

bool SdlPlatform::translate(const SDL_Event& in, Event& out) {
    out = Event{};
    const auto touch = [&](std::int64_t id, TouchPhase phase, float wx, float wy) {
        out.kind = Event::Kind::Touch;
        out.touch.id = id;
        out.touch.phase = phase;
        windowToContent(wx, wy, out.touch.x, out.touch.y);
        return true;
    };
    const auto finger = [&](const SDL_TouchFingerEvent& f, TouchPhase phase) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Id 0 is the mouse's; fingers follow it.
        return touch(static_cast<std::int64_t>(f.fingerId) + 1, phase, f.x * static_cast<float>(ww),
                     f.y * static_cast<float>(wh));
    };
    switch (in.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        out.kind = Event::Kind::Quit;
        return true;
    // A phone may end an app in the background without a word: it is told on the way.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        out.kind = Event::Kind::Hidden;
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        out.kind = Event::Kind::Shown;
        return true;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            wholeNext_ = true; // the window may have lost what it showed
            out.kind = Event::Kind::Redraw;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = Event::Kind::Redraw;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            out.kind = Event::Kind::Hidden;
            return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            wholeNext_ = true; // what the window showed may be gone
            out.kind = Event::Kind::Shown;
            return true;
        default:
            return false;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        wholeNext_ = true;
        out.kind = Event::Kind::Redraw;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (in.button.which == SDL_TOUCH_MOUSEID || in.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        return touch(0, in.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                     static_cast<float>(in.button.x), static_cast<float>(in.button.y));
    case SDL_MOUSEMOTION:
        if (in.motion.which == SDL_TOUCH_MOUSEID || (in.motion.state & SDL_BUTTON_LMASK) == 0) {
            return false;
        }
        return touch(0, TouchPhase::Moved, static_cast<float>(in.motion.x),
                     static_cast<float>(in.motion.y));
    case SDL_FINGERDOWN:
        return finger(in.tfinger, TouchPhase::Began);
    case SDL_FINGERMOTION:
        return finger(in.tfinger, TouchPhase::Moved);
    case SDL_FINGERUP:
        return finger(in.tfinger, TouchPhase::Ended);
    case SDL_TEXTINPUT:
        out.kind = Event::Kind::TextInput;
        out.text = in.text.text;
        return true;
    case SDL_MOUSEWHEEL: {
        if (in.wheel.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        const float flip = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.kind = Event::Kind::Wheel;
        // SDL's y grows away from the user, which scrolls back towards the start.
        out.wheelX = in.wheel.preciseX * flip * kWheelStepUnits;
        out.wheelY = -in.wheel.preciseY * flip * kWheelStepUnits;
        windowToContent(static_cast<float>(in.wheel.mouseX), static_cast<float>(in.wheel.mouseY),
                        out.touch.x, out.touch.y);
        return true;
    }
    case SDL_KEYDOWN:
        return translateKey(in.key, out);
    default:
        if (raiseEvent_ != 0 && in.type == raiseEvent_) {
            SDL_RestoreWindow(window_);
            SDL_RaiseWindow(window_);
            out.kind = Event::Kind::Redraw;
            return true;
        }
        return false;
    }
}

bool SdlPlatform::translateKey(const SDL_KeyboardEvent& in, Event& out) {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    const auto key = [&](Key k) {
        out.kind = Event::Kind::Key;
        out.key = k;
        return true;
    };
    // A held arrow walks on; any other held key acts once.
    const bool repeat = in.repeat != 0;
    switch (in.keysym.sym) {
    case SDLK_BACKSPACE:
        out.kind = Event::Kind::KeyBackspace;
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        out.kind = Event::Kind::KeyReturn;
        return !repeat;
    case SDLK_F11:
        if (!repeat) {
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return false;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        if (repeat) {
            return false;
        }
        if (full) {
            // Out of full screen first: the game's own back comes with the next press.
            SDL_SetWindowFullscreen(window_, 0);
            return false;
        }
        return key(Key::Back);
    default:
        break;
    }
    static const std::pair<SDL_Keycode, Key> kKeys[] = {
        {SDLK_1, Key::Digit1},    {SDLK_2, Key::Digit2},    {SDLK_3, Key::Digit3},
        {SDLK_4, Key::Digit4},    {SDLK_KP_1, Key::Digit1}, {SDLK_KP_2, Key::Digit2},
        {SDLK_KP_3, Key::Digit3}, {SDLK_KP_4, Key::Digit4}, {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right}, {SDLK_UP, Key::Up},       {SDLK_DOWN, Key::Down},
    };
    for (const auto& [sym, k] : kKeys) {
        if (sym == in.keysym.sym) {
            const bool arrow = k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down;
            return (arrow || !repeat) && key(k);
        }
    }
    return false;
}

Rect SdlPlatform::contentToWindow(const Rect& area) const {
    const PixelMap lb = pixelMap();
    const float ratio = pixelsPerWindowPoint();
    return {(lb.offsetX + area.x * lb.scale) / ratio, (lb.offsetY + area.y * lb.scale) / ratio,
            area.w * lb.scale / ratio, area.h * lb.scale / ratio};
}

void SdlPlatform::startTextInput(const Rect& area) {
    const Rect on = contentToWindow(area);
    SDL_Rect r{toPixels(on.x, 1), toPixels(on.y, 1), toPixels(on.w, 1), toPixels(on.h, 1)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlPlatform::stopTextInput() {
    SDL_StopTextInput();
}

// ---- audio

void SdlPlatform::openAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warn(std::string("no sound: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warn(std::string("no sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audio_ = true;
    chunks_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kMixerChannels)), nullptr);
    // Effects played on "any free channel" never take the tune's.
    Mix_ReserveChannels(kReservedChannels);
}

bool SdlPlatform::validChannel(int channel) const {
    return audio_ && channel >= 0 && channel < static_cast<int>(chunks_.size());
}

Mix_Chunk* SdlPlatform::loadChunk(const std::string& path) const {
    Mix_Chunk* chunk = Mix_LoadWAV((packageDir_ + "/" + path).c_str());
    if (chunk == nullptr) {
        warn("cannot play " + path + ": " + Mix_GetError());
    }
    return chunk;
}

void SdlPlatform::releaseChunk(int channel) {
    Mix_Chunk*& chunk = chunks_[static_cast<std::size_t>(channel)];
    if (chunk != nullptr) {
        Mix_HaltChannel(channel);
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

void SdlPlatform::playEffect(const std::string& path) {
    if (!audio_) {
        return;
    }
    Mix_Chunk* chunk = loadChunk(path);
    if (chunk == nullptr) {
        return;
    }
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        Mix_FreeChunk(chunk); // every channel busy: this effect is dropped
        return;
    }
    // The channel was free, so what it last played has finished and can go.
    Mix_Chunk*& slot = chunks_[static_cast<std::size_t>(channel)];
    Mix_Chunk* finished = slot;
    slot = chunk;
    if (finished != nullptr) {
        Mix_FreeChunk(finished);
    }
}

// The tune is streamed from its file rather than decoded whole into memory: it is long,
// and starting it must not hold up the screen that plays it. Its channel's volume is the
// music volume.
void SdlPlatform::playStream(const std::string& path, int channel) {
    if (!validChannel(channel)) {
        return;
    }
    stopStream();
    // Told apart by content, not by the name's ending: the browser's copy of the tune keeps
    // its name but is smaller Ogg Vorbis.
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromFile((packageDir_ + "/" + path).c_str(), "rb"), 1);
    if (music == nullptr) {
        warn("cannot play " + path + ": " + Mix_GetError());
        return;
    }
    releaseChunk(channel);
    music_ = music;
    streamChannel_ = channel;
    Mix_VolumeMusic(static_cast<int>(std::lround(channelVolume(channel) * MIX_MAX_VOLUME)));
    Mix_PlayMusic(music_, -1);
}

void SdlPlatform::stopStream() {
    if (music_ != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    streamChannel_ = -1;
}

void SdlPlatform::stopChannel(int channel) {
    if (!validChannel(channel)) {
        return;
    }
    if (channel == streamChannel_) {
        stopStream();
    }
    releaseChunk(channel);
}

void SdlPlatform::setChannelVolume(int channel, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    volumes_[channel] = volume;
    if (validChannel(channel)) {
        const int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
        Mix_Volume(channel, level);
        if (channel == streamChannel_) {
            Mix_VolumeMusic(level);
        }
    }
}

float SdlPlatform::channelVolume(int channel) const {
    const auto it = volumes_.find(channel);
    return it == volumes_.end() ? 1.0f : it->second;
}

// ---- outside the game

int SdlPlatform::showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons) {
    const int id = nextAlertId_++;
    // Only the phone platforms have native alerts; the game never asks for one elsewhere.
    if (options_.platformName == "iOS" || options_.platformName == "Android") {
        // Shown from the loop: a message box blocks, and the caller must get its id first.
        alerts_.push_back({id, title, message, buttons});
    }
    return id;
}

void SdlPlatform::showPendingAlerts() {
    while (!alerts_.empty()) {
        const PendingAlert alert = std::move(alerts_.front());
        alerts_.pop_front();
        const std::uint64_t shownAt = SDL_GetTicks64();
        const int pressed = runMessageBox(alert.title, alert.message, alert.buttons);
        // The box held the loop: what the child did meanwhile was meant for the box, not
        // for the game beneath it, and the time it was up is left out of the game's clock
        // so that no timer or movement catches up on it.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
        blockedMs_ += SDL_GetTicks64() - shownAt;
        Event answer;
        answer.kind = Event::Kind::AlertAnswer;
        answer.alertId = alert.id;
        answer.action = pressed >= 1 ? "clicked" : "cancelled";
        answer.buttonIndex = std::max(0, pressed);
        pending_.push_back(std::move(answer));
    }
}

int SdlPlatform::runMessageBox(const std::string& title, const std::string& message,
                               const std::vector<std::string>& labels) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        buttons.push_back({0, static_cast<int>(i) + 1, labels[i].c_str()});
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 window_,
                                 title.c_str(),
                                 message.c_str(),
                                 static_cast<int>(buttons.size()),
                                 buttons.data(),
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        warn(std::string("cannot show an alert: ") + SDL_GetError());
        return -1;
    }
    return pressed;
}

void SdlPlatform::openAddress(const std::string& address) {
    if (!isOpenableAddress(address)) {
        warn("refused to open an address that is neither a web nor a store page");
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        warn(std::string("cannot open an address: ") + SDL_GetError());
    }
}

} // namespace tgp
