#include "shell/Popup.hpp"

#include "platform/Analytics.hpp"
#include "shell/Context.hpp"
#include "shell/sound.hpp"

#include <utility>

namespace tgp {

Popup::Popup(Context& ctx, std::string name, std::string folder, std::string pressSound)
    : LayoutScreen(ctx, std::move(name), std::move(folder)), pressSound_(std::move(pressSound)) {}

void Popup::create() {
    opening();
    loadLayout();
    build();
}

std::shared_ptr<ImageButton> Popup::button(const std::string& key, std::function<void()> act,
                                           const ButtonPictures& pictures) {
    const Placer from(ctx, view(), pictures.folder.empty() ? folder : pictures.folder, layout);
    auto shown = from.button(key, pictures.normal, pictures.over);
    shown->onRelease = [this, act = std::move(act)](ImageButton&) {
        ctx.sound.playSound(pressSound_);
        act();
    };
    return shown;
}

void Popup::logEvent(const std::string& event) {
    ctx.analytics.logEvent(event);
}

} // namespace tgp
