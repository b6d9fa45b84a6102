#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "players/factories.hpp"
#include "players/profiles.hpp"
#include "players/widgets.hpp"
#include "shell/Context.hpp"
#include "shell/Settings.hpp"

namespace tgp {

namespace {

class DeleteUser : public PlayerOverlay {
  public:
    explicit DeleteUser(Context& ctx) : PlayerOverlay(ctx, "deleteuser") {}

    void create(const Params& params) override {
        // Every screen that logs starts the client too; starting it again is harmless.
        ctx.analytics.init(ctx.settings.analyticsKey, "flurry");
        loadLayout();
        player_ = paramString(params, "selectedUser").value_or("");
        place().picture("background_delete_user");
        place().text("user_name_txt", player_, {"Futura-Medium", 30, BLACK, Align::Center});
        const TextStyle label{"Futura-Medium", 15.5f, WHITE};
        labelledButton("green_button_default", "keep_txt", ctx.words.tr("Keep"), label,
                       [this] { onKeepUser(); });
        labelledButton("red_button_default", "delete_txt", ctx.words.tr("Delete"), label,
                       [this] { onDelete(); });
    }

    void enter(const Params& params) override {
        if (const auto path = paramString(params, "selectedUserImage")) {
            car_.show(ctx, view(), layout, *path);
        }
        place().text("change_user_txt", ctx.words.tr("Are you sure you want to delete this user?"),
                     {"Futura-CondensedExtraBold", 20, {194, 12, 26, 255}});
    }

  private:
    void onKeepUser() {
        nav();
        navigate(*ctx.scenes, Nav::DeleteUserKeep, {{"userNotDelete", player_}});
    }

    void onDelete() {
        nav();
        const bool playersRemain = tgp::onDelete(ctx.db, ctx.folders, player_);
        ctx.analytics.logEvent("Delete user");
        if (playersRemain) {
            navigate(*ctx.scenes, Nav::DeleteUserDelete);
        } else {
            navigate(*ctx.scenes, Nav::DeleteUserDeleteLast);
        }
    }

    std::string player_;
    CarPicture car_;
};

} // namespace

std::unique_ptr<Screen> newDeleteUser(Context& ctx) {
    return std::make_unique<DeleteUser>(ctx);
}

} // namespace tgp
