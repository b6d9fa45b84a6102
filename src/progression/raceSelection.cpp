#include "progression/raceSelection.hpp"
#include "shell/Catalogue.hpp"

#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "progression/rules.hpp"
#include "questions/levels.hpp"
#include "questions/timeformat.hpp"
#include "services/GameContext.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/LayoutScreen.hpp"
#include "shell/Scene.hpp"
#include "shell/factory.hpp"
#include "shell/sound.hpp"

#include <algorithm>
#include <array>

namespace tgp {

namespace {

constexpr const char* FOLDER = "raceSelection";
constexpr const char* TUNE = "Background 1_03_mono";
constexpr const char* NAV_SOUND = "Navbuttons_mono";
constexpr Color FADED{0, 0, 0, 100};

// What each race type shows and where, in ladder order.
struct RaceTypeKeys {
    RaceType type;
    const char* openButton; // its *_over picture is the pressed one
    const char* lockedButton;
    const char* playText;
    const char* bestTime;
    const char* event;
};
constexpr std::array<RaceTypeKeys, 3> raceTypeKeys{{
    {RaceType::InOrder, "trophy_oval_b_button_default", "", "play_bronze_txt",
     "best_time_silver_locked", "In Order"},
    {RaceType::Random, "trophy_oval_s_button_default", "trophy_oval_silver_locked_button",
     "play_silver_txt", "best_time_bronze_locked", "Random"},
    {RaceType::Missing, "trophy_oval_g_button_default", "trophy_oval_gold_locked_button",
     "play_gold_txt", "best_time_gold_locked", "Missing"},
}};

class RaceSelection final : public LayoutScreen, public Takes<ChosenTable> {
  public:
    RaceSelection(Context& ctx, Database& db, const Settings& settings)
        : LayoutScreen(ctx, "raceSelection", FOLDER), db(db), settings(settings) {}

    void create() override {
        // Every screen that logs starts the client too; starting it again is harmless.
        ctx.analytics.init(settings.analyticsKey, "flurry");
        loadLayout();
        place().picture("background_game_selection");
        place()
            .button("back_button_default", "back_button_default", "back_button_button_over")
            ->onRelease = [this](ImageButton&) { back(); };
        place().text("back_button_txt", ctx.words.tr("BACK"), {"Futura-Medium", 6, WHITE});
        place().button("help_button_default")->onRelease = [this](ImageButton&) { help(); };
        for (const char* key :
             {"orvane_logo_button_default", "sunmark_outline", "timer", "10_clock"}) {
            place().picture(key);
        }
        for (int round = 1; round <= roundsPerRaceType; ++round) {
            const std::string key = "round_" + std::to_string(round) + "_txt";
            const Rect box = toContent(ctx.conf, layoutEntry(layout, key));
            place().text(key, fill(ctx.words.tr("Round {n}"), {{"n", std::to_string(round)}}),
                         {"Futura-Medium", 10, BLACK, Align::Center, box.w, box.h});
        }
        place().text("best_time_txt", ctx.words.tr("best time"), {"Futura-Medium", 10, BLACK});
        raceTypeButton(view(), raceTypeKeys[0]);
        view().insert(rebuilt_);
    }

    void willEnter() override { createSoundButton(ctx, view()); }

    void enter() override {
        ctx.sound.playBackgroundSound(TUNE);
        if (args().user) {
            player_ = *args().user;
        }
        if (args().level) {
            level_ = std::clamp(*args().level, 1, levelCount);
        }
        rebuilt_->clear();
        const std::string topBar = "top_bar_x" + levelSuffix(level_);
        // The level's title bar is the race screen's picture.
        Placer(ctx, *rebuilt_, "gameplay", layout).picture(topBar);
        for (const RaceTypeKeys& keys : raceTypeKeys) {
            if (keys.type != RaceType::InOrder) {
                raceTypeButton(*rebuilt_, keys);
            }
        }
        for (const RaceTypeKeys& keys : raceTypeKeys) {
            place(*rebuilt_).text(keys.playText, ctx.words.tr("PLAY"),
                                  {"Futura-CondensedExtraBold", 17, WHITE});
        }
        updateUserGameTime();
        createGameStatus();
    }

    void exit() override {
        ctx.sound.playBackgroundSoundMute();
        rebuilt_->clear();
    }

  private:
    Database& db;
    const Settings& settings;
    // The status of the level: a car per round and a best time per race type.
    void createGameStatus() {
        for (const RaceTypeKeys& keys : raceTypeKeys) {
            const char letter = medalLetter(raceTypeInfo(keys.type).medal.value());
            for (int round = 1; round <= roundsPerRaceType; ++round) {
                const std::string key = std::string("cars_") + letter + std::to_string(round);
                const bool open = roundOpen(db, player_, level_, keys.type, round);
                place(*rebuilt_).picture(open ? key : key + "_locked");
            }
        }
        for (const RaceTypeKeys& keys : raceTypeKeys) {
            const bool held = trophyHeld(db, player_, level_, keys.type);
            const auto best = held ? bestRoundTime(db, player_, level_, keys.type)
                                   : std::optional<std::int64_t>{};
            place(*rebuilt_).text(keys.bestTime, stringToTimeFormat(best.value_or(0)),
                                  {"DigitaldreamFatNarrow", 16, held ? BLACK : FADED});
        }
    }

    void updateUserGameTime() {
        place(*rebuilt_).text("10_00_countdown_txt", racingTimeShown(db, player_),
                              {"DigitaldreamFatNarrow", 17, BLACK});
    }

    void raceTypeButton(Group& parent, const RaceTypeKeys& keys) {
        const bool open = raceTypeOpen(db, player_, level_, keys.type);
        auto button =
            open ? place(parent).button(keys.openButton)
                 : place(parent).button(keys.lockedButton, keys.lockedButton, keys.lockedButton);
        button->onRelease = [this, &keys](ImageButton&) { race(keys); };
    }

    void race(const RaceTypeKeys& keys) {
        // Asked again: a locked button stays silent.
        if (!raceTypeOpen(db, player_, level_, keys.type)) {
            return;
        }
        ctx.sound.playSound(NAV_SOUND);
        navigate<Nav::RaceSelectionRace>(*ctx.scenes, {player_, level_, keys.type});
        ctx.analytics.logEvent(keys.event);
    }

    void back() {
        ctx.sound.playSound(NAV_SOUND);
        ctx.analytics.logEvent("back_to_home");
        navigate<Nav::RaceSelectionBack>(*ctx.scenes, {.user = player_});
    }

    void help() {
        ctx.sound.playSound(NAV_SOUND);
        navigate<Nav::RaceSelectionHelp>(*ctx.scenes);
    }

    std::string player_;
    int level_ = 1;
    // Everything that shows the player's progress, built again on every entry.
    std::shared_ptr<Group> rebuilt_ = std::make_shared<Group>();
};

} // namespace

void registerRaceSelection(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::raceSelection>(scenes, [&game](Context& ctx) {
        return std::make_unique<RaceSelection>(ctx, game.db, game.settings);
    });
}

} // namespace tgp
