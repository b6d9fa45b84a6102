#include "shell/factory.hpp"

#include "shell/Context.hpp"
#include "shell/Images.hpp"

namespace tgp {

namespace {

template <class T>
std::shared_ptr<T> place(Group& parent, std::shared_ptr<T> object, const std::string& name,
                         const Rect& rect) {
    object->name = name;
    object->setRect(rect);
    return parent.add(std::move(object));
}

std::string overNameOf(const std::string& defaultName) {
    static const std::string suffix = "_default";
    if (defaultName.ends_with(suffix)) {
        return defaultName.substr(0, defaultName.size() - suffix.size()) + "_over";
    }
    return defaultName + "_over";
}

} // namespace

std::shared_ptr<Picture> newPicture(Context& ctx, Group& parent, const std::string& folder,
                                    const LayoutTable& layout, const std::string& key,
                                    const std::string& imageName) {
    const LayoutEntry& e = layoutEntry(layout, key);
    const std::string path = imagepath(folder, imageName.empty() ? e.image : imageName);
    return place(parent, std::make_shared<Picture>(ctx.images.picture(path), path), key,
                 toContent(ctx.conf, e));
}

std::shared_ptr<Picture> newPictureAt(Context& ctx, Group& parent, const std::string& path,
                                      const Rect& rect) {
    return place(parent, std::make_shared<Picture>(ctx.images.picture(path), path), path, rect);
}

std::shared_ptr<Picture> newSuffixedPicture(Context& ctx, Group& parent, const std::string& folder,
                                            const LayoutTable& layout, const std::string& key,
                                            const std::string& imageName) {
    const LayoutEntry& e = layoutEntry(layout, key);
    const std::string path =
        imagepath(folder, (imageName.empty() ? e.image : imageName) + ctx.images.suffix());
    return place(parent, std::make_shared<Picture>(ctx.images.exact(path), path), key,
                 toContent(ctx.conf, e));
}

std::shared_ptr<ImageButton> newButton(Context& ctx, Group& parent, const std::string& folder,
                                       const LayoutTable& layout, const std::string& key,
                                       const std::string& defaultName,
                                       const std::string& overName) {
    const LayoutEntry& e = layoutEntry(layout, key);
    const std::string normal = defaultName.empty() ? key : defaultName;
    const std::string over = overName.empty() ? overNameOf(normal) : overName;
    const std::string normalPath = imagepath(folder, normal + ctx.images.suffix());
    const std::string overPath = imagepath(folder, over + ctx.images.suffix());
    auto button = std::make_shared<ImageButton>(
        ctx.images.exact(normalPath), normalPath,
        [&images = ctx.images, overPath] { return images.exact(overPath); }, overPath);
    return place(parent, std::move(button), key, toContent(ctx.conf, e));
}

std::shared_ptr<Text> newText(Context& ctx, Group& parent, const LayoutTable& layout,
                              const std::string& key, const std::string& text, TextStyle style) {
    const LayoutEntry& e = layoutEntry(layout, key);
    const Rect r = toContent(ctx.conf, e);
    if (style.align != Align::Left && style.boxWidth == 0) {
        style.boxWidth = r.w;
    }
    auto shown = std::make_shared<Text>(ctx.platform, text, std::move(style));
    shown->name = key;
    shown->setPosition(r.x, r.y);
    return parent.add(std::move(shown));
}

} // namespace tgp
