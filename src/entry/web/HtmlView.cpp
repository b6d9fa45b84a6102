// The help pages in a browser: the page shows them itself, in a sandboxed frame laid over
// the view's box (no scripts, no pop-ups, nothing from outside). The game still decides
// which pages load: the frame's links come back here and pass the same checks as on the
// desktop, so a refused address leaves the page as it is.

#include "help/htmlview.hpp"

#include "platform/web/WebPlatform.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// The desktop's layout engine is not part of the browser build; the view holds none.
namespace litehtml {
class context {};
} // namespace litehtml

namespace tgp {

namespace {

EM_JS(void, jsShowPage, (int view, const char* text),
      { Module.tgpPage.showPage(view, UTF8ToString(text)); });
EM_JS(void, jsPlacePage, (int view, float x, float y, float w, float h, float alpha),
      { Module.tgpPage.placePage(view, x, y, w, h, alpha); });
EM_JS(void, jsHidePage, (int view), { Module.tgpPage.hidePage(view); });
EM_JS(float, jsPageHeight, (int view), { return Module.tgpPage.pageHeight(view); });
EM_JS(void, jsScrollPage, (int view, float y), { Module.tgpPage.scrollPage(view, y); });

// The view whose page the frame shows: a link from the page of a view that has gone
// meanwhile is dropped.
struct Shown {
    HtmlView* view = nullptr;
    int id = 0;
};
Shown shown;
int lastId = 0;

} // namespace

class HtmlView::Container {
  public:
    explicit Container(HtmlView& view) : id_(++lastId) { shown = {&view, id_}; }
    ~Container() {
        if (shown.id == id_) {
            shown = {};
            jsHidePage(id_);
        }
    }
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    int id() const { return id_; }

  private:
    int id_;
};

HtmlView::HtmlView(Renderer& renderer, const Folders& folders, std::string imageSuffix,
                   const Rect& rect)
    : renderer_(renderer), folders_(folders), suffix_(std::move(imageSuffix)),
      container_(std::make_unique<Container>(*this)) {
    setRect(rect);
    name = "webView";
}

HtmlView::~HtmlView() = default;

bool HtmlView::load(const std::string& address) {
    const auto page = readPage(folders_.packageDir(), address);
    if (!page) {
        return false;
    }
    jsShowPage(container_->id(), page->text.c_str());
    page_ = page->file.relative;
    scrollY_ = 0;
    markDirty();
    return true;
}

float HtmlView::contentHeight() const {
    return jsPageHeight(container_->id());
}

void HtmlView::setScrollY(float y) {
    scrollY_ = std::clamp(y, 0.0f, std::max(0.0f, contentHeight() - height()));
    jsScrollPage(container_->id(), scrollY_);
}

void HtmlView::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    const float shown = visible() ? alpha * this->alpha() : 0;
    const Rect box = {originX + x(), originY + y(), width(), height()};
    // White beneath, as a web view is while its page arrives.
    renderer.fillRect(box, {255, 255, 255, static_cast<std::uint8_t>(std::lround(255 * shown))});
    if (auto* web = dynamic_cast<WebPlatform*>(&renderer)) {
        const Rect on = web->contentToWindow(box);
        jsPlacePage(container_->id(), on.x, on.y, on.w, on.h, shown);
    }
}

// The frame takes the touches over the page; the canvas beneath sees none.
bool HtmlView::onTouch(const TouchEvent&) {
    return true;
}

} // namespace tgp

extern "C" EMSCRIPTEN_KEEPALIVE void tgp_web_page_link(int view, const char* address) {
    if (tgp::shown.view != nullptr && tgp::shown.id == view) {
        tgp::shown.view->load(address);
    }
}
