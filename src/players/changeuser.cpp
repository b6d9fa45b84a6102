#include "navigation/navigate.hpp"
#include "players/factories.hpp"
#include "players/profiles.hpp"
#include "players/register.hpp"
#include "players/widgets.hpp"
#include "services/GameContext.hpp"
#include "shell/Context.hpp"

namespace tgp {

namespace {

class ChangeUser final : public PlayerOverlay, public Takes<PlayerToChange> {
  public:
    ChangeUser(Context& ctx, Database& db) : PlayerOverlay(ctx, "changeuser"), db(db) {}

    void create() override {
        loadLayout();
        place().picture("background_change_user_popup");
        place().text("change_user_txt", ctx.words.tr("Change User"),
                     {"Futura-CondensedExtraBold", 26, BLACK});
        labelledButton("purple_button_default", "new_user_txt", ctx.words.tr("New User"),
                       {"Futura-Medium", 14.5f, WHITE}, [this] { onNewuser(); });
        const TextStyle label{"Futura-Medium", 15.5f, WHITE};
        labelledButton("red_button_default", "delete_txt", ctx.words.tr("Delete"), label,
                       [this] { requestDeleteUser(); });
        labelledButton("green_button_default", "ok_txt", ctx.words.tr("OK"), label,
                       [this] { confirmChangeUser(); });
        button("left_arrow_button_default", [this] { step(-1); });
        button("right_arrow_button_default", [this] { step(+1); });
    }

    void enter() override {
        openedFor_ = args().openedFor;
        if (!openedFor_) {
            kept_ = args().kept;
        }
        players_ = PlayerList(db);
        showPlayer();
    }

    // Home as it was: nobody chosen, nothing remembered.
    bool wayBack() override {
        navigate<Nav::ChangeUserEscape>(*ctx.scenes);
        return true;
    }

  private:
    Database& db;
    void showPlayer() {
        const PlayerChoice shown = players_.shown();
        if (!name_) {
            name_ = place().text("user_name_txt", shown.name,
                                 {"Futura-Medium", 28, BLACK, Align::Center});
        }
        name_->setText(shown.name);
        car_.show(ctx, view(), layout, carPicturePath(shown.image));
    }

    void step(int direction) {
        if (players_.userSelection(direction)) {
            showPlayer();
        }
    }

    void confirmChangeUser() {
        nav();
        const PlayerChoice chosen = players_.shown();
        tgp::confirmChangeUser(db, ctx.folders, chosen, openedFor_, kept_);
        navigate<Nav::ChangeUserOk>(*ctx.scenes, {chosen.name, chosen.image});
    }

    void requestDeleteUser() {
        nav();
        const PlayerChoice shown = players_.shown();
        navigate<Nav::ChangeUserDelete>(*ctx.scenes, {shown.name, carPicturePath(shown.image)});
    }

    void onNewuser() {
        nav();
        navigate<Nav::ChangeUserNewPlayer>(*ctx.scenes, {openedFor_});
    }

    PlayerList players_;
    std::optional<std::string> openedFor_, kept_;
    std::shared_ptr<Text> name_;
    CarPicture car_;
};

} // namespace

void registerChangeUser(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::changeuser>(
        scenes, [&game](Context& ctx) { return std::make_unique<ChangeUser>(ctx, game.db); });
}

} // namespace tgp
