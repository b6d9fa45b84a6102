#include "shell/factory.hpp"

#include "platform/Renderer.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/fit.hpp"

#include <algorithm>
#include <cmath>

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

// A screen's picture continued beyond its edges, drawn only outside them: into the
// letterbox bands, where the content area ends and the window does not.
class Bleed final : public DisplayObject {
  public:
    Bleed(ImagePtr image, Rect hole) : image_(std::move(image)), hole_(hole) {}
    void draw(Renderer& renderer, float originX, float originY, float alpha) const override {
        if (!visible_) {
            return;
        }
        const Rect all{x_ + originX, y_ + originY, w_, h_};
        // A unit under the picture's edge too: its outermost pixels are blended with what
        // lies beneath them.
        const Rect in{hole_.x + originX + 1, hole_.y + originY + 1, hole_.w - 2, hole_.h - 2};
        const float right = in.x + in.w, bottom = in.y + in.h;
        const Rect strips[] = {{all.x, all.y, all.w, in.y - all.y},
                               {all.x, bottom, all.w, all.y + all.h - bottom},
                               {all.x, in.y, in.x - all.x, in.h},
                               {right, in.y, all.x + all.w - right, in.h}};
        for (const Rect& strip : strips) {
            if (strip.w > 0 && strip.h > 0) {
                renderer.setClip(strip);
                renderer.drawImage(*image_, all, alpha * alpha_);
            }
        }
        renderer.setClip(std::nullopt);
    }

  private:
    ImagePtr image_;
    Rect hole_;
};

// The bleed picture, when the package has it: drawn from the same template, wider and
// taller by the same margin on each side.
void placeBleed(Context& ctx, Group& parent, const std::string& bleedPath, const Rect& rect,
                const Image& picture) {
    ImagePtr bleed = ctx.images.optional(bleedPath);
    if (!bleed || picture.pixelWidth() <= 0 || picture.pixelHeight() <= 0) {
        return;
    }
    const float w =
        rect.w * static_cast<float>(bleed->pixelWidth()) / static_cast<float>(picture.pixelWidth());
    const float h = rect.h * static_cast<float>(bleed->pixelHeight()) /
                    static_cast<float>(picture.pixelHeight());
    place(parent, std::make_shared<Bleed>(bleed, rect), bleedPath,
          {rect.x - (w - rect.w) / 2, rect.y - (h - rect.h) / 2, w, h});
}

} // namespace

std::shared_ptr<Picture> newPicture(Context& ctx, Group& parent, const std::string& folder,
                                    const LayoutTable& layout, const std::string& key,
                                    const std::string& imageName, const std::string& bleedPath) {
    const LayoutEntry& e = layoutEntry(layout, key);
    const std::string path = imagepath(folder, imageName.empty() ? e.image : imageName);
    ImagePtr image = ctx.images.picture(path);
    const Rect rect = toContent(ctx.conf, e);
    placeBleed(ctx, parent,
               bleedPath.empty() ? path.substr(0, path.size() - 4) + "_bleed.png" : bleedPath, rect,
               *image);
    return place(parent, std::make_shared<Picture>(std::move(image), path), key, rect);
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

LayoutEntry textRoom(const LayoutTable& layout, const std::string& key) {
    const LayoutEntry& e = layoutEntry(layout, key);
    const float centre = e.x + e.width / 2;
    const LayoutEntry* button = nullptr;
    for (const auto& [name, b] : layout) {
        const bool holds = b.x <= e.x && b.y <= e.y && b.x + b.width >= e.x + e.width &&
                           b.y + b.height >= e.y + e.height;
        // A label beside a button's picture (an arrow, a car) keeps to its own side.
        const bool centred = std::abs(b.x + b.width / 2 - centre) <= 1.5f;
        if (name != key && name.find("button") != std::string::npos && holds && centred &&
            (button == nullptr || b.width * b.height < button->width * button->height)) {
            button = &b;
        }
    }
    LayoutEntry room = e;
    if (button != nullptr) {
        room.width = std::max(e.width, button->width - button->height * 0.6f);
        room.x = centre - room.width / 2;
    }
    return room;
}

std::shared_ptr<Text> newText(Context& ctx, Group& parent, const LayoutTable& layout,
                              const std::string& key, const std::string& text, TextStyle style) {
    const LayoutEntry& e = layoutEntry(layout, key);
    Rect r = toContent(ctx.conf, e);
    if (const LayoutEntry room = textRoom(layout, key); room.width > e.width) {
        float w = 0, h = 0;
        TextStyle oneLine = style;
        oneLine.boxWidth = 0;
        ctx.renderer.measureText(text, oneLine, w, h);
        if (!fitsWithin(w, 0, r.w, 0)) {
            r = toContent(ctx.conf, room);
            style.align = Align::Center;
            style.boxWidth = r.w;
        }
    }
    if (style.align != Align::Left && style.boxWidth == 0) {
        style.boxWidth = r.w;
    }
    auto shown = std::make_shared<Text>(ctx.renderer, text, style);
    float boxW = r.w, boxH = r.h;
    if (!fitsWithin(shown->width(), shown->height(), boxW, boxH)) {
        // Where the design lets the English text run over its box, every language has that
        // room too.
        float w = 0, h = 0;
        ctx.renderer.measureText(ctx.words.englishOf(text), style, w, h);
        boxW = std::max(boxW, w);
        boxH = std::max(boxH, h);
    }
    shown->fitInto(boxW, boxH);
    shown->name = key;
    shown->setPosition(r.x, r.y);
    return parent.add(std::move(shown));
}

} // namespace tgp
