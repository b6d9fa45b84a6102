#include "help/htmlview.hpp"

#include "platform/Folders.hpp"
#include "platform/events.hpp"
#include "platform/files.hpp"

#include <gumbo.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace tgp {

namespace {

// The package ships no stylesheet of litehtml's own, so the elements the help pages use
// get their usual look here.
const char* const MASTER_CSS = R"css(
html { display: block; position: relative; }
head, meta, title, link, style, script { display: none; }
body { display: block; margin: 8px; }
div, p, h1, h2, h3, h4, center, ul, ol, blockquote, hr { display: block; }
p { margin-top: 1em; margin-bottom: 1em; }
h1 { font-weight: bold; font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-weight: bold; font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-weight: bold; font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
b, strong { display: inline; font-weight: bold; }
i, em { display: inline; font-style: italic; }
u { text-decoration: underline; }
span { display: inline; }
center { text-align: center; }
a:link { text-decoration: underline; color: #0000ee; cursor: pointer; }
br { display: inline-block; }
img { display: inline-block; }
img[align="left"] { float: left; }
img[align="right"] { float: right; }
ul, ol { margin-top: 1em; margin-bottom: 1em; padding-left: 30px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
blockquote { margin: 1em 30px; }
hr { margin: 0.5em auto; border-style: solid; border-width: 1px 0 0 0; border-color: #999999; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { font-weight: bold; text-align: center; }
)css";

constexpr float DRAG_THRESHOLD = 5; // content units before a touch scrolls instead of taps

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::string gameFont(const std::string& families, int weight) {
    static const std::array<std::string, 5> FACES{"Futura-Medium", "Futura-CondensedExtraBold",
                                                  "Helvetica", "Helvetica-Bold",
                                                  "DigitaldreamFatNarrow"};
    const bool bold = weight >= 600;
    std::istringstream list(families);
    std::string face;
    while (std::getline(list, face, ',')) {
        face.erase(0, face.find_first_not_of(" \t\"'"));
        face.erase(face.find_last_not_of(" \t\"'") + 1);
        for (const std::string& known : FACES) {
            if (lower(face) == lower(known)) {
                return known == "Helvetica" && bold ? "Helvetica-Bold" : known;
            }
        }
    }
    const std::string all = lower(families);
    if (all.find("futura") != std::string::npos) {
        return bold ? "Futura-CondensedExtraBold" : "Futura-Medium";
    }
    if (all.find("digital") != std::string::npos) {
        return "DigitaldreamFatNarrow";
    }
    return bold ? "Helvetica-Bold" : "Helvetica";
}

namespace {

Color toColor(const litehtml::web_color& c, float alpha) {
    return {c.red, c.green, c.blue, static_cast<std::uint8_t>(std::lround(c.alpha * alpha))};
}

// Said in place of a page that cannot be shown, with the way back to the one before.
std::string refusalPage(const std::string& before) {
    std::string html = "<p>" + std::string(kPageRefused) + "</p>";
    if (!before.empty()) {
        html += "<p><a href=\"" + before + "\">Back</a></p>";
    }
    return html;
}

} // namespace

// litehtml's window onto the renderer. Positions it hands over are relative to the
// view's top-left corner; the draw state adds where the view is on screen.
class HtmlView::Container final : public litehtml::document_container {
  public:
    struct DrawState {
        Renderer* renderer;
        float originX, originY, alpha;
    };

    Container(Renderer& renderer, const Folders& folders, std::string imageSuffix, HtmlView& view)
        : renderer_(renderer), folders_(folders), suffix_(std::move(imageSuffix)), view_(view) {}

    std::optional<std::string> takeLink() {
        auto link = std::move(link_);
        link_.reset();
        return link;
    }

    void beginDraw(const Rect& viewRect, const DrawState& state) {
        pageX_ = state.originX;
        pageY_ = state.originY;
        clips_.assign(1, viewRect);
        renderer_.setClip(viewRect);
    }
    void endDraw() {
        clips_.clear();
        renderer_.setClip(std::nullopt);
    }

    // ---- fonts and text
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        Font font;
        font.style.font = gameFont(faceName != nullptr ? faceName : "", weight);
        font.style.size = static_cast<float>(size);
        font.underline = (decoration & litehtml::font_decoration_underline) != 0;
        float w = 0, h = 0;
        renderer_.measureText("Xg", font.style, w, h);
        font.height = std::max(1, static_cast<int>(std::ceil(h)));
        font.ascent = static_cast<int>(std::lround(font.height * 0.8f));
        if (fm != nullptr) {
            fm->height = font.height;
            fm->ascent = font.ascent;
            fm->descent = font.height - font.ascent;
            fm->x_height = static_cast<int>(std::lround(size * 0.5f));
            fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
        }
        fonts_.push_back(font);
        return fonts_.size();
    }
    void delete_font(litehtml::uint_ptr) override {} // kept with the page

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
        float w = 0, h = 0;
        renderer_.measureText(text, font(hFont).style, w, h);
        return static_cast<int>(std::lround(w));
    }

    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override {
        const auto& state = *reinterpret_cast<const DrawState*>(hdc);
        const Font& f = font(hFont);
        TextStyle style = f.style;
        style.color = toColor(color, 1);
        const std::string key = std::to_string(hFont) + "/" + std::to_string(style.color.r) + "," +
                                std::to_string(style.color.g) + "," +
                                std::to_string(style.color.b) + "/" + text;
        auto& shown = texts_[key];
        if (!shown.image) {
            shown.image = renderer_.renderText(text, style, shown.w, shown.h);
        }
        const float w = shown.w;
        const float x = state.originX + static_cast<float>(pos.x);
        const float y = state.originY + static_cast<float>(pos.y);
        if (shown.image) {
            renderer_.drawImage(*shown.image, {x, y, w, shown.h},
                                state.alpha * color.alpha / 255.0f);
        }
        if (f.underline) {
            const float thickness = std::max(1.0f, style.size / 14);
            renderer_.fillRect({x, y + static_cast<float>(f.ascent) + thickness, w, thickness},
                               toColor(color, state.alpha));
        }
    }

    int pt_to_px(int pt) const override { return static_cast<int>(std::lround(pt * 96.0 / 72)); }
    int get_default_font_size() const override { return 12; }
    const litehtml::tchar_t* get_default_font_name() const override { return "Helvetica"; }

    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        auto apply = [](char c, int (*fn)(int)) {
            return static_cast<char>(fn(static_cast<unsigned char>(c)));
        };
        if (tt == litehtml::text_transform_uppercase) {
            for (char& c : text) {
                c = apply(c, std::toupper);
            }
        } else if (tt == litehtml::text_transform_lowercase) {
            for (char& c : text) {
                c = apply(c, std::tolower);
            }
        } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
            text[0] = apply(text[0], std::toupper);
        }
    }

    // ---- pictures
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) override {
        image(src);
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*,
                        litehtml::size& sz) override {
        const Picture* picture = image(src);
        sz.width = picture != nullptr ? picture->width : 0;
        sz.height = picture != nullptr ? picture->height : 0;
    }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        const auto& state = *reinterpret_cast<const DrawState*>(hdc);
        const Rect box = at(state, marker.pos);
        if (!marker.image.empty()) {
            if (const Picture* picture = image(marker.image.c_str())) {
                renderer_.drawImage(*picture->image, box, state.alpha);
            }
            return;
        }
        const Color color = toColor(marker.color, state.alpha);
        if (marker.marker_type == litehtml::list_style_type_circle) {
            strokeRect(box, 1, color);
        } else if (marker.marker_type == litehtml::list_style_type_square) {
            renderer_.fillRect(box, color);
        } else if (marker.marker_type != litehtml::list_style_type_none) {
            // A disc from two crossed bars: an octagon at this size.
            renderer_.fillRect({box.x + box.w / 4, box.y, box.w / 2, box.h}, color);
            renderer_.fillRect({box.x, box.y + box.h / 4, box.w, box.h / 2}, color);
        }
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        const auto& state = *reinterpret_cast<const DrawState*>(hdc);
        const Rect clip = at(state, bg.clip_box);
        if (bg.color.alpha > 0) {
            renderer_.fillRect(clip, toColor(bg.color, state.alpha));
        }
        const Picture* picture = bg.image.empty() ? nullptr : image(bg.image.c_str());
        if (picture == nullptr || bg.image_size.width <= 0 || bg.image_size.height <= 0) {
            return;
        }
        const float w = static_cast<float>(bg.image_size.width);
        const float h = static_cast<float>(bg.image_size.height);
        float x0 = state.originX + static_cast<float>(bg.position_x);
        float y0 = state.originY + static_cast<float>(bg.position_y);
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_y;
        if (repeatX) {
            x0 -= std::ceil((x0 - clip.x) / w) * w;
        }
        if (repeatY) {
            y0 -= std::ceil((y0 - clip.y) / h) * h;
        }
        pushClip(clip);
        for (float y = y0; y < clip.y + clip.h; y += h) {
            for (float x = x0; x < clip.x + clip.w; x += w) {
                renderer_.drawImage(*picture->image, {x, y, w, h}, state.alpha);
                if (!repeatX) {
                    break;
                }
            }
            if (!repeatY) {
                break;
            }
        }
        popClip();
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& drawPos, bool) override {
        const auto& state = *reinterpret_cast<const DrawState*>(hdc);
        const Rect box = at(state, drawPos);
        auto side = [&](const litehtml::border& b, const Rect& r) {
            if (b.width > 0 && b.style != litehtml::border_style_none &&
                b.style != litehtml::border_style_hidden) {
                renderer_.fillRect(r, toColor(b.color, state.alpha));
            }
        };
        const auto l = static_cast<float>(borders.left.width);
        const auto t = static_cast<float>(borders.top.width);
        const auto r = static_cast<float>(borders.right.width);
        const auto b = static_cast<float>(borders.bottom.width);
        side(borders.top, {box.x, box.y, box.w, t});
        side(borders.bottom, {box.x, box.y + box.h - b, box.w, b});
        side(borders.left, {box.x, box.y + t, l, box.h - t - b});
        side(borders.right, {box.x + box.w - r, box.y + t, r, box.h - t - b});
    }

    // ---- document
    void set_caption(const litehtml::tchar_t*) override {}
    // References always resolve against the package root, whatever a page's <base> says.
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
        // Acted on once litehtml has finished with the click: loading replaces the document.
        link_ = url != nullptr ? url : "";
    }
    void set_cursor(const litehtml::tchar_t*) override {}

    // Each stylesheet once, and only a few: imports that loop or pile up end here.
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring&) override {
        const auto file = resolvePackageFile(folders_.packageDir(), url, "");
        if (file && imported_.size() < maxStylesheets && imported_.insert(file->relative).second) {
            text = readWholeFile(file->absolute, maxStyleBytes).value_or("");
        }
    }

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                  bool validY) override {
        Rect r = clips_.empty() ? Rect{} : clips_.back();
        const Rect wanted = {pageX_ + static_cast<float>(pos.x), pageY_ + static_cast<float>(pos.y),
                             static_cast<float>(pos.width), static_cast<float>(pos.height)};
        if (validX) {
            r.x = wanted.x;
            r.w = wanted.w;
        }
        if (validY) {
            r.y = wanted.y;
            r.h = wanted.h;
        }
        pushClip(r);
    }
    void del_clip() override { popClip(); }

    void get_client_rect(litehtml::position& client) const override {
        client = {0, 0, static_cast<int>(view_.width()), static_cast<int>(view_.height())};
    }

    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }

    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = static_cast<int>(view_.width());
        media.height = media.device_height = static_cast<int>(view_.height());
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture = "";
    }

  private:
    struct Font {
        TextStyle style;
        int height = 0;
        int ascent = 0;
        bool underline = false;
    };
    struct Picture {
        ImagePtr image;
        int width = 0, height = 0; // in CSS pixels
    };

    const Font& font(litehtml::uint_ptr handle) const { return fonts_.at(handle - 1); }

    // Loaded once per page; the variant in force when the package has it.
    const Picture* image(const std::string& src) {
        if (auto found = pictures_.find(src); found != pictures_.end()) {
            return found->second ? &*found->second : nullptr;
        }
        auto& slot = pictures_[src];
        const auto file = resolvePackageFile(folders_.packageDir(), src, "");
        if (!file) {
            return nullptr;
        }
        std::string path = file->relative;
        float density = 1;
        if (const auto dot = path.rfind(".png"); !suffix_.empty() && dot != std::string::npos) {
            const std::string variant = path.substr(0, dot) + suffix_ + path.substr(dot);
            if (auto img = renderer_.loadImage(variant)) {
                density = suffix_ == "@4x" ? 4.0f : 2.0f;
                slot = Picture{img, 0, 0};
            }
        }
        if (!slot) {
            if (auto img = renderer_.loadImage(path)) {
                slot = Picture{img, 0, 0};
            } else {
                return nullptr;
            }
        }
        slot->width = static_cast<int>(std::lround(slot->image->pixelWidth() / density));
        slot->height = static_cast<int>(std::lround(slot->image->pixelHeight() / density));
        return &*slot;
    }

    static Rect at(const DrawState& state, const litehtml::position& pos) {
        return {state.originX + static_cast<float>(pos.x),
                state.originY + static_cast<float>(pos.y), static_cast<float>(pos.width),
                static_cast<float>(pos.height)};
    }

    void strokeRect(const Rect& r, float t, Color c) {
        renderer_.fillRect({r.x, r.y, r.w, t}, c);
        renderer_.fillRect({r.x, r.y + r.h - t, r.w, t}, c);
        renderer_.fillRect({r.x, r.y, t, r.h}, c);
        renderer_.fillRect({r.x + r.w - t, r.y, t, r.h}, c);
    }

    void pushClip(const Rect& wanted) {
        Rect r = wanted;
        if (!clips_.empty()) {
            const Rect& top = clips_.back();
            const float x1 = std::max(r.x, top.x), y1 = std::max(r.y, top.y);
            const float x2 = std::min(r.x + r.w, top.x + top.w);
            const float y2 = std::min(r.y + r.h, top.y + top.h);
            r = {x1, y1, std::max(0.0f, x2 - x1), std::max(0.0f, y2 - y1)};
        }
        clips_.push_back(r);
        renderer_.setClip(r);
    }
    void popClip() {
        // The view's own rectangle stays at the bottom while a page draws.
        if (clips_.size() > 1) {
            clips_.pop_back();
        }
        if (!clips_.empty()) {
            renderer_.setClip(clips_.back());
        }
    }

    Renderer& renderer_;
    const Folders& folders_;
    std::string suffix_;
    HtmlView& view_;
    std::vector<Font> fonts_;
    // Kept with its size: measuring again would lay the text out every frame.
    struct RenderedText {
        ImagePtr image;
        float w = 0, h = 0;
    };
    std::map<std::string, RenderedText> texts_;
    std::map<std::string, std::optional<Picture>> pictures_;
    std::vector<Rect> clips_;
    float pageX_ = 0, pageY_ = 0; // where the page's origin is drawn
    std::optional<std::string> link_;
    std::set<std::string> imported_;
};

HtmlView::HtmlView(Renderer& renderer, const Folders& folders, std::string imageSuffix,
                   const Rect& rect)
    : renderer_(renderer), folders_(folders), suffix_(std::move(imageSuffix)),
      html_(std::make_unique<litehtml::context>()) {
    html_->load_master_stylesheet(MASTER_CSS);
    setRect(rect);
    name = "webView";
}

HtmlView::~HtmlView() {
    doc_.reset(); // before the container it draws through
}

bool tablesNestShallowly(std::string_view html) {
    GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    struct Open {
        const GumboNode* node;
        std::size_t tables;
    };
    std::vector<Open> open{{parsed->root, 0}};
    bool shallow = true;
    while (shallow && !open.empty()) {
        const Open at = open.back();
        open.pop_back();
        if (at.node->type != GUMBO_NODE_ELEMENT) {
            continue;
        }
        const GumboElement& element = at.node->v.element;
        const std::size_t tables = at.tables + (element.tag == GUMBO_TAG_TABLE ? 1 : 0);
        shallow = tables <= maxTableNesting;
        for (unsigned i = 0; i < element.children.length; ++i) {
            open.push_back({static_cast<const GumboNode*>(element.children.data[i]), tables});
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    return shallow;
}

bool HtmlView::load(const std::string& address) {
    const auto page = readPage(folders_.packageDir(), address);
    if (!page || !tablesNestShallowly(page->text)) {
        // A page the rules let in that is too much to lay out is said, not just left out.
        if (resolvePage(folders_.packageDir(), address)) {
            show(refusalPage(page_));
        }
        return false;
    }
    show(page->text);
    page_ = page->file.relative;
    return true;
}

void HtmlView::show(const std::string& html) {
    // A fresh container per page, so fonts, texts and pictures of the last page go with it.
    doc_.reset();
    container_ = std::make_unique<Container>(renderer_, folders_, suffix_, *this);
    doc_ = litehtml::document::createFromUTF8(html.c_str(), container_.get(), html_.get());
    doc_->render(static_cast<int>(width()));
    scrollY_ = 0;
    markDirty();
}

float HtmlView::contentHeight() const {
    return doc_ ? static_cast<float>(doc_->height()) : 0;
}

void HtmlView::setScrollY(float y) {
    const float most = std::max(0.0f, contentHeight() - height());
    scrollY_ = std::clamp(y, 0.0f, most);
    markDirty();
}

void HtmlView::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (!visible()) {
        return;
    }
    const Rect box = {originX + x(), originY + y(), width(), height()};
    // A web view is white beneath its page.
    renderer.fillRect(
        box, {255, 255, 255, static_cast<std::uint8_t>(std::lround(255 * alpha * this->alpha()))});
    if (!doc_) {
        return;
    }
    Container::DrawState state{&renderer, box.x, box.y - scrollY_, alpha * this->alpha()};
    container_->beginDraw(box, state);
    const litehtml::position clip(0, static_cast<int>(scrollY_), static_cast<int>(width()),
                                  static_cast<int>(height()));
    doc_->draw(reinterpret_cast<litehtml::uint_ptr>(&state), 0, 0, &clip);
    container_->endDraw();
}

bool HtmlView::onTouch(const TouchEvent& e) {
    Stage* root = stage();
    switch (e.phase) {
    case TouchPhase::Began:
        touchId_ = e.id;
        downX_ = e.x;
        downY_ = e.y;
        downScroll_ = scrollY_;
        dragging_ = false;
        if (root != nullptr) {
            root->setFocus(e.id, this);
        }
        return true;
    case TouchPhase::Moved:
        if (e.id != touchId_) {
            return true;
        }
        if (!dragging_ &&
            (std::abs(e.x - downX_) > DRAG_THRESHOLD || std::abs(e.y - downY_) > DRAG_THRESHOLD)) {
            dragging_ = true;
        }
        if (dragging_) {
            setScrollY(downScroll_ - (e.y - downY_));
        }
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (e.id != touchId_) {
            return true;
        }
        touchId_ = -1;
        if (root != nullptr) {
            root->releaseFocus(e.id);
        }
        if (e.phase == TouchPhase::Ended && !dragging_) {
            click(e.x - screenX(), e.y - screenY());
        }
        return true;
    }
    return true;
}

void HtmlView::click(float localX, float localY) {
    if (!doc_) {
        return;
    }
    const int cx = static_cast<int>(localX);
    const int cy = static_cast<int>(localY);
    const int docY = static_cast<int>(localY + scrollY_);
    litehtml::position::vector redraw;
    doc_->on_lbutton_down(cx, docY, cx, cy, redraw);
    doc_->on_lbutton_up(cx, docY, cx, cy, redraw);
    if (const auto link = container_->takeLink()) {
        load(*link); // refused addresses leave the page as it is
    }
}

} // namespace tgp
