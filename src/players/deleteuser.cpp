#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "players/factories.hpp"
#include "players/profiles.hpp"
#include "players/widgets.hpp"
#include "services/GameContext.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"

namespace tgp {

namespace {

class DeleteUser final : public PlayerOverlay, public Takes<PlayerToDelete> {
  public:
    DeleteUser(Context& ctx, Database& db, const Settings& settings)
        : PlayerOverlay(ctx, "deleteuser"), db(db), settings(settings) {}

    void create() override {
        // Every screen that logs starts the client too; starting it again is harmless.
        ctx.analytics.init(settings.analyticsKey, "flurry");
        loadLayout();
        player_ = args().user;
        place().picture("background_delete_user");
        place().text("user_name_txt", player_, {"Futura-Medium", 30, BLACK, Align::Center});
        const TextStyle label{"Futura-Medium", 15.5f, WHITE};
        labelledButton("green_button_default", "keep_txt", ctx.words.tr("Keep"), label,
                       [this] { onKeepUser(); });
        labelledButton("red_button_default", "delete_txt", ctx.words.tr("Delete"), label,
                       [this] { onDelete(); });
    }

    void enter() override {
        if (!args().image.empty()) {
            car_.show(ctx, view(), layout, args().image);
        }
        place().text("change_user_txt", ctx.words.tr("Are you sure you want to delete this user?"),
                     {"Futura-CondensedExtraBold", 20, {194, 12, 26, 255}});
    }

  private:
    Database& db;
    const Settings& settings;
    void onKeepUser() {
        nav();
        navigate<Nav::DeleteUserKeep>(*ctx.scenes, {.kept = player_});
    }

    void onDelete() {
        nav();
        const bool playersRemain = tgp::onDelete(db, ctx.folders, player_);
        ctx.analytics.logEvent("Delete user");
        if (playersRemain) {
            navigate<Nav::DeleteUserDelete>(*ctx.scenes);
        } else {
            navigate<Nav::DeleteUserDeleteLast>(*ctx.scenes);
        }
    }

    std::string player_;
    CarPicture car_;
};

} // namespace

void registerDeleteUser(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::deleteuser>(scenes, [&game](Context& ctx) {
        return std::make_unique<DeleteUser>(ctx, game.db, game.settings);
    });
}

} // namespace tgp
