#pragma once
// Screens drawn from a layout: a folder of their own whose layout.json places every
// element, so a placement names only its key and what differs.

#include "shell/Display.hpp"
#include "shell/Layout.hpp"
#include "shell/Scene.hpp"
#include "shell/factory.hpp"

#include <memory>
#include <string>
#include <utility>

namespace tgp {

// Places into one group from one folder's layout.
class Placer {
  public:
    Placer(Context& ctx, Group& into, std::string folder, const LayoutTable& layout)
        : ctx_(ctx), into_(into), folder_(std::move(folder)), layout_(layout) {}

    std::shared_ptr<Picture> picture(const std::string& key, const std::string& image = "",
                                     const std::string& bleedPath = "") const;
    // A picture that carries the image variant suffix in its name, as buttons do.
    std::shared_ptr<Picture> suffixedPicture(const std::string& key,
                                             const std::string& image = "") const;
    std::shared_ptr<ImageButton> button(const std::string& key, const std::string& normal = "",
                                        const std::string& over = "") const;
    std::shared_ptr<Text> text(const std::string& key, const std::string& shown,
                               const TextStyle& style) const;

  private:
    Context& ctx_;
    Group& into_;
    std::string folder_;
    const LayoutTable& layout_;
};

class LayoutScreen : public Screen {
  protected:
    LayoutScreen(Context& ctx, std::string name, std::string folder)
        : Screen(ctx, std::move(name)), folder(std::move(folder)) {}
    // Most screens are named as their folder.
    LayoutScreen(Context& ctx, const std::string& name) : LayoutScreen(ctx, name, name) {}

    // Reads the folder's layout; AssetError when it is missing or malformed.
    void loadLayout();
    Placer place() { return place(view()); }
    Placer place(Group& into) { return {ctx, into, folder, layout}; }

    LayoutTable layout;
    const std::string folder;
};

} // namespace tgp
