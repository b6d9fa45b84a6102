#include "navigation/navigate.hpp"
#include "players/factories.hpp"
#include "players/widgets.hpp"
#include "shell/Context.hpp"

namespace tgp {

namespace {

class AppStartPopup final : public PlayerOverlay {
  public:
    AppStartPopup(Context& ctx) : PlayerOverlay(ctx, "appstartpopup") {}

    void create() override {
        loadLayout();
        place().picture("bronze_pop_up_frame");
        place().text("oops_txt", ctx.words.tr("Oops!"),
                     {"Futura-CondensedExtraBold", 28, {200, 34, 47, 255}});
        place().text("create_account_txt",
                     ctx.words.tr("Please create \n an account before racing"),
                     {"Futura-Medium", 24, BLACK, Align::Center, ctx.conf.contentWidth,
                      ctx.conf.contentHeight / 2});
        labelledButton("round2_pop_up_car_button_default", "new_user_txt", ctx.words.tr("New User"),
                       {"Futura-Medium", 20, BLACK}, [this] {
                           nav();
                           navigate<Nav::AppStartNewPlayer>(*ctx.scenes);
                       });
        button("close_button_default", [this] {
            nav();
            navigate<Nav::AppStartClose>(*ctx.scenes);
        });
    }
};

} // namespace

void registerAppStartPopup(SceneManager& scenes) {
    registerScreen<ScreenId::appstartpopup>(
        scenes, [](Context& ctx) { return std::make_unique<AppStartPopup>(ctx); });
}

} // namespace tgp
