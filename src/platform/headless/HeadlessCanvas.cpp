#include "platform/headless/HeadlessCanvas.hpp"

#include "platform/Folders.hpp"
#include "platform/System.hpp"
#include "platform/files.hpp"
#include "platform/letterbox.hpp"

#include <algorithm>
#include <cmath>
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

class HeadlessPicture final : public HeadlessImage, public FilePicture {
  public:
    HeadlessPicture(int w, int h, std::string path, std::string file, int& loads)
        : HeadlessImage(w, h, std::move(path), false), file_(std::move(file)), loads_(loads) {}

  private:
    bool reload() const override {
        int w = 0, h = 0;
        ++loads_;
        // Reading the header again stands for decoding the file again.
        return pictureHeaderSize(file_, w, h);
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

HeadlessCanvas::HeadlessCanvas(const Folders& folders, const System& system)
    : folders_(folders), system_(system) {}

void HeadlessCanvas::setContentSize(float width, float height) {
    contentW_ = width;
    contentH_ = height;
}

float HeadlessCanvas::pixelsPerContentUnit() const {
    return deviceScale(system_.device(), contentW_, contentH_);
}

ImagePtr HeadlessCanvas::loadImage(const std::string& path) {
    std::string file = folders_.packageDir() + "/" + path;
    int w = 0, h = 0;
    if (!pictureHeaderSize(file, w, h)) {
        return nullptr;
    }
    ++pictureLoads;
    auto picture = std::make_shared<HeadlessPicture>(w, h, path, std::move(file), pictureLoads);
    pictures_.track(picture);
    return picture;
}

ImagePtr HeadlessCanvas::renderText(const std::string& text, const TextStyle& style, float& width,
                                    float& height) {
    measureText(text, style, width, height);
    const float scale = pixelsPerContentUnit();
    return std::make_shared<HeadlessImage>(toPixels(width, scale), toPixels(height, scale), text,
                                           true);
}

void HeadlessCanvas::measureText(const std::string& text, const TextStyle& style, float& width,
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

void HeadlessCanvas::beginFrame() {
    pictures_.beginFrame();
    building_.clear();
}

bool HeadlessCanvas::visibleInClip(const Rect& dst) const {
    if (!clip_) {
        return true;
    }
    const Rect& c = *clip_;
    return dst.x < c.x + c.w && dst.x + dst.w > c.x && dst.y < c.y + c.h && dst.y + dst.h > c.y;
}

void HeadlessCanvas::drawImage(const Image& image, const Rect& dst, float alpha) {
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

void HeadlessCanvas::fillRect(const Rect& dst, Color color) {
    if (!visibleInClip(dst)) {
        return;
    }
    building_.push_back({DrawCall::Kind::Rect, "", dst, color.a / 255.0f, color, clip_});
}

void HeadlessCanvas::setClip(const std::optional<Rect>& clip) {
    clip_ = clip;
}

void HeadlessCanvas::releaseUndrawnPictures() {
    pictures_.releaseUndrawn();
}

std::vector<std::string> HeadlessCanvas::residentPictures() const {
    std::vector<std::string> out;
    for (const auto& picture : pictures_.residents()) {
        out.push_back(dynamic_cast<const Image&>(*picture).source());
    }
    return out;
}

Presented HeadlessCanvas::endFrame() {
    lastFrame = std::move(building_);
    building_.clear();
    clip_.reset();
    ++framesPresented;
    const PixelMap map = pixelMap();
    return {static_cast<long>(map.width) * map.height, true};
}

PixelMap HeadlessCanvas::pixelMap() const {
    const DeviceInfo d = system_.device();
    return centredMap(std::max(d.screenPixelsW, d.screenPixelsH),
                      std::min(d.screenPixelsW, d.screenPixelsH), contentW_, contentH_);
}

} // namespace tgp
