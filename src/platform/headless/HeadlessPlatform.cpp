#include "platform/headless/HeadlessPlatform.hpp"

#include "platform/files.hpp"
#include "platform/letterbox.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace tgp {

namespace {

// Glyph box of the measuring model, as fractions of the font size.
constexpr float kAdvance = 0.55f;
constexpr float kLineHeight = 1.2f;

class HeadlessImage : public Image {
  public:
    HeadlessImage(int w, int h, std::string source, bool text)
        : w_(w), h_(h), source_(std::move(source)), text_(text) {}
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }
    const std::string& source() const override { return source_; }
    bool isText() const { return text_; }

  private:
    int w_, h_;
    std::string source_;
    bool text_;
};

class HeadlessPicture : public HeadlessImage, public FilePicture {
  public:
    HeadlessPicture(int w, int h, std::string path, std::string file, int& loads)
        : HeadlessImage(w, h, std::move(path), false), file_(std::move(file)), loads_(loads) {}

  private:
    bool reload() const override {
        int w = 0, h = 0;
        ++loads_;
        // Reading the header again stands for decoding the file again.
        return pngHeaderSize(file_, w, h);
    }
    void drop() const override {}

    std::string file_;
    int& loads_;
};

std::size_t codePoints(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Greedy word wrap: the number of lines a paragraph takes in a box of maxChars.
int wrappedLines(std::string_view paragraph, float maxChars) {
    int lines = 1;
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', pos);
        if (end == std::string_view::npos) {
            end = paragraph.size();
        }
        const std::size_t word = codePoints(paragraph.substr(pos, end - pos));
        const std::size_t needed = used == 0 ? word : used + 1 + word;
        if (used > 0 && static_cast<float>(needed) > maxChars) {
            ++lines;
            used = word;
        } else {
            used = needed;
        }
        pos = end + 1;
    }
    return lines;
}

int toPixels(float units, float scale) {
    return std::max(1, static_cast<int>(std::lround(units * scale)));
}

} // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)), rng_(options_.seed) {
    std::error_code ignored;
    std::filesystem::create_directories(cachesDir(), ignored);
    std::filesystem::create_directories(tempDir(), ignored);
}

std::string HeadlessPlatform::cachesDir() const {
    return options_.documentsDir + "/caches";
}

std::string HeadlessPlatform::tempDir() const {
    return options_.documentsDir + "/tmp";
}

int HeadlessPlatform::randomInt(int low, int high) {
    if (script_.empty()) {
        return std::uniform_int_distribution<int>(low, high)(rng_);
    }
    const int value = script_.front();
    script_.pop_front();
    if (value < low || value > high) {
        // A script that no longer matches the game's draws would silently test something else.
        throw std::out_of_range("scripted random " + std::to_string(value) + " outside [" +
                                std::to_string(low) + ", " + std::to_string(high) + "]");
    }
    return value;
}

void HeadlessPlatform::scriptRandom(std::vector<int> values) {
    script_.assign(values.begin(), values.end());
}

void HeadlessPlatform::setContentSize(float width, float height) {
    contentW_ = width;
    contentH_ = height;
}

float HeadlessPlatform::pixelsPerContentUnit() const {
    return deviceScale(options_.device, contentW_, contentH_);
}

ImagePtr HeadlessPlatform::loadImage(const std::string& path) {
    std::string file = options_.packageDir + "/" + path;
    int w = 0, h = 0;
    if (!pngHeaderSize(file, w, h)) {
        return nullptr;
    }
    ++pictureLoads;
    auto picture = std::make_shared<HeadlessPicture>(w, h, path, std::move(file), pictureLoads);
    pictures_.track(picture);
    return picture;
}

ImagePtr HeadlessPlatform::renderText(const std::string& text, const TextStyle& style, float& width,
                                      float& height) {
    measureText(text, style, width, height);
    const float scale = pixelsPerContentUnit();
    return std::make_shared<HeadlessImage>(toPixels(width, scale), toPixels(height, scale), text,
                                           true);
}

void HeadlessPlatform::measureText(const std::string& text, const TextStyle& style, float& width,
                                   float& height) {
    const float advance = kAdvance * style.size;
    std::size_t widest = 0;
    int lines = 0;
    std::string_view rest(text);
    while (true) {
        const std::size_t nl = rest.find('\n');
        const std::string_view paragraph = rest.substr(0, nl);
        widest = std::max(widest, codePoints(paragraph));
        lines += style.boxWidth > 0 ? wrappedLines(paragraph, style.boxWidth / advance) : 1;
        if (nl == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(nl + 1);
    }
    // A boxed text covers its box; the text is aligned inside it.
    width = style.boxWidth > 0 ? style.boxWidth : static_cast<float>(widest) * advance;
    height = style.boxHeight > 0 ? style.boxHeight
                                 : static_cast<float>(lines) * kLineHeight * style.size;
}

void HeadlessPlatform::beginFrame() {
    pictures_.beginFrame();
    building_.clear();
}

bool HeadlessPlatform::visibleInClip(const Rect& dst) const {
    if (!clip_) {
        return true;
    }
    const Rect& c = *clip_;
    return dst.x < c.x + c.w && dst.x + dst.w > c.x && dst.y < c.y + c.h && dst.y + dst.h > c.y;
}

void HeadlessPlatform::drawImage(const Image& image, const Rect& dst, float alpha) {
    // As on a device, a picture clipped away is still drawn, so it keeps its pixels.
    if (const auto* picture = dynamic_cast<const FilePicture*>(&image);
        (picture != nullptr && !pictures_.use(*picture)) || !visibleInClip(dst)) {
        return;
    }
    const auto* own = dynamic_cast<const HeadlessImage*>(&image);
    const auto kind =
        own != nullptr && own->isText() ? DrawCall::Kind::Text : DrawCall::Kind::Image;
    building_.push_back({kind, image.source(), dst, alpha, {}, clip_});
}

void HeadlessPlatform::fillRect(const Rect& dst, Color color) {
    if (!visibleInClip(dst)) {
        return;
    }
    building_.push_back({DrawCall::Kind::Rect, "", dst, color.a / 255.0f, color, clip_});
}

void HeadlessPlatform::setClip(const std::optional<Rect>& clip) {
    clip_ = clip;
}

void HeadlessPlatform::releaseUndrawnPictures() {
    pictures_.releaseUndrawn();
}

std::vector<std::string> HeadlessPlatform::residentPictures() const {
    std::vector<std::string> out;
    for (const auto& picture : pictures_.residents()) {
        out.push_back(dynamic_cast<const Image&>(*picture).source());
    }
    return out;
}

Presented HeadlessPlatform::endFrame() {
    lastFrame = std::move(building_);
    building_.clear();
    clip_.reset();
    ++framesPresented;
    const PixelMap map = pixelMap();
    return {static_cast<long>(map.width) * map.height, true};
}

PixelMap HeadlessPlatform::pixelMap() const {
    const DeviceInfo& d = options_.device;
    return centredMap(std::max(d.screenPixelsW, d.screenPixelsH),
                      std::min(d.screenPixelsW, d.screenPixelsH), contentW_, contentH_);
}

bool HeadlessPlatform::waitEvent(Event& event, int timeoutMs) {
    if (!queue_.empty()) {
        event = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }
    if (timeoutMs > 0) {
        now_ += static_cast<std::uint64_t>(timeoutMs);
    }
    return false;
}

void HeadlessPlatform::startTextInput(const Rect& area) {
    textInputActive = true;
    textInputArea = area;
}

void HeadlessPlatform::stopTextInput() {
    textInputActive = false;
}

void HeadlessPlatform::playEffect(const std::string& path) {
    effectsPlayed.push_back(path);
}

void HeadlessPlatform::playStream(const std::string& path, int channel) {
    StreamState& s = streams[channel];
    s.path = path;
    s.playing = true;
    ++s.starts;
}

void HeadlessPlatform::stopChannel(int channel) {
    if (auto it = streams.find(channel); it != streams.end()) {
        it->second.playing = false;
    }
}

void HeadlessPlatform::setChannelVolume(int channel, float volume) {
    volumes_[channel] = std::clamp(volume, 0.0f, 1.0f);
}

float HeadlessPlatform::channelVolume(int channel) const {
    const auto it = volumes_.find(channel);
    return it == volumes_.end() ? 1.0f : it->second;
}

int HeadlessPlatform::showAlert(const std::string& title, const std::string& message,
                                const std::vector<std::string>& buttons) {
    const int id = nextAlertId_++;
    alerts.push_back({id, title, message, buttons});
    return id;
}

void HeadlessPlatform::pushTouch(TouchPhase phase, float x, float y, std::int64_t id) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.touch = {id, phase, x, y};
    push(e);
}

void HeadlessPlatform::pushText(const std::string& utf8) {
    Event e;
    e.kind = Event::Kind::TextInput;
    e.text = utf8;
    push(e);
}

void HeadlessPlatform::pushKey(Event::Kind kind) {
    Event e;
    e.kind = kind;
    push(e);
}

void HeadlessPlatform::answerAlert(int alertId, int buttonIndex, const std::string& action) {
    Event e;
    e.kind = Event::Kind::AlertAnswer;
    e.alertId = alertId;
    e.buttonIndex = buttonIndex;
    e.action = action;
    push(e);
}

} // namespace tgp
