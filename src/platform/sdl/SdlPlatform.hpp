#pragma once
// The real device: an SDL window with the content area letterboxed in it, SDL_ttf text,
// SDL_mixer sound and native message boxes. The command line can make the desktop pose
// as any device (model, screen, platform, locale) so every content area can be tried.

#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/Folders.hpp"
#include "platform/FrameDiff.hpp"
#include "platform/Input.hpp"
#include "platform/PictureResidency.hpp"
#include "platform/Renderer.hpp"
#include "platform/System.hpp"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_Surface;
struct Mix_Chunk;
struct _Mix_Music;
using Mix_Music = _Mix_Music;
typedef struct _TTF_Font TTF_Font;

namespace tgp {

class SubBufferShow;

// How frames are drawn. Auto uses the graphics processor where the machine has one and
// SDL's own software renderer where it has none: GL there would be a rasteriser on the
// processor too, costing several times the memory and processor time for the same frames.
enum class RendererChoice { Auto, Gpu, Software };

struct SdlOptions {
    std::string dataDir;     // empty: the user's preference folder for the game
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

// Whether to draw in software: asked for, or Auto on a Linux machine with no graphics
// device under devDir ("/dev" but in tests). platformName is SDL's, e.g. "Linux".
bool drawsInSoftware(RendererChoice choice, const std::string& platformName,
                     const std::string& devDir = "/dev");

// The first window's size on a display whose usable area is usableW x usableH points:
// w x h, grown to 60 % of that width at 16:9 when smaller, shrunk to 90 % of it either
// way when larger.
void fitWindowToDisplay(int usableW, int usableH, int& w, int& h);

// Where the records live unless --data-dir says otherwise: the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share) under Orvane/TablesGrandPrix.
std::string userDataDir();

// Why the game has nowhere to show its window, or empty when it has: on a Linux desktop
// with neither X nor Wayland named, SDL would otherwise draw off screen, unseen, until
// killed. env reads the environment.
std::string missingDisplay(const char* (*env)(const char*));

// Addresses leave the game only for web and store pages, and never through a shell.
bool isOpenableAddress(const std::string& address);

class SdlPlatform : public Clock,
                    public Folders,
                    public Renderer,
                    public Input,
                    public Audio,
                    public System {
  public:
    // Throws std::runtime_error when there is no video or no window can be made.
    explicit SdlPlatform(SdlOptions options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    DeviceInfo device() const override;
    // A desktop window has no status bar to hide.
    void hideStatusBar() override {}
    std::string packageDir() const override { return packageDir_; }
    std::string documentsDir() const override { return documentsDir_; }
    std::string cachesDir() const override { return documentsDir_ + "/caches"; }
    std::string tempDir() const override { return documentsDir_ + "/tmp"; }
    void offerSaved(const std::vector<std::string>&) override {}
    std::uint64_t nowMs() const override;
    std::int64_t unixSeconds() const override;
    int randomInt(int low, int high) override;
    void setContentSize(float width, float height) override;
    float pixelsPerContentUnit() const override;
    // The window's display in full, in pixels, when no screen is posed.
    void largestWindowPixels(int& width, int& height) const override;
    ImagePtr loadImage(const std::string& path) override;
    using Renderer::renderText;
    ImagePtr renderText(const std::string& text, const TextStyle& style, float& width,
                        float& height) override;
    void measureText(const std::string& text, const TextStyle& style, float& width,
                     float& height) override;
    void beginFrame() override;
    void drawImage(const Image& image, const Rect& dst, float alpha) override;
    void fillRect(const Rect& dst, Color color) override;
    void setClip(const std::optional<Rect>& clip) override;
    Presented endFrame() override;
    PixelMap pixelMap() const override;
    void releaseUndrawnPictures() override;
    int refreshRateHz() const override;
    bool waitEvent(Event& event, int timeoutMs) override;
    void startTextInput(const Rect& area) override;
    void stopTextInput() override;
    void playEffect(const std::string& path) override;
    void playStream(const std::string& path, int channel) override;
    void stopChannel(int channel) override;
    void setChannelVolume(int channel, float volume) override;
    float channelVolume(int channel) const override;
    int showAlert(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) override;
    void openAddress(const std::string& address) override;

    bool softwareRenderer() const { return software_; }
    // Pictures from files that hold their pixels now.
    std::size_t residentPictures() const { return pictures_.residentCount(); }
    // False when no audio device opened; the game then runs silently.
    bool audioAvailable() const { return audio_; }
    // Whether the window shows the game's icon (the task bar's and the title bar's).
    bool hasWindowIcon() const { return windowIcon_; }

    // The user's own folder for the game's records, made when missing; throws
    // std::runtime_error when there is none.
    static std::string defaultDataDir();
    // From now on a request of a later copy of the game (DataFolderLock) brings the window
    // to the front.
    void raiseOnRequest();

    // Queues an event ahead of the window's own, as a script's touch or typing.
    void post(const Event& event) { pending_.push_back(event); }
    // The last presented frame, bands included, as a PNG file. Reads back what the
    // renderer kept, which the software renderer always does. False when it cannot.
    bool saveFrame(const std::string& path) const;
    // The next frame is drawn and presented whole, whatever changed.
    void redrawWhole();

  protected:
    // A rect of the content area in window points, as the window system places things.
    Rect contentToWindow(const Rect& area) const;
    // The faces tried, in order, for a letter the text's own face lacks, read from the
    // fonts folder the first time a letter needs them.
    virtual const std::vector<std::string>& fallbackFaces();
    // Fallback faces have come into the fonts folder since it was read.
    void rereadFallbackFaces() { fallbackFaces_.reset(); }
    // Shows a native alert and waits for its answer: the 1-based button, or -1.
    virtual int runMessageBox(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons);

  private:
    struct PendingAlert {
        int id;
        std::string title, message;
        std::vector<std::string> buttons;
    };
    void shutdown();
    void setWindowIcon();
    Rect inWindow(const Rect& content) const;      // in window pixels, unrounded
    PixelRect covering(const Rect& content) const; // the pixels a draw there may change
    bool keepCanvas();
    void present(const Damage& damage, bool canvas);
    void record(DrawOp op);
    void replay(const DrawOp& op, const PixelRect& region);
    void redraw(const PixelRect& region);
    float pixelsPerWindowPoint() const;
    void windowToContent(float wx, float wy, float& cx, float& cy) const;
    bool nextVirtualEvent(Event& event, int timeoutMs);
    bool translate(const SDL_Event& in, Event& out);
    bool translateKey(const SDL_KeyboardEvent& in, Event& out);
    void showPendingAlerts();
    struct TextLines;
    TextLines layoutText(const std::string& text, const TextStyle& style);
    // The size in content units that laid-out lines cover.
    void sizeOf(const TextLines& lines, const TextStyle& style, float& width, float& height) const;
    TTF_Font* font(const std::string& name, int pixelSize);
    const std::string& fontFile(const std::string& name);
    // A line in several faces and directions: each run drawn by the face that has its
    // letters, shaped in its script, and the runs put in the order the line reads.
    SDL_Surface* renderRuns(const std::string& line, TTF_Font* primary, const TextStyle& style,
                            int pixelSize);
    SDL_Surface* renderLines(const std::string& text, TTF_Font* primary, const TextStyle& style,
                             int pixelSize);
    bool needsRuns(const std::string& text, TTF_Font* primary) const;
    // Whether a face draws its letters at one picture size (colour emoji), asked once.
    bool oneSizeFace(const std::string& name, TTF_Font* face, int pixelSize);
    void openAudio();
    Mix_Chunk* loadChunk(const std::string& path) const;
    void releaseChunk(int channel);
    void stopStream();
    bool validChannel(int channel) const;

    SdlOptions options_;
    std::string packageDir_, documentsDir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Images may outlive the renderer that owns their textures; they ask this first.
    std::shared_ptr<int> rendererAlive_ = std::make_shared<int>(0);
    PictureResidency pictures_;
    float contentW_ = 480, contentH_ = 320;
    PixelMap frame_;                           // the fit of the frame being drawn
    PixelRect clip_;                           // where the frame may draw now
    std::vector<DrawOp> drawing_;              // the frame being drawn
    std::vector<DrawOp> shown_;                // the frame on the screen
    PixelMap shownMap_;                        // and its fit
    bool wholeNext_ = true;                    // what the window shows cannot be kept
    SDL_Texture* canvas_ = nullptr;            // GL: the frame on the screen
    std::unique_ptr<SubBufferShow> subBuffer_; // GL: shows parts of a back buffer kept
    std::uint64_t virtualNowMs_ = 0;
    std::uint64_t blockedMs_ = 0; // how long native alerts have held the loop
    std::mt19937 rng_;
    std::deque<Event> pending_;
    std::deque<PendingAlert> alerts_;
    int nextAlertId_ = 1;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string> fontFiles_; // name -> file, empty when none loads
    std::optional<std::vector<std::string>> fallbackFaces_;
    std::map<std::string, bool> oneSizeFaces_;
    bool software_ = false;
    bool audio_ = false;
    bool windowIcon_ = false;
    bool noFontTold_ = false;
    std::vector<Mix_Chunk*> chunks_; // per mixer channel: what it plays or last played
    std::map<int, float> volumes_;
    Mix_Music* music_ = nullptr;   // the tune, streamed
    int streamChannel_ = -1;       // the channel whose volume the tune follows
    std::uint32_t raiseEvent_ = 0; // SDL's event type for a request to raise the window
    std::thread raiseWatch_;
    std::atomic<bool> stopRaiseWatch_ = false;
};

} // namespace tgp
