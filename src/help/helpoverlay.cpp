#include "help/helpoverlay.hpp"

#include "navigation/navigate.hpp"
#include "platform/Folders.hpp"
#include "shell/Catalogue.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/factory.hpp"
#include "shell/sound.hpp"

#include <array>
#include <filesystem>

namespace tgp {
namespace {

constexpr const char* FOLDER = "helpoverlay";
// The door to the parents' corner, behind the same hold as the promotion's.
constexpr const char* PARENTS_KEY = "parents_button_default";

struct Page {
    const char* id;
    const char* normal;
    const char* pressed;
    const char* layoutKey;
    const char* text;
    const char* path;
};

// The image names and layout keys of the middle two rows cross over: the assets are
// named so.
constexpr std::array<Page, 4> PAGES{{
    {"info-help", "use_app_default", "use_app_over", "use_app_default", N_("How to use this App"),
     "html/info-help.html"},
    {"orvane-sunmark", "about_orvane_default", "about_orvane_over", "about_brandx_default",
     N_("Orvane's \nSunmark"), "html/orvane-sunmark.html"},
    {"about-help", "sunmark_default", "sunmark_over", "about_orvane_default", N_("About Orvane"),
     "html/info-about-orvane.html"},
    {"credits-help", "credits_default", "credits_over", "credits_default", N_("Credits"),
     "html/info-credits.html"},
}};

// The text sits on the button's left part, leaving its right part to the picture.
constexpr float TEXT_INSET = 0.06f; // of the button's width, from its left edge
constexpr float TEXT_PART = 0.62f;  // of the button's width, to wrap within

// The page in the player's language where it has one; else the English page.
std::string localPage(const Context& ctx, const std::string& path) {
    const std::string& code = ctx.words.language();
    if (code == "en" || !path.starts_with("html/")) {
        return path;
    }
    const std::string local = "html/" + code + "/" + path.substr(5);
    std::error_code error;
    return std::filesystem::is_regular_file(ctx.folders.packageDir() + "/" + local, error) ? local
                                                                                           : path;
}

} // namespace

HelpOverlay::HelpOverlay(Context& ctx)
    : LayoutScreen(ctx, FOLDER),
      parentsGate_(
          ctx.timers, [this] { return parentsPressedLook(); }, [this] { openParentsCorner(); }) {}

std::shared_ptr<DisplayObject> HelpOverlay::parentsPressedLook() {
    auto look = place().picture(PARENTS_KEY, "parents_button_over");
    look->name = "parents_button_over";
    return look;
}

void HelpOverlay::create() {
    currentPlayer_ = args().user;
    loadLayout();
    place().picture("background");
    showWebFile("html/info-help.html");
    place().picture("background_white");

    auto close = place().button("close_button_default");
    close->onRelease = [this](ImageButton&) {
        ctx.sound.playSound("Navbuttons_mono");
        // Before the fade begins, or the page would float over the home screen.
        closeWebPopup();
        navigate<Nav::HelpOverlayClose>(*ctx.scenes);
    };

    for (const Page& page : PAGES) {
        auto button = place().button(page.layoutKey, page.normal, page.pressed);
        button->stringId = page.id;
        const std::string path = page.path;
        button->onRelease = [this, path](ImageButton&) {
            ctx.sound.playSound("Navbuttons_mono");
            closeWebPopup();
            showWebFile(path);
        };
        const Rect r = button->rect();
        TextStyle style{"Helvetica-Bold", 10.9f, BLACK, Align::Left, r.w * TEXT_PART, 0};
        auto text = std::make_shared<Text>(ctx.renderer, ctx.words.tr(page.text), style);
        text->name = std::string(page.id) + "_txt";
        text->setPosition(r.x + r.w * TEXT_INSET, r.y + (r.h - text->height()) / 2);
        view().add(text);
    }
    parentsGate_.attach(*place().picture(PARENTS_KEY));
}

void HelpOverlay::openParentsCorner() {
    // The page would float over the corner.
    closeWebPopup();
    navigate<Nav::HelpOverlayParents>(*ctx.scenes, {currentPlayer_});
}

void HelpOverlay::exit() {
    parentsGate_.removePressedLook();
}

void HelpOverlay::showWebFile(const std::string& path) {
    const Rect area = toContent(ctx.conf, layoutEntry(layout, "background_webView"));
    web_ = nativeLayer().add(
        std::make_shared<HtmlView>(ctx.renderer, ctx.folders, ctx.images.suffix(), area));
    web_->load(localPage(ctx, path));
}

void HelpOverlay::closeWebPopup() {
    if (web_) {
        web_->removeSelf();
        web_.reset();
    }
}

} // namespace tgp
