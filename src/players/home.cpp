#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "players/factories.hpp"
#include "players/profiles.hpp"
#include "players/register.hpp"
#include "players/widgets.hpp"
#include "progression/rules.hpp"
#include "questions/levels.hpp"
#include "services/GameContext.hpp"
#include "services/Settings.hpp"
#include "shell/Catalogue.hpp"
#include "shell/Context.hpp"
#include "shell/LayoutScreen.hpp"
#include "shell/Notice.hpp"
#include "shell/sound.hpp"

namespace tgp {

namespace {

constexpr const char* FOLDER = "home";
constexpr const char* SCENE_END = "sceneEnd";
constexpr const char* TUNE = "Background 1_03_mono";
// A touch that wanders farther than this is a drag of the strip, not a press.
constexpr float DRAG_THRESHOLD = 5;

class Home final : public LayoutScreen, public Takes<ShownPlayer> {
  public:
    Home(Context& ctx, Database& db, const Settings& settings)
        : LayoutScreen(ctx, "home", FOLDER), db(db), settings(settings) {}

    void create() override {
        // Every screen that logs starts the client too; starting it again is harmless.
        ctx.analytics.init(settings.analyticsKey, "flurry");
        loadLayout();
        place().picture("background_homescreen");
        createView();
    }

    void willEnter() override { createSoundButton(ctx, view()); }

    void enter() override {
        removeStrip();
        // Back from one of its own overlays the tune goes on where it was; home's exit
        // stopped it when another scene was shown.
        if (!ctx.sound.tunePlaying()) {
            ctx.sound.playBackgroundSound(TUNE);
        }
        const RememberedPlayer remembered = loadRememberedPlayer(ctx.folders);
        player_ = resolveCurrentUser(db, player_, {args().user, args().image}, remembered);
        rememberCurrentPlayer(db, ctx.folders, player_.name, remembered);
        // The records keep the English marker for "no player"; only its label is translated.
        nameText_->setText(isPlaceholder(player_.name) ? ctx.words.tr(placeholderPlayer.userName)
                                                       : player_.name);
        car_.show(ctx, view(), layout, player_.carPath);
        buildStrip();
        updateGameTimer();
        showRecordsProblem();
    }

    void exit() override { ctx.sound.playBackgroundSoundMute(); }

    void destroy() override {
        removeStrip();
        if (const auto button = ctx.sound.soundButton.lock();
            button && button->parent() == &view()) {
            button->removeSelf();
        }
        car_.remove();
    }

    void overlayBegan(const std::string& overlayName) override { openOverlay_ = overlayName; }

    void overlayEnded(const std::string&, OverlayResult) override { openOverlay_ = SCENE_END; }

  private:
    Database& db;
    const Settings& settings;
    bool noOverlay() const { return openOverlay_ == SCENE_END; }
    bool noPlayer() const { return isPlaceholder(player_.name); }
    void nav() { ctx.sound.playSound(NAV_SOUND); }

    void createView() {
        car_.show(ctx, view(), layout, placeholderCurrentPlayer().carPath);
        nameText_ = place().text("user_name_txt", ctx.words.tr(placeholderPlayer.userName),
                                 {"Futura-Medium", 16, BLACK});
        labelledButton(place(), "change_user_button_default", "change_txt", ctx.words.tr("Change"),
                       {"Futura-Medium", 12, WHITE}, [this] { changePlayer(); });
        for (const char* key : {"timer", "race_me_outline", "choose_your_times_table_outline"}) {
            place().picture(key);
        }
        place().button("help_button_default")->onRelease = [this](ImageButton&) { help(); };
        timerText_ =
            place().text("10_00_countdown_txt", "00:00", {"DigitaldreamFatNarrow", 17, BLACK});
        place().picture("orvane_logo_button_default")->setTapHandler([this] {
            ctx.analytics.logEvent("About Orvane");
            // The parents' corner behind it starts on this child.
            navigate<Nav::HomeLogo>(*ctx.scenes, {player_.name});
        });
        place().button("sunmark_button_default")->onRelease = [this](ImageButton&) {
            if (noOverlay()) {
                navigate<Nav::HomePromotion>(*ctx.scenes);
                ctx.analytics.logEvent("Marketing - Sunmark");
            }
        };
    }

    void changePlayer() {
        nav();
        if (noPlayer()) {
            navigate<Nav::HomeAddPlayer>(*ctx.scenes);
        } else {
            navigate<Nav::HomeChangePlayer>(*ctx.scenes, {.openedFor = player_.name});
        }
    }

    void help() {
        ctx.analytics.logEvent("Help");
        nav();
        if (noOverlay()) {
            navigate<Nav::HomeHelp>(*ctx.scenes);
        }
    }

    // A parent finds out here, in one line, when the records cannot be trusted or kept.
    void showRecordsProblem() {
        if (problemLine_) {
            problemLine_->removeSelf();
            problemLine_.reset();
        }
        if (!db.problem().empty()) {
            // On the grass between the strip and the buttons.
            problemLine_ = newNoticeLine(
                ctx, view(), fill(ctx.words.tr(db.problemMessage()), {{"copy", db.problemCopy()}}),
                228);
        }
    }

    void updateGameTimer() { timerText_->setText(racingTimeShown(db, player_.name)); }

    void buildStrip() {
        const float sx = ctx.conf.CONTENT_SCALE_X, sy = ctx.conf.CONTENT_SCALE_Y;
        // The strip's base entry is taken as it stands; only the additions are scaled.
        const LayoutEntry& base = layoutEntry(layout, "scroller");
        strip_ = std::make_shared<ScrollArea>();
        strip_->name = "scroller";
        strip_->setRect(
            {base.x + 200 * sx, base.y + 150 * sy, base.width + 140 * sx, base.height + 40 * sy});
        strip_->leftPadding = 0;
        view().insert(strip_);

        const Rect size = toContent(ctx.conf, layoutEntry(layout, "x1_button_default"));
        const std::map<int, Medal> trophies = levelTrophies(db, player_.name);
        for (int level = 1; level <= levelCount; ++level) {
            const std::string key = "x" + levelSuffix(level);
            auto button = place(*strip_).button("x1_button_default", key + "_button_default",
                                                key + "_button_over");
            button->name = key + "_button_default";
            button->id = level;
            button->setRect({level * 103 * sx - 68, 110 * sy, size.w, size.h});
            // Without a player the touch only asks for one; the strip stays where it is.
            button->scrollHandoff = noPlayer() ? 0 : DRAG_THRESHOLD;
            button->onPress = [this](ImageButton&) { tableTouched(); };
            button->onRelease = [this](ImageButton& b) { tableReleased(b.id); };
            if (const auto medal = trophies.find(level); medal != trophies.end()) {
                const std::string trophy = std::string(medalName(medal->second)) + "_trophy";
                auto picture = newPictureAt(ctx, *strip_, imagepath(FOLDER, trophy),
                                            {level * 103 * sx - 64, 205 * sy, 61 * sx, 49 * sy});
                picture->name = trophy;
            }
        }

        endStripSymmetrically();

        // The masks hide the strip's ends where it runs into the letterbox bands.
        for (const float centreX : {-25.0f, 595.0f}) {
            masks_.push_back(
                newPictureAt(ctx, view(), "images/maskRight.png",
                             {(centreX - 25) * sx, (126 - 190) * sy, 50 * sx, 380 * sy}));
        }
    }

    // A fixed right padding of -220 would leave the last tables out of reach on this strip,
    // whose window ends near the screen's edge: instead the strip stops where its last
    // button lies as far in from the content area's right edge as the first from the left.
    void endStripSymmetrically() {
        const auto& buttons = strip_->children();
        const float margin = strip_->x() + buttons.front()->x();
        const float visibleWidth = ctx.conf.contentWidth - strip_->x();
        strip_->rightPadding = margin + strip_->width() - visibleWidth;
    }

    void removeStrip() {
        if (strip_) {
            strip_->removeSelf();
            strip_.reset();
        }
        for (const auto& mask : masks_) {
            mask->removeSelf();
        }
        masks_.clear();
    }

    // Without a player every touch on the strip asks for one, once per touch.
    void tableTouched() {
        if (noPlayer()) {
            nav();
            navigate<Nav::HomeTableNoPlayer>(*ctx.scenes);
        }
    }

    void tableReleased(int level) {
        if (noPlayer() || !noOverlay()) {
            return;
        }
        nav();
        navigate<Nav::HomeTable>(*ctx.scenes, {player_.name, level});
        ctx.analytics.logEvent("Race selection " + levelAnalyticsLabel(level));
    }

    CurrentPlayer player_ = placeholderCurrentPlayer();
    std::string openOverlay_ = SCENE_END;
    std::shared_ptr<Text> nameText_, timerText_;
    CarPicture car_;
    std::shared_ptr<ScrollArea> strip_;
    std::shared_ptr<Group> problemLine_;
    std::vector<std::shared_ptr<Picture>> masks_;
};

} // namespace

void registerHome(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::home>(scenes, [&game](Context& ctx) {
        return std::make_unique<Home>(ctx, game.db, game.settings);
    });
}

} // namespace tgp
