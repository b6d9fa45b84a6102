#include "shell/Notice.hpp"

#include "shell/Context.hpp"
#include "shell/Trace.hpp"
#include "shell/conf.hpp"
#include "shell/factory.hpp"

namespace tgp {

namespace {

constexpr float kBandHeight = 20;
constexpr float kTextSize = 11;

} // namespace

std::shared_ptr<Group> newNoticeLine(Context& ctx, Group& parent, const std::string& line,
                                     float y) {
    ctx.trace.line("notice " + line);
    const float w = ctx.conf.contentWidth;
    const float h = kBandHeight * ctx.conf.CONTENT_SCALE_Y;
    auto band = std::make_shared<Group>();
    band->name = "notice";
    band->setRect({0, y * ctx.conf.CONTENT_SCALE_Y, w, h});
    auto shade = std::make_shared<RectShape>(Color{20, 30, 60, 200});
    shade->setRect({0, 0, w, h});
    band->insert(shade);
    auto text = std::make_shared<Text>(
        ctx.renderer, ctx.words.tr(line),
        TextStyle{"Futura-Medium", kTextSize * ctx.conf.CONTENT_SCALE_Y, WHITE, Align::Center, w});
    text->name = "notice_txt";
    text->setPosition(0, (h - text->height()) / 2);
    band->insert(text);
    parent.insert(band);
    return band;
}

void Notice::show(const std::string& line) {
    if (band_) {
        band_->removeSelf();
    }
    band_ = newNoticeLine(ctx_, top_, line, 0);
    hide_ = ctx_.timers.after(shownMs, [this] {
        band_->removeSelf();
        band_.reset();
    });
}

} // namespace tgp
