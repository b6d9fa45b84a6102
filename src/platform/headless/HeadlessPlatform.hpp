#pragma once
// A platform without a window: a virtual clock, scripted events and a record of
// everything the game asked of the device. Pictures are not decoded; their sizes
// come from the PNG header, so a screen builds exactly as it would on a device.

#include "platform/Audio.hpp"
#include "platform/Clock.hpp"
#include "platform/Folders.hpp"
#include "platform/Input.hpp"
#include "platform/PictureResidency.hpp"
#include "platform/Renderer.hpp"
#include "platform/System.hpp"

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tgp {

struct HeadlessOptions {
    std::string packageDir;   // the built assets
    std::string documentsDir; // caches and temp are made beneath it
    DeviceInfo device{"Desktop", 1140, 640, "Linux", "GB"};
    unsigned seed = 1;
};

class HeadlessPlatform : public Clock,
                         public Folders,
                         public Renderer,
                         public Input,
                         public Audio,
                         public System {
  public:
    explicit HeadlessPlatform(HeadlessOptions options);

    // ---- the six capabilities
    DeviceInfo device() const override { return options_.device; }
    void hideStatusBar() override { statusBarHidden = true; }
    std::string packageDir() const override { return options_.packageDir; }
    std::string documentsDir() const override { return options_.documentsDir; }
    std::string cachesDir() const override;
    std::string tempDir() const override;
    void offerSaved(const std::vector<std::string>& paths) override { offered.push_back(paths); }
    std::uint64_t nowMs() const override { return now_; }
    std::int64_t unixSeconds() const override {
        return unixBase + static_cast<std::int64_t>(now_ / 1000);
    }
    int randomInt(int low, int high) override;
    void setContentSize(float width, float height) override;
    float pixelsPerContentUnit() const override;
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
    int refreshRateHz() const override { return 60; }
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
    void openAddress(const std::string& address) override { openedAddresses.push_back(address); }

    // ---- scripting
    // waitEvent never sleeps: when no event is queued it advances the virtual clock
    // by the timeout and returns false.
    void advance(std::uint64_t ms) { now_ += ms; }
    void push(const Event& event) { queue_.push_back(event); }
    void pushTouch(TouchPhase phase, float x, float y, std::int64_t id = 0);
    void pushText(const std::string& utf8);
    void pushKey(Event::Kind kind); // KeyBackspace, KeyReturn
    void pushKey(Key key) { push(keyEvent(key)); }
    void pushWheel(float x, float y, float dx, float dy) { push(wheelEvent(x, y, dx, dy)); }
    void answerAlert(int alertId, int buttonIndex, const std::string& action = "clicked");
    // Replaces the random source by a script of values; each draw takes the next one
    // (which must lie in the range asked for, else std::out_of_range). Empty script:
    // back to the seeded engine.
    void scriptRandom(std::vector<int> values);
    bool queueEmpty() const { return queue_.empty(); }

    // ---- records
    struct DrawCall {
        enum class Kind { Image, Text, Rect } kind;
        std::string source; // image path or text
        Rect rect;          // content units
        float alpha;
        Color color;              // of a Rect
        std::optional<Rect> clip; // what of rect can show, when clipped
    };
    // Draw calls of the latest complete frame; calls wholly outside the clip are left out.
    std::vector<DrawCall> lastFrame;
    int framesPresented = 0;
    int pictureLoads = 0; // every read of a picture file, first loads and reloads alike
    // The files of the pictures holding their pixels now.
    std::vector<std::string> residentPictures() const;
    struct StreamState {
        std::string path;
        bool playing = false;
        int starts = 0;
    };
    std::vector<std::string> effectsPlayed; // every effect that reached the mixer
    std::map<int, StreamState> streams;
    struct Alert {
        int id;
        std::string title, message;
        std::vector<std::string> buttons;
    };
    std::vector<Alert> alerts;
    std::vector<std::string> openedAddresses;
    std::vector<std::vector<std::string>> offered; // each offerSaved's files
    bool statusBarHidden = false;
    bool textInputActive = false;
    Rect textInputArea;
    std::int64_t unixBase = 1'700'000'000;

  private:
    bool visibleInClip(const Rect& dst) const;
    HeadlessOptions options_;
    std::uint64_t now_ = 0;
    std::deque<Event> queue_;
    std::mt19937 rng_;
    std::deque<int> script_;
    std::map<int, float> volumes_;
    float contentW_ = 480, contentH_ = 320;
    std::vector<DrawCall> building_;
    PictureResidency pictures_;
    std::optional<Rect> clip_;
    int nextAlertId_ = 1;
};

} // namespace tgp
