#include "race/practiceend.hpp"

#include "shell/Context.hpp"
#include "shell/conf.hpp"
#include "shell/factory.hpp"
#include "shell/sound.hpp"

#include <algorithm>

namespace tgp {

namespace {

const std::string futura = "Futura-Medium";
const std::string futuraBold = "Futura-CondensedExtraBold";
constexpr Color BLUE{27, 98, 196, 255};
// Twelve lines fit in a column; fewer stand no further apart than this.
constexpr float lineMaxHeight = 20;

std::string factText(const PracticeFactResult& f) {
    return std::to_string(f.que2) + " x " + std::to_string(f.que1) + " = " +
           std::to_string(f.que1 * f.que2);
}

} // namespace

PracticeEnd::PracticeEnd(Context& ctx, const Settings& settings)
    : PopupOverlay(ctx, settings, "practiceend", "practiceend") {}

void PracticeEnd::build() {
    ctx.sound.playSound("ChallengeComplete_15_mono");
    place().picture("practice_frame");
    const bool allRight = std::all_of(args().facts.begin(), args().facts.end(),
                                      [](const PracticeFactResult& f) { return f.nowRight; });
    place().text("title_txt",
                 allRight ? ctx.words.tr("Practice done: all right!")
                          : ctx.words.tr("Practice done!"),
                 {futuraBold, 26, BLUE, Align::Center});
    place().text("right_title_txt", ctx.words.tr("Now right"), {futura, 17});
    place().text("again_title_txt", ctx.words.tr("Let's practise again"), {futura, 17});
    list("right_area", true);
    list("again_area", false);
    button("again_button_default",
           [this] { finish<Nav::PracticeEndAgain>(OverlayResult::playAgain); });
    place().text("again_txt", ctx.words.tr("Again"), {futura, 24});
    button("home_button_default", [this] { finish<Nav::PracticeEndHome>(OverlayResult::none); });
    place().text("home_txt", ctx.words.tr("Home"), {futura, 24});
}

void PracticeEnd::list(const std::string& area, bool nowRight) {
    const Rect r = toContent(ctx.conf, layoutEntry(layout, area));
    std::vector<PracticeFactResult> facts;
    std::copy_if(args().facts.begin(), args().facts.end(), std::back_inserter(facts),
                 [&](const PracticeFactResult& f) { return f.nowRight == nowRight; });
    if (facts.empty()) {
        if (!nowRight) {
            auto t = view().add(std::make_shared<Text>(
                ctx.renderer, ctx.words.tr("Nothing! Well done."), TextStyle{futura, 16, BLACK}));
            t->setPosition(r.x, r.y);
        }
        return;
    }
    const float line =
        std::min(r.h / static_cast<float>(facts.size()), lineMaxHeight * ctx.conf.CONTENT_SCALE_Y);
    const float mark = line * 0.8f;
    const std::string picture =
        nowRight ? "practiceend/fact_right.png" : "practiceend/fact_again.png";
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const float y = r.y + line * static_cast<float>(i);
        newPictureAt(ctx, view(), picture, {r.x, y + line * 0.1f, mark * 1.25f, mark});
        TextStyle style{"Helvetica", line * 0.7f, BLACK};
        auto t = view().add(std::make_shared<Text>(ctx.renderer, factText(facts[i]), style));
        t->setPosition(r.x + mark * 1.6f, y);
        t->name = (nowRight ? "right_" : "again_") + std::to_string(i + 1);
    }
}

} // namespace tgp
