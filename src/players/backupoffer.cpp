// Shown over home at start-up when the records file is damaged and a good dated copy of it
// is kept: a parent may start again from the newest good copy, and
// nothing changes until they say so.

#include "navigation/navigate.hpp"
#include "players/factories.hpp"
#include "players/widgets.hpp"
#include "records/database.hpp"
#include "services/GameContext.hpp"
#include "shell/Context.hpp"

#include <filesystem>

namespace tgp {

namespace {

constexpr Color RED{194, 12, 26, 255};

// "maths-2026-12-01.sqlite" is the copy of 2026-12-01.
std::string dayOf(const std::string& copy) {
    const std::string stem = std::filesystem::path(copy).stem().string();
    return stem.size() > 6 ? stem.substr(6) : stem;
}

class BackupOffer final : public PlayerOverlay, public Takes<BackupCopy> {
  public:
    BackupOffer(Context& ctx, Database& db) : PlayerOverlay(ctx, "backupoffer"), db(db) {}

    void create() override {
        loadLayout();
        // Its frame and buttons are those of other overlays, so it costs no pictures of its own.
        Placer(ctx, view(), "practiceend", layout)
            .picture("background_backup_offer", "practice_frame");
        const Rect box = toContent(ctx.conf, layoutEntry(layout, "message_txt"));
        place().text("title_txt", ctx.words.tr("The records file is damaged"),
                     {"Futura-CondensedExtraBold", 22, RED, Align::Center, box.w});
        const std::string& copy = args().path;
        const std::string offer =
            !copy.empty()
                ? fill(ctx.words.tr("Start again from the copy of {day}? The damaged file is kept "
                                    "beside it."),
                       {{"day", dayOf(copy)}})
                : ctx.words.tr("No good copy of the records is left.");
        place().text("message_txt", offer, {"Futura-Medium", 15, BLACK, Align::Center, box.w});
        const Placer buttons(ctx, view(), "changeuser", layout);
        const TextStyle label{"Futura-Medium", 15.5f, WHITE, Align::Center};
        tgp::labelledButton(buttons, "green_button_default", "use_txt",
                            ctx.words.tr("Use the copy"), label, [this] {
                                nav();
                                db.startFromBackup();
                                navigate<Nav::BackupOfferUse>(*ctx.scenes);
                            });
        tgp::labelledButton(buttons, "purple_button_default", "not_now_txt",
                            ctx.words.tr("Not now"), label, [this] {
                                nav();
                                navigate<Nav::BackupOfferNotNow>(*ctx.scenes);
                            });
    }

  private:
    Database& db;
};

} // namespace

void registerBackupOffer(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::backupoffer>(
        scenes, [&game](Context& ctx) { return std::make_unique<BackupOffer>(ctx, game.db); });
}

} // namespace tgp
