#include "help/orvanesunmark.hpp"

#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "platform/System.hpp"
#include "platform/device.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/factory.hpp"

#include <array>
#include <span>

namespace tgp {
namespace {

constexpr const char* FOLDER = "orvanesunmark";

struct BookSet {
    std::span<const char* const> keys;
    float height; // design units; every cover is 120 wide
};

constexpr std::array<const char*, 8> UK_BOOKS{"UK_book1", "UK_book2", "UK_book3", "UK_book4",
                                              "UK_book5", "UK_book6", "UK_book7", "UK_book8"};
// The US keys skip 3 to 5; the buttons are numbered 1 to 5 all the same.
constexpr std::array<const char*, 5> US_BOOKS{"US_book1", "US_book2", "US_book6", "US_book7",
                                              "US_book8"};
constexpr float BOOK_WIDTH = 120;
constexpr float BOOK_PITCH = 133; // from one cover's left edge to the next
constexpr float DRAG_HANDOFF = 5; // content units before a touch on a cover scrolls

BookSet bookSet(const std::string& region) {
    if (region == "GB") {
        return {UK_BOOKS, 155};
    }
    return {US_BOOKS, 145};
}

// How many pixels of a loaded picture make one design unit.
float density(const Image& image) {
    const std::string& source = image.source();
    if (source.ends_with("@4x.png")) {
        return 4;
    }
    return source.ends_with("@2x.png") ? 2 : 1;
}

} // namespace

std::string getLanguage(const Context& ctx) {
    return ctx.system.device().localeCountry == "GB" ? "GB" : "US";
}

OrvaneSunmark::OrvaneSunmark(Context& ctx, const Settings& settings)
    : LayoutScreen(ctx, FOLDER), settings(settings) {}

void OrvaneSunmark::create() {
    // Each screen that logs events starts the client when it is loaded; again is harmless.
    ctx.analytics.init(settings.analyticsKey, "flurry");
    loadLayout();
    place().picture("promo_screen_pop", "promo_screen_pop_2");
    auto close = place().button("close_button_default");
    close->onRelease = [this](ImageButton&) {
        removeArrows();
        navigate<Nav::OrvaneSunmarkClose>(*ctx.scenes);
    };
    buildStrip();
    for (const auto& book : books_) {
        book->setEnabled(false);
    }
}

void OrvaneSunmark::enter() {
    // Cancelled with the overlay when it closes sooner.
    enable_ = ctx.timers.after(BOOKS_ENABLE_MS, [this] {
        for (const auto& book : books_) {
            book->setEnabled(true);
        }
    });
}

void OrvaneSunmark::buildStrip() {
    const float sx = ctx.conf.CONTENT_SCALE_X, sy = ctx.conf.CONTENT_SCALE_Y;
    const BookSet set = bookSet(getLanguage(ctx));
    const Rect anchor = toContent(ctx.conf, layoutEntry(layout, "scroller"));

    // The arrows that hint at scrolling take the two ends of the scroller's entry, and the
    // strip lies between them, so that no arrow covers a book.
    const std::array<const char*, 2> arrowPaths{"images/left4.png", "images/right6.png"};
    std::array<Rect, 2> arrowRects;
    for (std::size_t i = 0; i < 2; ++i) {
        const ImagePtr image = ctx.images.picture(arrowPaths[i]);
        arrowRects[i].w = static_cast<float>(image->pixelWidth()) / density(*image) * sx;
        arrowRects[i].h = static_cast<float>(image->pixelHeight()) / density(*image) * sy;
    }
    auto strip = std::make_shared<ScrollArea>();
    strip->name = "scroller";
    strip->setRect({anchor.x + arrowRects[0].w, anchor.y,
                    anchor.w - arrowRects[0].w - arrowRects[1].w,
                    std::max(anchor.h, set.height * sy)});
    view().add(strip);

    // Covers come from the folder of the scene beneath the overlay.
    const std::string folder = ctx.scenes->currentSceneName();
    const std::string& suffix = ctx.images.suffix();
    for (std::size_t i = 0; i < set.keys.size(); ++i) {
        const std::string key = set.keys[i];
        const std::string normal = imagepath(folder, key + "_default" + suffix);
        const std::string over = imagepath(folder, key + "_over" + suffix);
        auto book = std::make_shared<ImageButton>(
            ctx.images.exact(normal), normal,
            [&images = ctx.images, over] { return images.exact(over); }, over);
        book->id = static_cast<int>(i) + 1;
        book->name = key;
        book->setRect(
            {static_cast<float>(i) * BOOK_PITCH * sx, 0, BOOK_WIDTH * sx, set.height * sy});
        book->scrollHandoff = DRAG_HANDOFF;
        book->onEvent = [this](ImageButton& b, const TouchEvent&) {
            if (b.enabled()) {
                ctx.analytics.logEvent("Marketing - click on book");
            }
        };
        book->onRelease = [this](ImageButton& b) { openBook(b.id); };
        books_.push_back(strip->add(book));
    }

    const Rect window = strip->rect();
    arrowRects[0].x = anchor.x;
    arrowRects[1].x = window.x + window.w;
    for (std::size_t i = 0; i < 2; ++i) {
        arrowRects[i].y = window.y + (window.h - arrowRects[i].h) / 2;
        arrows_.push_back(newPictureAt(ctx, view(), arrowPaths[i], arrowRects[i]));
    }
}

void OrvaneSunmark::openBook(int k) {
    const auto& pages =
        getLanguage(ctx) == "GB" ? settings.ukBookAddresses : settings.usBookAddresses;
    if (k >= 1 && static_cast<std::size_t>(k) <= pages.size()) {
        ctx.system.openAddress(pages[static_cast<std::size_t>(k) - 1]);
    }
}

void OrvaneSunmark::removeArrows() {
    for (const auto& arrow : arrows_) {
        arrow->removeSelf();
    }
    arrows_.clear();
}

} // namespace tgp
