#include "shots.hpp"

#include "navigation/navigate.hpp"
#include "platform/Platform.hpp"
#include "race/RaceState.hpp"
#include "race/gameplay.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"
#include "shell/HoldGate.hpp"
#include "shell/language.hpp"
#include "support/AnswerHistory.hpp"

#include <deque>
#include <stdexcept>
#include <string>

namespace tgp::test {

namespace {

// Each step ends with the screen it leads to shown and still.
void settled(ShotGame& game) {
    if (!game.settle()) {
        throw std::runtime_error("the game did not come to rest");
    }
}

void tapKey(ShotGame& game, const std::string& folder, const std::string& key) {
    game.tapKey(folder, key);
    settled(game);
}

DisplayObject& object(ShotGame& game, const std::string& name) {
    DisplayObject* found = game.find(name);
    if (found == nullptr) {
        throw std::runtime_error("nothing named " + name + " is shown");
    }
    return *found;
}

void tapObject(ShotGame& game, const std::string& name) {
    game.tapObject(object(game, name));
    settled(game);
}

void expectShown(ShotGame& game, const std::string& scene, const std::string& overlay = "") {
    if (game.scene() != scene || game.overlay() != overlay) {
        throw std::runtime_error("shows " + game.scene() + "/" + game.overlay() + ", not " + scene +
                                 "/" + overlay);
    }
}

// A table's tile where the strip stands; tables 1 to 5 show without scrolling.
void tapTable(ShotGame& game, int level) {
    tapObject(game, "x" + std::to_string(level) + "_button_default");
}

// From home, as a child does it: the change button (then New User when players exist),
// the car `carSteps` to the right, the name, OK.
void addPlayer(ShotGame& game, const std::string& name, int carSteps) {
    const bool players = !game.gameContext().db.getUsers().empty();
    tapKey(game, "home", "change_user_button_default");
    if (players) {
        tapKey(game, "changeuser", "purple_button_default");
    }
    for (int i = 0; i < carSteps; ++i) {
        game.tapKey("adduser", "right_arrow_button_default");
    }
    game.tapKey("adduser", "user_name_txt");
    game.typeText(name);
    tapKey(game, "adduser", "green_button_default");
    expectShown(game, "home");
}

void race(ShotGame& game, const std::string& player, int level, const std::string& type, int round,
          int seconds) {
    game.gameContext().db.saveGameRecords(player, 12, level, seconds, 1, round, type, seconds);
}

// Mia has a bronze, a silver and a gold at tables 1 to 3, is half-way up the ladder at 4
// and has raced four minutes today. Her records are there before she is chosen, so home
// shows them when she arrives.
void experiencedPlayer(ShotGame& game) {
    const char* types[] = {"InOrder", "Random", "Missing"};
    for (int level = 1; level <= 3; ++level) {
        for (int t = 0; t < level; ++t) {
            for (int round = 1; round <= 3; ++round) {
                race(game, "Mia", level, types[t], round, 62 - 4 * round - level);
            }
        }
    }
    race(game, "Mia", 4, "InOrder", 1, 58);
    race(game, "Mia", 4, "InOrder", 2, 51);
    game.gameContext().db.setGameTimer("Mia", 245, 1);
    addPlayer(game, "Mia", 5);
}

} // namespace

// Sam, new here, picks table 2; then its first race, "In Order": the race scene with its
// intro panel.
void samAtTable2(ShotGame& game) {
    addPlayer(game, "Sam", 2);
    tapTable(game, 2);
    expectShown(game, "raceSelection");
}

void samsRace(ShotGame& game) {
    samAtTable2(game);
    tapKey(game, "raceSelection", "trophy_oval_b_button_default");
    expectShown(game, "gameplay");
}

const RaceState& raceOf(ShotGame& game) {
    return dynamic_cast<Gameplay&>(*game.scenes().keptScene(ScreenId::gameplay)).race();
}

// GO on the intro panel, then "Play game" when the allowance opens with its start panel.
void go(ShotGame& game) {
    tapKey(game, "raceintopopup", "go_button_default");
    if (raceOf(game).phase() == RacePhase::StartPanel) {
        tapKey(game, "startpopup", "round2_pop_up_car_button_default");
    }
    if (raceOf(game).phase() != RacePhase::Running) {
        throw std::runtime_error("the race did not start");
    }
}

void tapAnswer(ShotGame& game, int button) {
    game.tapObject(object(game, "answer_box_yellow_" + std::to_string(button)));
}

void answerRight(ShotGame& game) {
    tapAnswer(game, raceOf(game).answers().correctPosition);
    game.advance(RaceState::nextQuestionDelayMs);
}

namespace {

// A few seconds to think, then every answer right.
void winRace(ShotGame& game) {
    samsRace(game);
    go(game);
    game.advance(7000);
    while (raceOf(game).phase() == RacePhase::Running) {
        answerRight(game);
    }
    settled(game);
}

// One answer right, then the clock runs out.
void loseRace(ShotGame& game) {
    samsRace(game);
    go(game);
    answerRight(game);
    game.advance(76'000);
    settled(game);
    expectShown(game, "gameplay", "didnotwinpopup");
}

// The help overlay opens from the maker's logo on its first page; the others are a tap away.
void helpPage(ShotGame& game, const char* pageButton) {
    tapKey(game, "home", "orvane_logo_button_default");
    if (pageButton != nullptr) {
        tapKey(game, "helpoverlay", pageButton);
    }
    expectShown(game, "home", "helpoverlay");
}

// The promotion picture held down for `ms`; the whole hold opens the books.
void holdPromotion(ShotGame& game, std::uint64_t ms) {
    tapKey(game, "home", "sunmark_button_default");
    const Rect r = game.keyRect("market", "promo_screen_popYES");
    game.press(r.x + r.w / 2, r.y + r.h / 2);
    game.advance(ms);
}

void books(ShotGame& game) {
    holdPromotion(game, 1500);
    const Rect r = game.keyRect("market", "promo_screen_popYES");
    game.release(r.x + r.w / 2, r.y + r.h / 2);
    settled(game);
    expectShown(game, "home", "orvanesunmark");
}

// Mia, with two weeks of races at several tables, and her brother Sam; the parent holds
// the door on the help overlay.
void parentsCorner(ShotGame& game) {
    raceHistory(game.gameContext().db, "Mia", game.ctx().clock.unixSeconds());
    addPlayer(game, "Sam", 2);
    addPlayer(game, "Mia", 5);
    tapKey(game, "home", "orvane_logo_button_default");
    const Rect r = game.keyRect("helpoverlay", "parents_button_default");
    game.press(r.x + r.w / 2, r.y + r.h / 2);
    game.advance(holdGateMs);
    game.release(r.x + r.w / 2, r.y + r.h / 2);
    settled(game);
    expectShown(game, "home", "parentscorner");
}

// A wrong answer four seconds into Sam's race: its cross.
void crossed(ShotGame& game) {
    samsRace(game);
    go(game);
    game.advance(4000);
    tapAnswer(game, raceOf(game).answers().correctPosition % 4 + 1);
}

// The hint card the lost race's "Hint" button opens.
void hintCard(ShotGame& game) {
    loseRace(game);
    tapKey(game, "didnotwinpopup", "next_game_button_default");
}

// From the corner, Mia's practice race of her tricky facts: its intro panel.
void practiceRace(ShotGame& game) {
    parentsCorner(game);
    tapKey(game, "parentscorner", "practise_button_default");
    expectShown(game, "gameplay");
}

// Her practice race run through: the second fact missed each time it comes, every other
// answer right.
void practiceDone(ShotGame& game) {
    practiceRace(game);
    go(game);
    while (raceOf(game).phase() == RacePhase::Running) {
        game.advance(900);
        if (raceOf(game).questionNumber() == 2) {
            const int wrong = raceOf(game).answers().correctPosition % 4 + 1;
            tapAnswer(game, wrong);
            tapAnswer(game, wrong);
            game.advance(RaceState::skipDelayMs);
        } else {
            answerRight(game);
        }
    }
    settled(game);
    expectShown(game, "gameplay", "practiceend");
}

} // namespace

const std::vector<Shot>& shots() {
    static const std::vector<Shot> all = {
        {"home_first_run", [](ShotGame& game) { settled(game); }},
        {"appstartpopup",
         [](ShotGame& game) {
             tapTable(game, 1);
             expectShown(game, "home", "appstartpopup");
         }},
        {"adduser",
         [](ShotGame& game) {
             tapKey(game, "home", "change_user_button_default");
             game.tapKey("adduser", "right_arrow_button_default");
             game.tapKey("adduser", "user_name_txt");
             game.typeText("Sam");
             expectShown(game, "home", "adduser");
         }},
        {"home_player", experiencedPlayer},
        // Names in other scripts: Arabic joined and from the right on home, Chinese with an
        // emoji on change user, Hebrew typed with its caret at the left.
        {"home_name_arabic",
         [](ShotGame& game) {
             addPlayer(game, "سلام", 3);
             settled(game);
         }},
        {"changeuser_name_chinese",
         [](ShotGame& game) {
             addPlayer(game, "明😀", 7);
             tapKey(game, "home", "change_user_button_default");
             expectShown(game, "home", "changeuser");
         }},
        {"adduser_name_hebrew",
         [](ShotGame& game) {
             tapKey(game, "home", "change_user_button_default");
             game.tapKey("adduser", "user_name_txt");
             game.typeText("שלום");
             expectShown(game, "home", "adduser");
         }},
        {"changeuser",
         [](ShotGame& game) {
             addPlayer(game, "Mia", 5);
             addPlayer(game, "Alexander", 9);
             tapKey(game, "home", "change_user_button_default");
             expectShown(game, "home", "changeuser");
         }},
        {"deleteuser",
         [](ShotGame& game) {
             addPlayer(game, "Mia", 5);
             tapKey(game, "home", "change_user_button_default");
             tapKey(game, "changeuser", "red_button_default");
             expectShown(game, "home", "deleteuser");
         }},
        // In Arabic: names and sentences from the right, a number in a name kept left to right.
        {"changeuser_arabic",
         [](ShotGame& game) {
             addPlayer(game, "سلمى", 5);
             tapKey(game, "home", "change_user_button_default");
             expectShown(game, "home", "changeuser");
         },
         "GB", "ar"},
        {"deleteuser_arabic",
         [](ShotGame& game) {
             addPlayer(game, "عمر 7", 5);
             tapKey(game, "home", "change_user_button_default");
             tapKey(game, "changeuser", "red_button_default");
             expectShown(game, "home", "deleteuser");
         },
         "GB", "ar"},
        // What start-up offers on a damaged records file with a good copy kept.
        {"backupoffer",
         [](ShotGame& game) {
             addPlayer(game, "Mia", 5);
             navigate<Nav::HomeBackupOffer>(game.scenes(),
                                            {.path = "backups/maths-2026-12-01.sqlite"});
             settled(game);
             expectShown(game, "home", "backupoffer");
         }},
        {"raceSelection_locked",
         [](ShotGame& game) {
             addPlayer(game, "Sam", 2);
             tapTable(game, 2);
             expectShown(game, "raceSelection");
         }},
        {"raceSelection_unlocked",
         [](ShotGame& game) {
             experiencedPlayer(game);
             tapTable(game, 2);
             expectShown(game, "raceSelection");
         }},
        {"homehelp",
         [](ShotGame& game) {
             tapKey(game, "home", "help_button_default");
             expectShown(game, "homehelp");
         }},
        {"raceselectionhelp",
         [](ShotGame& game) {
             addPlayer(game, "Sam", 2);
             tapTable(game, 2);
             tapKey(game, "raceSelection", "help_button_default");
             expectShown(game, "raceselectionhelp");
         }},
        {"helpoverlay_use_app", [](ShotGame& game) { helpPage(game, nullptr); }},
        {"helpoverlay_sunmark", [](ShotGame& game) { helpPage(game, "about_brandx_default"); }},
        {"helpoverlay_about_orvane",
         [](ShotGame& game) { helpPage(game, "about_orvane_default"); }},
        {"helpoverlay_credits", [](ShotGame& game) { helpPage(game, "credits_default"); }},
        {"parentscorner", parentsCorner},
        {"practice_intro", practiceRace},
        {"practice_race",
         [](ShotGame& game) {
             practiceRace(game);
             go(game);
             game.advance(3000);
             answerRight(game);
             game.advance(2000);
         }},
        {"practiceend", practiceDone},
        {"market",
         [](ShotGame& game) {
             tapKey(game, "home", "sunmark_button_default");
             expectShown(game, "home", "market");
         }},
        {"market_pressed",
         [](ShotGame& game) {
             holdPromotion(game, 700);
             expectShown(game, "home", "market");
         }},
        {"orvanesunmark_GB", books},
        {"orvanesunmark_US", books, "US"},
        {"gameplay_intro", samsRace},
        {"gameplay_start_panel",
         [](ShotGame& game) {
             samsRace(game);
             tapKey(game, "raceintopopup", "go_button_default");
             expectShown(game, "gameplay");
         }},
        {"gameplay_tick",
         [](ShotGame& game) {
             samsRace(game);
             go(game);
             game.advance(3000);
             answerRight(game);
             game.advance(2000);
             tapAnswer(game, raceOf(game).answers().correctPosition);
         }},
        {"gameplay_cross", crossed},
        // The second wrong try: two crosses, and the right answer's ring until the skip.
        {"gameplay_skip",
         [](ShotGame& game) {
             samsRace(game);
             go(game);
             game.advance(4000);
             const int wrong = raceOf(game).answers().correctPosition % 4 + 1;
             tapAnswer(game, wrong);
             tapAnswer(game, wrong);
         }},
        {"racehelp",
         [](ShotGame& game) {
             samsRace(game);
             go(game);
             game.advance(2000);
             tapKey(game, "gameplay", "help_button_default");
             expectShown(game, "gameplay", "racehelp");
         }},
        {"gameover",
         [](ShotGame& game) {
             winRace(game);
             expectShown(game, "gameplay", "gameover");
         }},
        {"trophypopup",
         [](ShotGame& game) {
             race(game, "Sam", 2, "InOrder", 1, 52);
             race(game, "Sam", 2, "InOrder", 2, 47);
             winRace(game);
             expectShown(game, "gameplay", "trophypopup");
         }},
        {"newrecordpopup",
         [](ShotGame& game) {
             race(game, "Sam", 2, "InOrder", 1, 52);
             race(game, "Sam", 2, "InOrder", 2, 47);
             race(game, "Sam", 2, "InOrder", 3, 44);
             winRace(game);
             expectShown(game, "gameplay", "newrecordpopup");
         }},
        {"didnotwinpopup", loseRace},
        {"didnotwinpopup_hint", hintCard},
        {"tenminendpopup",
         [](ShotGame& game) {
             game.gameContext().db.setGameTimer("Sam", 640, 1);
             samsRace(game);
             tapKey(game, "raceintopopup", "go_button_default");
             expectShown(game, "gameplay", "tenminendpopup");
         }},
    };
    return all;
}

const std::vector<Shot>& languageRow() {
    static const std::pair<const char*, std::function<void(ShotGame&)>> screens[] = {
        {"home", experiencedPlayer},      {"raceSelection", samAtTable2},
        {"gameplay_cross", crossed},      {"didnotwinpopup_hint", hintCard},
        {"parentscorner", parentsCorner},
    };
    static std::deque<std::string> names; // the shots' names point into it
    static const std::vector<Shot> all = [] {
        std::vector<Shot> out;
        for (const Language& language : gameLanguages()) {
            for (const auto& [screen, script] : screens) {
                names.push_back(std::string(language.code) + "_" + screen);
                out.push_back({names.back().c_str(), script, "GB", language.code});
            }
        }
        return out;
    }();
    return all;
}

} // namespace tgp::test
