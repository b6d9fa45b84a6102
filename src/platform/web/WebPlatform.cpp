#include "platform/web/WebPlatform.hpp"

#include "platform/device.hpp"
#include "platform/events.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tgp {

namespace {

// The page's glue (page.js) does the work; these only hand it the arguments.
EM_JS(void, jsFocusInput, (float x, float y, float w, float h),
      { Module.tgpPage.focusInput(x, y, w, h); });
EM_JS(void, jsPlaceInput, (float x, float y, float w, float h),
      { Module.tgpPage.placeInput(x, y, w, h); });
EM_JS(void, jsBlurInput, (), { Module.tgpPage.blurInput(); });
EM_JS(void, jsFieldText, (const char* utf8), { Module.tgpPage.fieldText(UTF8ToString(utf8)); });
EM_JS(void, jsShowAlert, (int id, const char* title, const char* message, const char* buttons), {
    Module.tgpPage.showAlert(id, UTF8ToString(title), UTF8ToString(message),
                             JSON.parse(UTF8ToString(buttons)));
});
EM_JS(void, jsOpenInNewTab, (const char* address),
      { Module.tgpPage.openInNewTab(UTF8ToString(address)); });

EM_JS(void, jsDownload, (const char* path), { Module.tgpPage.download(UTF8ToString(path)); });
EM_JS(void, jsPickFile, (int id, const char* into),
      { Module.tgpPage.pickFile(id, UTF8ToString(into)); });
EM_JS(void, jsLetterMissing, (int c, int bold), { Module.tgpPage.letterMissing(c, bold); });
EM_JS(int, jsMeasureAround, (const char* utf8, int height),
      { return Module.tgpPage.measureAround(UTF8ToString(utf8), height); });
EM_JS(void, jsDrawAround, (const char* utf8, int w, int h, int rgba, void* into),
      { HEAPU8.set(Module.tgpPage.drawAround(UTF8ToString(utf8), w, h, rgba >>> 0), into); });

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string jsonStrings(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        out += out.size() > 1 ? ",\"" : "\"";
        for (const char c : item) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            if (static_cast<unsigned char>(c) >= 0x20) {
                out += c;
            }
        }
        out += '"';
    }
    return out + "]";
}

} // namespace

SdlOptions webOptions(const BrowserFacts& facts) {
    SdlOptions o;
    o.dataDir = "/data";
    o.packageDir = "/assets";
    o.windowW = std::max(1, static_cast<int>(std::lround(facts.viewportW)));
    o.windowH = std::max(1, static_cast<int>(std::lround(facts.viewportH)));
    o.screenW = std::max(1, static_cast<int>(std::lround(facts.viewportW * facts.pixelRatio)));
    o.screenH = std::max(1, static_cast<int>(std::lround(facts.viewportH * facts.pixelRatio)));
    if (!facts.webgl) {
        o.renderer = RendererChoice::Software;
    }
    const std::string& ua = facts.userAgent;
    // iPads ask for the desktop site and say "Macintosh"; only their touch screen tells.
    const bool iPad = contains(ua, "iPad") || (contains(ua, "Macintosh") && facts.touchPoints);
    if (iPad) {
        o.deviceModel = "iPad";
        o.platformName = "iOS";
    } else if (contains(ua, "iPhone") || contains(ua, "iPod")) {
        o.deviceModel = "iPhone";
        o.platformName = "iOS";
    } else if (contains(ua, "Android")) {
        o.platformName = "Android";
    }
    return o;
}

WebPlatform::WebPlatform(SdlOptions options) : SdlPlatform(std::move(options)) {}

void WebPlatform::startTextInput(const Rect& area) {
    typingIn_ = area;
    const Rect on = contentToWindow(area);
    jsFocusInput(on.x, on.y, on.w, on.h);
}

void WebPlatform::stopTextInput() {
    typingIn_.reset();
    jsBlurInput();
}

void WebPlatform::textInputShows(const std::string& utf8) {
    jsFieldText(utf8.c_str());
}

void WebPlatform::fitWindow(float w, float h) {
    const int longer = std::max(1, static_cast<int>(std::lround(std::max(w, h))));
    const int shorter = std::max(1, static_cast<int>(std::lround(std::min(w, h))));
    int nowW = 0;
    int nowH = 0;
    SDL_GetWindowSize(window(), &nowW, &nowH);
    if (nowW == longer && nowH == shorter) {
        return;
    }
    SDL_SetWindowSize(window(), longer, shorter);
    if (typingIn_) {
        const Rect on = contentToWindow(*typingIn_);
        jsPlaceInput(on.x, on.y, on.w, on.h);
    }
}

int WebPlatform::showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons) {
    const int id = nextAlertId_++;
    // As on the desktop: only a phone's or a tablet's browser asks.
    const std::string platform = device().platformName;
    if (platform == "iOS" || platform == "Android") {
        jsShowAlert(id, title.c_str(), message.c_str(), jsonStrings(buttons).c_str());
    }
    return id;
}

void WebPlatform::openAddress(const std::string& address) {
    if (isOpenableAddress(address)) {
        jsOpenInNewTab(address.c_str());
    }
}

void WebPlatform::offerSaved(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        jsDownload(path.c_str());
    }
}

int WebPlatform::pickFile(const std::string& into) {
    const int id = nextAlertId_++;
    jsPickFile(id, into.c_str());
    return id;
}

void WebPlatform::typed(const std::string& utf8) {
    Event e;
    e.kind = Event::Kind::TextInput;
    e.text = utf8;
    post(e);
}

void WebPlatform::backspace() {
    Event e;
    e.kind = Event::Kind::KeyBackspace;
    post(e);
}

void WebPlatform::returnKey() {
    Event e;
    e.kind = Event::Kind::KeyReturn;
    post(e);
}

void WebPlatform::alertAnswered(int id, int button) {
    Event e;
    e.kind = Event::Kind::AlertAnswer;
    e.alertId = id;
    e.action = button >= 1 ? "clicked" : "cancelled";
    e.buttonIndex = std::max(0, button);
    post(e);
}

bool WebPlatform::drawnAround(char32_t c) const {
    // The pictographic blocks: symbols, dingbats, the technical ones (a watch, an hourglass),
    // arrows and stars, and from mahjong tiles to the newest pictographs, flags included.
    return (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) ||
           (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF);
}

Surface WebPlatform::drawAround(const std::string& utf8, int height, const Color& color) {
    const int w = jsMeasureAround(utf8.c_str(), height);
    if (w <= 0 || height <= 0) {
        return nullptr;
    }
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, w, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (out == nullptr || out->pitch != w * 4) {
        return nullptr;
    }
    const auto rgba =
        static_cast<int>((std::uint32_t{color.r} << 24) | (std::uint32_t{color.g} << 16) |
                         (std::uint32_t{color.b} << 8) | color.a);
    jsDrawAround(utf8.c_str(), w, height, rgba, out->pixels);
    return out;
}

void WebPlatform::letterMissing(char32_t c, bool boldText) {
    jsLetterMissing(static_cast<int>(c), boldText ? 1 : 0);
}

void WebPlatform::fallbackFacesArrived() {
    rereadFallbackFaces();
    redrawTextsWithGaps();
    Event e;
    e.kind = Event::Kind::Redraw;
    post(e);
}

} // namespace tgp
