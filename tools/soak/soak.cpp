// tgp-soak: the real game on the headless backend, played by a scripted child for as many
// races as asked, on a real data folder and the built assets. The child adds and changes
// players, picks tables and race types, reads the right answer from the race, loses now
// and then, answers every overlay, and holds the market's gate, which counts in "myRate".
//
// Prints "won <n>" (flushed) as soon as the game shows the n-th win overlay of the run,
// so a test that kills the process knows what must have been stored; with --rss-every K,
// "rss <races> <kB>" after every K races.

#include "entry/headless/GameDriver.hpp"
#include "game/start.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "race/gameplay.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"

#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tgp {
namespace {

// Parses the options, starts one game on them and drives it until the asked number of races has
// ended. Each turn looks at what the game shows now: an overlay is answered first, otherwise the
// scene decides the tap. The first result overlay of a race counts it, draws whether the next one
// is to be lost and sometimes sets an errand, which then steers the buttons until it is done. A
// missing button or an unknown screen is thrown, and main turns that into the exit code.
constexpr const char* USAGE = "usage: tgp-soak --data-dir DIR [--assets DIR] [--races N] "
                              "[--seed S] [--rss-every K]\n";

struct SoakOptions {
    std::string dataDir;
    std::string assetsDir = TGP_ASSET_DIR;
    long races = 100;
    // Seeds both the headless device and the child's own choices.
    unsigned seed = 1;
    long rssEvery = 0;
};

// The game as the desktop build runs it, with the headless device in place of SDL.
class HeadlessGame : public GameDriver {
  public:
    explicit HeadlessGame(const SoakOptions& o)
        : platform_(deviceFor(o)), started_(startGame(platform_, AppOptions{})) {
        // Runs in the body because app() reads through started_, which is set only once the
        // initialisers are done.
        advance(0);
    }
    App& app() override { return started_->game.app(); }
    GameContext& gameContext() { return started_->game.context(); }
    HeadlessPlatform& platform() { return platform_; }

  protected:
    void post(const Event& event) override { platform_.push(event); }

  private:
    // Static, since it is called while platform_ is still being built and no member may be used
    // yet.
    static HeadlessOptions deviceFor(const SoakOptions& o) {
        HeadlessOptions h;
        h.packageDir = o.assetsDir;
        h.documentsDir = o.dataDir;
        h.seed = o.seed;
        return h;
    }

    // Must stay declared before started_: the game is started on this platform, and members are
    // destroyed in reverse order, so the game goes first.
    HeadlessPlatform platform_;
    std::unique_ptr<StartedGame> started_;
};

// Reads the status file word by word until the VmRSS key, whose next word is the number. Returns 0
// when the file cannot be opened or holds no such key.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb;
        }
        // Drops the rest of a line with another key, so that its values are not taken for keys.
        status.ignore(1 << 12, '\n');
    }
    return kb;
}

// What the child means to do after the race that is running.
enum class Errand { None, ChangePlayer, AddPlayer, Market };

// Keeps no script position. Every act() reads the overlay or scene afresh, and only the errand,
// the planned loss and the counters carry over from one turn to the next. It holds references to
// the game and the options, so both must outlive it.
class Child {
  public:
    Child(HeadlessGame& game, const SoakOptions& options)
        : game_(game), options_(options), rng_(options.seed) {}

    void play() {
        // Counts turns in a row that ended no race. A game stuck on one screen would otherwise
        // loop for good; waiting turns count too, so the limit must stay far above the turns one
        // race needs.
        long idle = 0;
        while (races_ < options_.races) {
            const long before = races_;
            act();
            idle = races_ == before ? idle + 1 : 0;
            if (idle > 100'000) {
                throw std::runtime_error("no race ends; on " + game_.scene() + " / " +
                                         game_.overlay());
            }
        }
    }

  private:
    // Draws 1 to 100, both included: chance(10) is true for 1 to 10, chance(0) never.
    bool chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(rng_) <= percent; }
    // Both ends are included, so picking an index takes size - 1 as high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // The object of the overlay shown, else of the scene; native layers included.
    DisplayObject* shown(const std::string& name) {
        // The overlay comes first in the list, and the search ends with it when there is one. A
        // scene button of the same name is therefore never found beneath an overlay.
        for (Screen* screen : {game_.scenes().currentOverlay(), game_.scenes().currentScene()}) {
            if (screen == nullptr) {
                continue;
            }
            if (DisplayObject* o = screen->nativeLayer().findByName(name)) {
                return o;
            }
            if (DisplayObject* o = screen->view().findByName(name)) {
                return o;
            }
            if (screen == game_.scenes().currentOverlay()) {
                return nullptr; // a modal overlay covers its scene
            }
        }
        return nullptr;
    }

    // Strict on purpose of the run: a name that is not shown ends it with an error that tells the
    // scene and overlay. Code that only wants to know whether something is there calls shown()
    // instead.
    void tap(const std::string& name) {
        DisplayObject* object = shown(name);
        if (object == nullptr) {
            throw std::runtime_error("nothing named " + name + " on " + game_.scene() + " / " +
                                     game_.overlay());
        }
        game_.tapObject(*object);
        game_.settle();
    }

    void act() {
        const std::string overlay = game_.overlay();
        if (!overlay.empty()) {
            answerOverlay(overlay);
            return;
        }
        const std::string scene = game_.scene();
        if (scene == "home") {
            atHome();
        } else if (scene == "raceSelection") {
            atRaceSelection();
        } else if (scene == "gameplay") {
            inRace();
        } else {
            throw std::runtime_error("the child does not know the scene " + scene);
        }
    }

    void raceEnded() {
        ++races_;
        // Decided here for the next race and turned into wrong tries at its intro. The very first
        // race is always played to win, as lose_ starts false.
        lose_ = chance(10);
        // When this fails, an errand still pending is left as it is; choosePlayer() and
        // holdMarketGate() are what clear one.
        if (chance(8)) {
            const int which = pick(0, 2);
            errand_ = which == 0 ? Errand::ChangePlayer
                                 : (which == 1 ? Errand::AddPlayer : Errand::Market);
        }
        game_.platform().effectsPlayed.clear(); // the backend's record, not the game's
        // The first test also keeps the remainder from dividing by zero. With 50, lines appear
        // after races 50, 100 and so on.
        if (options_.rssEvery > 0 && races_ % options_.rssEvery == 0) {
            std::printf("rss %ld %ld\n", races_, residentKilobytes());
            std::fflush(stdout);
        }
    }

    void answerOverlay(const std::string& overlay) {
        if (overlay == "gameover" || overlay == "trophypopup" || overlay == "newrecordpopup") {
            // One win can bring several of these overlays in turn. Only the first counts it; the
            // flag is cleared at the next race's intro.
            if (!reported_) {
                reported_ = true;
                std::printf("won %ld\n", ++won_);
                // Output to a pipe is buffered, so without the flush a killed process would lose
                // lines already printed.
                std::fflush(stdout);
                raceEnded();
            }
            // raceEnded() has run by now, so an errand drawn for this very race already closes the
            // popup instead of starting another race.
            if (errand_ != Errand::None || chance(10)) {
                tap("close_button_default");
            } else if (overlay == "gameover") {
                tap("round1_pop_up_car_button_default");
            } else {
                tap(chance(50) ? "next_pop_red_outline_small_button_default"
                               : "play_pop_red_outline_small_button_default");
            }
        } else if (overlay == "didnotwinpopup") {
            if (!reported_) {
                reported_ = true;
                // A loss counts towards the races asked for, but prints no "won" line.
                raceEnded();
            }
            tap(errand_ != Errand::None ? "close_button_default" : "play_again_button_default");
        } else if (overlay == "appstartpopup") {
            tap("round2_pop_up_car_button_default");
        } else if (overlay == "adduser") {
            fillAddUser();
        } else if (overlay == "changeuser") {
            choosePlayer();
        } else if (overlay == "tenminendpopup") {
            tap("play_again_button_default"); // keep racing
        } else if (overlay == "market") {
            holdMarketGate();
        } else if (overlay == "orvanesunmark") {
            tap("close_button_default");
        } else {
            throw std::runtime_error("the child does not know the overlay " + overlay);
        }
    }

    void fillAddUser() {
        // Includes a two-byte UTF-8 letter, an apostrophe and double quotes, so such text passes
        // through typing and storage. Names are drawn with repeats, so a run can enter the same
        // one twice.
        static const std::array<const char*, 6> names{"Amy",    "Ben",       "Zo\xc3\xab",
                                                      "O'Neil", "Kai \"K\"", "Alexandria"};
        for (int steps = pick(0, 3); steps > 0; --steps) {
            tap("right_arrow_button_default");
        }
        tap("user_name_txt");
        game_.typeText(names[static_cast<std::size_t>(pick(0, names.size() - 1))]);
        tap("green_button_default");
    }

    void choosePlayer() {
        // Adding and changing a player both come through this overlay; the errand tells them
        // apart. It is cleared before the tap, or atHome() would open the overlay again.
        if (errand_ == Errand::AddPlayer) {
            errand_ = Errand::None;
            tap("purple_button_default");
            return;
        }
        errand_ = Errand::None;
        for (int steps = pick(0, 2); steps > 0; --steps) {
            tap("right_arrow_button_default");
        }
        tap("green_button_default");
    }

    void holdMarketGate() {
        DisplayObject* gate = shown("promo_screen_popYES");
        // Returns with the errand still set, so the next turn looks for the gate again.
        if (gate == nullptr) {
            game_.advance(50); // still fading in
            return;
        }
        errand_ = Errand::None;
        // The centre is worked out once, before the press, so the release lands on the same point
        // even if the gate moves meanwhile. With x 100 and width 80 that is 140.
        const Rect r = gate->screenRect();
        game_.press(r.x + r.w / 2, r.y + r.h / 2);
        game_.advance(1600);
        game_.release(r.x + r.w / 2, r.y + r.h / 2);
        game_.settle();
    }

    void atHome() {
        // With no players stored this comes before all else, so a market errand waits until there
        // is one.
        if (game_.gameContext().db.getUsers().empty() || errand_ == Errand::ChangePlayer ||
            errand_ == Errand::AddPlayer) {
            tap("change_user_button_default");
        } else if (errand_ == Errand::Market) {
            tap("sunmark_button_default");
        } else {
            tapTable();
        }
    }

    // One of the tables whose button lies wholly on screen.
    void tapTable() {
        std::vector<DisplayObject*> onScreen;
        for (int level = 1; level <= 16; ++level) {
            DisplayObject* button = shown("x" + std::to_string(level) + "_button_default");
            const Rect r = button != nullptr ? button->screenRect() : Rect{};
            // Tests the horizontal extent only. At a content width of 480, a button at x 400 and
            // 100 wide ends at 500 and is left out.
            if (button != nullptr && r.x >= 0 && r.x + r.w <= game_.ctx().conf.contentWidth) {
                onScreen.push_back(button);
            }
        }
        if (onScreen.empty()) {
            throw std::runtime_error("no table on the home screen");
        }
        game_.tapObject(*onScreen[static_cast<std::size_t>(pick(0, onScreen.size() - 1))]);
        game_.settle();
    }

    void atRaceSelection() {
        // Errands are begun on the home screen, so a pending one leads back there.
        if (errand_ != Errand::None) {
            tap("back_button_default");
            return;
        }
        std::vector<const char*> open;
        for (const char* key : {"trophy_oval_b_button_default", "trophy_oval_s_button_default",
                                "trophy_oval_g_button_default"}) {
            if (shown(key) != nullptr) {
                open.push_back(key);
            }
        }
        tap(open[static_cast<std::size_t>(pick(0, open.size() - 1))]);
    }

    void inRace() {
        const auto* race = dynamic_cast<const Gameplay*>(game_.scenes().currentScene());
        if (race == nullptr) {
            throw std::runtime_error("the race scene is not the game's");
        }
        const RaceState& state = race->race();
        switch (state.phase()) {
        case RacePhase::Intro:
            // Prepares the flags before the go button starts the race: its result may be counted
            // again, and a planned loss gets its two wrong tries.
            reported_ = false;
            wrongTries_ = lose_ ? 2 : 0;
            tap("go_button_default");
            break;
        case RacePhase::StartPanel:
            tap("round2_pop_up_car_button_default");
            break;
        case RacePhase::Running:
            answer(state);
            break;
        case RacePhase::Closed:
            tap("back_button_default");
            break;
        case RacePhase::AllowanceNotice:
        case RacePhase::HelpShown:
        case RacePhase::Won:
        case RacePhase::Lost:
            game_.advance(RaceState::clockMs / 4); // an overlay is on its way
            break;
        }
    }

    // Right answers, or for a race meant to be lost, first a question skipped after two
    // wrong tries; half of those races then run out of time instead of going on.
    void answer(const RaceState& state) {
        const int right = state.answers().correctPosition;
        if (wrongTries_ > 0) {
            // Steps on from the right button and wraps round. With four buttons and 3 right, the
            // first try gives 5, which wraps to 1, and the second gives 4.
            const int wrong = right % answerButtons + wrongTries_; // two others, in turn
            tap("answer_box_yellow_" + std::to_string((wrong - 1) % answerButtons + 1));
            if (--wrongTries_ == 0) {
                // The small margin takes the clock just past the delay, so the next turn reads the
                // new question.
                game_.advance(RaceState::skipDelayMs + 10);
                if (chance(50)) {
                    // Widened before multiplying, so the product is formed in 64 bits.
                    game_.advance(static_cast<std::uint64_t>(state.timeOut()) * 1000);
                }
            }
            return;
        }
        tap("answer_box_yellow_" + std::to_string(right));
        game_.advance(RaceState::nextQuestionDelayMs + 10);
    }

    HeadlessGame& game_;
    const SoakOptions& options_;
    // The single source of all the child's choices: adding or moving one draw changes everything
    // after it for the same seed.
    std::mt19937 rng_;
    long races_ = 0;
    long won_ = 0;
    bool reported_ = false;
    bool lose_ = false;
    int wrongTries_ = 0;
    Errand errand_ = Errand::None;
};

bool parse(int argc, char** argv, SoakOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Every flag takes a value, so a flag standing last is refused.
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--data-dir") {
            o.dataDir = value;
        } else if (flag == "--assets") {
            o.assetsDir = value;
        } else if (flag == "--races") {
            // std::stol throws on text that is no number; main catches that and exits with 1,
            // while a refused flag prints the usage and exits with 2.
            o.races = std::stol(value);
        } else if (flag == "--seed") {
            o.seed = static_cast<unsigned>(std::stoul(value));
        } else if (flag == "--rss-every") {
            o.rssEvery = std::stol(value);
        } else {
            return false;
        }
    }
    return !o.dataDir.empty();
}

} // namespace
} // namespace tgp

int main(int argc, char** argv) {
    tgp::SoakOptions options;
    // Covers parsing as well as play, since both can throw.
    try {
        if (!tgp::parse(argc, argv, options)) {
            std::fputs(tgp::USAGE, stderr);
            return 2;
        }
        tgp::HeadlessGame game(options);
        tgp::Child(game, options).play();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tgp-soak: %s\n", e.what());
        return 1;
    }
}
