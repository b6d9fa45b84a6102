#pragma once
// The web pop-up of the help overlay: a local HTML page laid out by litehtml and drawn
// through the renderer with the game's fonts, scrolled by drag. It lives on a screen's
// native layer, above everything drawn. One CSS pixel is one content unit, as a phone's
// web view counts in points.

#include "platform/events.hpp"
#include "shell/Display.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace litehtml {
class context;
class document;
} // namespace litehtml

namespace tgp {

class Folders;

// A file of the package that the view may read.
struct PackageFile {
    std::string relative; // from the package root, "/"-separated
    std::string absolute; // canonical, for reading
};

// Relative references resolve against the package root. Anything that names the web
// ("http" anywhere), carries a scheme, is absolute, climbs with "..", or resolves (through
// symlinks too) outside `folder` of the package is refused. An empty folder means the
// whole package.
std::optional<PackageFile> resolvePackageFile(const std::string& packageDir,
                                              const std::string& address,
                                              const std::string& folder);
// The policy for pages: only files inside the package's html/ folder.
std::optional<PackageFile> resolvePage(const std::string& packageDir, const std::string& address);
// A page that policy lets load and that fits, with its text; nothing when it is refused,
// unreadable or does not fit.
struct PageText {
    PackageFile file;
    std::string text;
};
std::optional<PageText> readPage(const std::string& packageDir, const std::string& address);

// What the view takes on: a page of at most maxPageBytes whose elements, as a look at its
// tags tells, nest at most maxPageDepth deep and number at most maxPageElements. Anything
// more is refused before the HTML library sees it: the library recurses through the
// nesting and slows down far faster than the page grows.
inline constexpr std::size_t maxPageBytes = 64 * 1024;
inline constexpr std::size_t maxPageDepth = 100;
inline constexpr std::size_t maxPageElements = 4000;
// Each page reads at most this many stylesheets, each once and of at most maxStyleBytes.
inline constexpr std::size_t maxStylesheets = 8;
inline constexpr std::size_t maxStyleBytes = 32 * 1024;
bool pageFits(std::string_view html);
// Laying out a table measures its cells several times over, so each table nested in
// another multiplies the work: a few levels deep a small page takes seconds.
inline constexpr std::size_t maxTableNesting = 4;
// Tables nest at most maxTableNesting deep in the page as the HTML library will read it.
bool tablesNestShallowly(std::string_view html);
// What the view shows in place of a page it does not take on.
inline constexpr const char* kPageRefused =
    "This page cannot be shown: it is too complicated to lay out.";

// One of the game's five faces for a CSS family list and weight: a face named exactly is
// used as it is (only Helvetica has a bold face of its own); other families map by kind.
std::string gameFont(const std::string& families, int weight);

class HtmlView final : public DisplayObject {
  public:
    // Pictures prefer the given variant suffix ("", "@2x", "@4x").
    HtmlView(Renderer& renderer, const Folders& folders, std::string imageSuffix, const Rect& rect);
    ~HtmlView() override;

    // Asked about every address before loading it. A refused address changes nothing; a
    // page that does not fit leaves page() as it is and shows kPageRefused in its place,
    // with a link back.
    bool load(const std::string& address);
    // The package-relative path of the page shown; empty before the first load.
    const std::string& page() const { return page_; }
    float scrollY() const { return scrollY_; }
    void setScrollY(float y); // clamped to the page
    float contentHeight() const;

    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;
    // Both the desktop's and the browser's page scroll so.
    bool dispatchWheel(float x, float y, float, float dy) override {
        if (!visible() || !screenRect().contains(x, y)) {
            return false;
        }
        setScrollY(scrollY_ + dy);
        return true;
    }
    // A line for Up and Down, a view less a line for the page keys, Home and End to the
    // ends, as a browser's page takes them; a page that fits its view takes none.
    bool dispatchScrollKey(Key key) override {
        if (!visible() || contentHeight() <= height()) {
            return false;
        }
        const float page = std::max(scrollLine, height() - scrollLine);
        switch (key) {
        case Key::Up:
            setScrollY(scrollY_ - scrollLine);
            return true;
        case Key::Down:
            setScrollY(scrollY_ + scrollLine);
            return true;
        case Key::PageUp:
            setScrollY(scrollY_ - page);
            return true;
        case Key::PageDown:
            setScrollY(scrollY_ + page);
            return true;
        case Key::Home:
            setScrollY(0);
            return true;
        case Key::End:
            setScrollY(contentHeight());
            return true;
        default:
            return false;
        }
    }
    static constexpr float scrollLine = 40; // as a notch of the wheel scrolls

  protected:
    bool onTouch(const TouchEvent& e) override;

  private:
    class Container;
    void click(float localX, float localY);
    void show(const std::string& html);

    Renderer& renderer_;
    const Folders& folders_;
    std::string suffix_;
    std::unique_ptr<litehtml::context> html_;
    std::unique_ptr<Container> container_;
    std::shared_ptr<litehtml::document> doc_;
    std::string page_;
    float scrollY_ = 0;
    // The touch being followed: where it began and whether it has turned into a scroll.
    std::int64_t touchId_ = -1;
    float downX_ = 0, downY_ = 0, downScroll_ = 0;
    bool dragging_ = false;
};

} // namespace tgp
