#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "players/factories.hpp"
#include "players/profiles.hpp"
#include "players/register.hpp"
#include "players/widgets.hpp"
#include "services/GameContext.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/sound.hpp"

namespace tgp {

namespace {

class AddUser final : public PlayerOverlay, public Takes<NewPlayerFrom> {
  public:
    AddUser(Context& ctx, Database& db, const Settings& settings)
        : PlayerOverlay(ctx, "adduser"), db(db), settings(settings) {}

    void create() override {
        // Every screen that logs starts the client too; starting it again is harmless.
        ctx.analytics.init(settings.analyticsKey, "flurry");
        loadLayout();
        place().picture("background_new_user_pop-up");
        place().text("new_user_txt", ctx.words.tr("New User"),
                     {"Futura-CondensedExtraBold", 26, BLACK});
        labelledButton("green_button_default", "ok_txt", ctx.words.tr("OK"),
                       {"Futura-Medium", 15.5f, WHITE}, [this] { save(); });
        // Closing adds nobody and is silent; home finds its player again.
        button("close_button_default", [this] { navigate<Nav::AddUserClose>(*ctx.scenes); });
        showCar();
        button("left_arrow_button_default", [this] { stepCar(-1); });
        button("right_arrow_button_default", [this] { stepCar(+1); });
    }

    void enter() override {
        previousChangeUser_ = args().previous;
        const Rect box = toContent(ctx.conf, layoutEntry(layout, "user_name_txt"));
        field_ = std::make_shared<TextField>(ctx.renderer, ctx.input, ctx.clock,
                                             TextStyle{"Futura-Medium", 26, BLACK, Align::Center});
        field_->name = "user_name_txt";
        field_->setRect(box);
        field_->onChange = [](const std::string& typed) { return cutName(typed); };
        nativeLayer().insert(field_);
        // A child with only a keyboard types the name at once.
        field_->focus();
    }

    void exit() override { removeField(); }
    void destroy() override { removeField(); }

  private:
    Database& db;
    const Settings& settings;
    void showCar() { car_.show(ctx, view(), layout, carPicturePath(carNames()[carIndex_])); }

    void stepCar(int direction) {
        const std::size_t next = carIndex_ + static_cast<std::size_t>(direction);
        if (next >= carNames().size()) { // also catches stepping back from the first
            return;
        }
        carIndex_ = next;
        showCar();
    }

    void save() {
        // OK before the field exists (during the fade in) has no name to add.
        const std::string typed = field_ ? field_->text() : std::string();
        const auto added =
            SavedData(db, ctx.folders, typed, carNames()[carIndex_], previousChangeUser_);
        if (!added) {
            return;
        }
        nav();
        navigate<Nav::AddUserOk>(*ctx.scenes, {added->name, added->image});
        ctx.analytics.logEvent("Add New user");
    }

    // A native field is drawn above every screen: it must go with the overlay.
    void removeField() {
        if (field_) {
            field_->blur();
            field_->removeSelf();
            field_.reset();
        }
    }

    std::size_t carIndex_ = 0;
    CarPicture car_;
    std::shared_ptr<TextField> field_;
    std::optional<std::string> previousChangeUser_;
};

} // namespace

void registerAddUser(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::adduser>(scenes, [&game](Context& ctx) {
        return std::make_unique<AddUser>(ctx, game.db, game.settings);
    });
}

} // namespace tgp
