#pragma once
// The game in a browser tab: SDL's browser driver draws and plays as on the desktop; what
// a page does differently lives here. Typing goes through a real text input element, so
// a phone opens its keyboard; the page itself is glue in page.js.

#include "platform/sdl/SdlPlatform.hpp"

#include <optional>
#include <string>

namespace tgp {

// What the browser says about itself, read before the window opens.
struct BrowserFacts {
    float viewportW = 0; // CSS pixels
    float viewportH = 0;
    float pixelRatio = 1;
    std::string userAgent;
    bool touchPoints = false; // navigator.maxTouchPoints > 0
    bool webgl = true;        // a canvas gives a WebGL context
};

// The options the game runs with in that browser: the window fills the viewport (always
// landscape) and the screen is the viewport in device pixels, so the content area's row
// follows the viewport's shape and the pictures' variant its pixel density. The game
// poses as the desktop unless the browser is a phone's or a tablet's, whose platform
// then asks the questions a phone's would. With no WebGL it draws in software from the
// start.
SdlOptions webOptions(const BrowserFacts& facts);

class WebPlatform final : public SdlPlatform {
  public:
    explicit WebPlatform(SdlOptions options);
    using SdlPlatform::contentToWindow;

    void startTextInput(const Rect& area) override;
    void stopTextInput() override;
    void textInputShows(const std::string& utf8) override;
    int showAlert(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) override;
    void openAddress(const std::string& address) override;
    void offerSaved(const std::vector<std::string>& paths) override;
    int pickFile(const std::string& into) override;

    // From the page: text typed into the input element, and its Backspace and Return.
    void typed(const std::string& utf8);
    void backspace();
    void returnKey();
    void alertAnswered(int id, int button);
    void fallbackFacesArrived();
    // The page's visible part is now w x h CSS pixels: the window follows it, landscape as
    // ever, and the input element follows the field.
    void fitWindow(float w, float h);

  protected:
    // The page fetches the file of the fallback faces that has it.
    void letterMissing(char32_t c, bool boldText) override;
    // Emoji are drawn by the browser, in the device's own emoji (those its keyboard shows):
    // the colour emoji face is PNG pictures, which the browser build's FreeType does not
    // decode, and the largest of the faces.
    bool drawnAround(char32_t c) const override;
    Surface drawAround(const std::string& utf8, int height, const Color& color) override;

  private:
    int nextAlertId_ = 1;
    std::optional<Rect> typingIn_; // the field being typed into, in content units
};

} // namespace tgp
