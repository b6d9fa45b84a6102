// Every row of the navigation table walked through the headless game: from a fresh start
// to the row's screen, its control, and then the change of screen it asks for (effect and
// time, as traced), the screen it reaches, and how long that screen took to arrive. The
// expected rows are written out here on their own, so a time changed in the table fails.
// The walk is made twice: by finger, and by the keyboard alone (Tab to each control,
// Return to press it, Return held on a door, the digits to answer, typing for a name).

#include "navigation/navigate.hpp"
#include "race/RaceState.hpp"
#include "race/gameplay.hpp"
#include "records/database.hpp"
#include "shell/App.hpp"
#include "shell/Context.hpp"
#include "shell/HoldGate.hpp"
#include "shell/Keys.hpp"
#include "shell/TouchAreas.hpp"
#include "support/AnswerHistory.hpp"
#include "support/TestGame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace tgp::test {
namespace {

constexpr const char* anna = "Anna";

// ---- ways to a row's screen, each from a fresh game on the home screen

using Step = std::function<void(TestGame&)>;

// How the controls are used: by finger, or by the keyboard alone.
enum class Hand { Finger, Keys };
Hand hand = Hand::Finger;
// The keys pressed, written down while the keyboard walks.
std::string keysPressed;

void pressed(const std::string& key) {
    keysPressed += keysPressed.empty() ? key : " " + key;
}

// Tab until the ring is on the control of that name: at most once round them all.
void tabTo(TestGame& game, const std::string& name) {
    const std::size_t controls = game.app().keys().controls().size();
    int tabs = 0;
    for (std::size_t i = 0; i <= controls; ++i) {
        if (const DisplayObject* on = game.app().keys().inFocus(); on && on->name == name) {
            if (tabs > 0) {
                pressed("Tab" + (tabs > 1 ? "x" + std::to_string(tabs) : std::string()));
            }
            return;
        }
        game.pressKey(Key::Next);
        ++tabs;
    }
    ADD_FAILURE() << name << " is not among the " << controls << " controls Tab goes through";
}

void tap(TestGame& game, const std::string& folder, const std::string& key) {
    if (hand == Hand::Keys) {
        tabTo(game, key);
        game.pressReturn();
        pressed("Return");
    } else {
        game.tapKey(folder, key);
    }
    ASSERT_TRUE(game.settle()) << folder << "/" << key;
}

void hold(TestGame& game, const std::string& folder, const std::string& key) {
    if (hand == Hand::Keys) {
        tabTo(game, key);
        game.pressReturn(KeyPhase::Down);
        game.advance(holdGateMs);
        game.pressReturn(KeyPhase::Up);
        pressed("Return held");
        return;
    }
    const Rect r = game.keyRect(folder, key);
    game.press(r.x + r.w / 2, r.y + r.h / 2);
    game.advance(holdGateMs);
    game.release(r.x + r.w / 2, r.y + r.h / 2);
}

// By keys the field takes the name as soon as the overlay is up.
void typeName(TestGame& game, const std::string& name) {
    if (hand == Hand::Keys) {
        pressed("typing");
    } else {
        game.tapKey("adduser", "user_name_txt");
    }
    game.typeText(name);
}

void addPlayer(TestGame& game, const std::string& name) {
    tap(game, "home", "change_user_button_default");
    if (game.overlay() == "changeuser") {
        tap(game, "changeuser", "purple_button_default");
    }
    typeName(game, name);
    tap(game, "adduser", "green_button_default");
}

// Table 7 lies off the strip's first view, as a child scrolls to it.
void tapTable(TestGame& game) {
    if (hand == Hand::Keys) {
        tap(game, "home", "x7_button_default");
        return;
    }
    auto* strip = dynamic_cast<ScrollArea*>(game.find("scroller"));
    auto* table = game.find("x7_button_default");
    ASSERT_TRUE(strip && table);
    strip->setScrollX(table->x() - strip->width() / 2);
    game.tapObject(*table);
}

Step tapping(const std::string& folder, const std::string& key) {
    return [=](TestGame& game) { tap(game, folder, key); };
}

Step holding(const std::string& folder, const std::string& key) {
    return [=](TestGame& game) { hold(game, folder, key); };
}

// One step, then the next, and the game left settled.
Step after(Step reach, Step then) {
    return [=](TestGame& game) {
        reach(game);
        then(game);
        ASSERT_TRUE(game.settle());
    };
}

void nothing(TestGame&) {}

// A way only the keyboard has, in either walk.
void escape(TestGame& game) {
    game.pressKey(Key::Back);
    pressed("Escape");
}

Step tapped(const std::string& folder, const std::string& key) {
    return after(nothing, tapping(folder, key));
}

// ---- the row's screens, each reached from a fresh game and left settled

void withPlayer(TestGame& game) {
    addPlayer(game, anna);
}

const Step appStart = after(nothing, tapTable);
const Step addUser = tapped("home", "change_user_button_default");
const Step changeUser = after(withPlayer, tapping("home", "change_user_button_default"));
const Step deleteUser = after(changeUser, tapping("changeuser", "red_button_default"));
const Step deleteOneOfTwo = after([](TestGame& game) { addPlayer(game, "Ben"); }, deleteUser);
// The start-up offers it on a damaged file (tests/game/backupoffer_test.cpp starts so).
void offeringBackup(TestGame& game) {
    navigate<Nav::HomeBackupOffer>(game.scenes(), {.path = "backups/maths-2026-12-01.sqlite"});
}
const Step backupOffer = after(nothing, offeringBackup);
const Step helpOverlay = tapped("home", "orvane_logo_button_default");
const Step parentsCorner = after(helpOverlay, holding("helpoverlay", "parents_button_default"));
const Step homeHelp = tapped("home", "help_button_default");
const Step market = tapped("home", "sunmark_button_default");
const Step orvaneSunmark = after(market, holding("market", "promo_screen_popYES"));
const Step raceSelection = after(withPlayer, tapTable);
const Step raceSelectionHelp =
    after(raceSelection, tapping("raceSelection", "help_button_default"));

// Won races of table 7 stored before the race scene is first built.
void storeWins(TestGame& game, const std::string& type, int rounds) {
    for (int round = 1; round <= rounds; ++round) {
        game.gameContext().db.saveGameRecords(anna, 12, 7, 50, 1, round, type, 50);
    }
}

const RaceState& race(TestGame& game) {
    return dynamic_cast<Gameplay&>(*game.scenes().keptScene(ScreenId::gameplay)).race();
}

void goTap(TestGame& game) {
    tap(game, "raceintopopup", "go_button_default");
}

void startRace(TestGame& game) {
    goTap(game);
    if (race(game).phase() == RacePhase::StartPanel) {
        tap(game, "startpopup", "round2_pop_up_car_button_default");
    }
    ASSERT_EQ(race(game).phase(), RacePhase::Running);
}

// The race of table 7 of that type, with its earlier rounds won.
Step raceOf(const std::string& type, int roundsWon) {
    return [=](TestGame& game) {
        withPlayer(game);
        storeWins(game, "InOrder", type == "InOrder" ? roundsWon : 3);
        if (type != "InOrder") {
            storeWins(game, "Random", type == "Random" ? roundsWon : 3);
        }
        if (type == "Missing") {
            storeWins(game, "Missing", roundsWon);
        }
        appStart(game);
        const char* button = type == "InOrder"  ? "trophy_oval_b_button_default"
                             : type == "Random" ? "trophy_oval_s_button_default"
                                                : "trophy_oval_g_button_default";
        tap(game, "raceSelection", button);
        ASSERT_EQ(game.scene(), "gameplay");
    };
}

void win(TestGame& game) {
    startRace(game);
    game.advance(3000);
    while (race(game).phase() == RacePhase::Running) {
        const int right = race(game).answers().correctPosition;
        if (hand == Hand::Keys) {
            game.pressKey(static_cast<Key>(static_cast<int>(Key::Digit1) + right - 1));
        } else {
            game.tapObject(*game.find("answer_box_yellow_" + std::to_string(right)));
        }
        game.advance(RaceState::nextQuestionDelayMs);
    }
    pressed("digits");
}

void lose(TestGame& game) {
    game.advance(80'000);
}

const Step firstRound = raceOf("InOrder", 0);
const Step racing = after(firstRound, startRace);
const Step raceHelp = after(racing, tapping("gameplay", "help_button_default"));
const Step wonRound1 = after(firstRound, win);
const Step lost = after(racing, lose);
// Round 3 won for the first time gives the trophy; won again, a new record.
const Step trophy = after(raceOf("InOrder", 2), win);
const Step newRecord = after(raceOf("Random", 3), win);
const Step missingTrophy = after(raceOf("Missing", 2), win);
const Step missingRecord = after(raceOf("Missing", 3), win);
const Step tenMinutesRaced =
    after(firstRound, [](TestGame& game) { game.gameContext().db.setGameTimer(anna, 700, 1); });
const Step notice = after(tenMinutesRaced, goTap);

// Anna has raced table 7 and missed 7 x 8 once: the corner offers her a practice race.
void answered(TestGame& game) {
    withPlayer(game);
    missedSevenEights(game.gameContext().db, anna);
}
const Step practiceCorner = after(answered, [](TestGame& game) {
    tap(game, "home", "orvane_logo_button_default");
    hold(game, "helpoverlay", "parents_button_default");
});
const Step practiceRace =
    after(practiceCorner, tapping("parentscorner", "practise_button_default"));
const Step practising = after(practiceRace, startRace);
const Step practiceDone = after(practiceRace, win);

void typedOk(TestGame& game) {
    typeName(game, anna);
    tap(game, "adduser", "green_button_default");
}

// ---- the rows as the game's design gives them

struct Walk {
    Nav nav;
    std::string from; // the screen on show when the control is used
    std::string line; // the change of screen traced, with its effect and time
    Step reach;
    Step trigger;
};

const std::string close = "close_button_default";

std::vector<Walk> walks() {
    return {
        {Nav::HomeTable, "home", "goto raceSelection crossFade 300", withPlayer, tapTable},
        {Nav::HomeTableNoPlayer, "home", "show appstartpopup fade 200 modal", nothing, tapTable},
        {Nav::HomePromotion, "home", "show market fade 200 modal", nothing,
         tapping("home", "sunmark_button_default")},
        {Nav::HomeLogo, "home", "show helpoverlay fade 200 modal", nothing,
         tapping("home", "orvane_logo_button_default")},
        {Nav::HomeHelp, "home", "goto homehelp fade 400", nothing,
         tapping("home", "help_button_default")},
        {Nav::HomeAddPlayer, "home", "show adduser fade 200 modal", nothing,
         tapping("home", "change_user_button_default")},
        {Nav::HomeChangePlayer, "home", "show changeuser fade 200 modal", withPlayer,
         tapping("home", "change_user_button_default")},
        {Nav::AppStartNewPlayer, "appstartpopup", "show adduser fade 200 modal", appStart,
         tapping("appstartpopup", "round2_pop_up_car_button_default")},
        {Nav::AppStartClose, "appstartpopup", "hide overlay", appStart,
         tapping("appstartpopup", close)},
        {Nav::AddUserOk, "adduser", "goto home fade 400", addUser, typedOk},
        {Nav::AddUserClose, "adduser", "goto home fade 400", addUser, tapping("adduser", close)},
        {Nav::ChangeUserOk, "changeuser", "goto home crossFade 300", changeUser,
         tapping("changeuser", "green_button_default")},
        {Nav::ChangeUserDelete, "changeuser", "show deleteuser crossFade 300", changeUser,
         tapping("changeuser", "red_button_default")},
        {Nav::ChangeUserNewPlayer, "changeuser", "show adduser fade 200 modal", changeUser,
         tapping("changeuser", "purple_button_default")},
        {Nav::ChangeUserEscape, "changeuser", "goto home fade 400", changeUser, escape},
        {Nav::DeleteUserKeep, "deleteuser", "show changeuser fade 200 modal", deleteUser,
         tapping("deleteuser", "green_button_default")},
        {Nav::DeleteUserDelete, "deleteuser", "show changeuser fade 200 modal", deleteOneOfTwo,
         tapping("deleteuser", "red_button_default")},
        {Nav::DeleteUserDeleteLast, "deleteuser", "goto home fade 200", deleteUser,
         tapping("deleteuser", "red_button_default")},
        {Nav::HomeBackupOffer, "home", "show backupoffer fade 200 modal", nothing, offeringBackup},
        {Nav::BackupOfferUse, "backupoffer", "goto home fade 200", backupOffer,
         tapping("backupoffer", "green_button_default")},
        {Nav::BackupOfferNotNow, "backupoffer", "hide overlay", backupOffer,
         tapping("backupoffer", "purple_button_default")},
        {Nav::HelpOverlayClose, "helpoverlay", "goto home fade 400", helpOverlay,
         tapping("helpoverlay", close)},
        {Nav::HelpOverlayParents, "helpoverlay", "show parentscorner fade 200 modal", helpOverlay,
         holding("helpoverlay", "parents_button_default")},
        {Nav::ParentsCornerClose, "parentscorner", "show helpoverlay fade 200 modal", parentsCorner,
         tapping("parentscorner", close)},
        {Nav::HomeHelpBack, "homehelp", "goto home fade 100", homeHelp,
         tapping("homehelp", "background_homehelp")},
        {Nav::MarketClose, "market", "hide overlay", market, tapping("market", close)},
        {Nav::MarketHeld, "market", "show orvanesunmark fade 200 modal", market,
         holding("market", "promo_screen_popYES")},
        {Nav::OrvaneSunmarkClose, "orvanesunmark", "hide overlay", orvaneSunmark,
         tapping("orvanesunmark", close)},
        {Nav::RaceSelectionBack, "raceSelection", "goto home crossFade 300", raceSelection,
         tapping("raceSelection", "back_button_default")},
        {Nav::RaceSelectionHelp, "raceSelection", "goto raceselectionhelp fade 400", raceSelection,
         tapping("raceSelection", "help_button_default")},
        {Nav::RaceSelectionRace, "raceSelection", "goto gameplay crossFade 300", raceSelection,
         tapping("raceSelection", "trophy_oval_b_button_default")},
        {Nav::RaceSelectionHelpBack, "raceselectionhelp", "goto raceSelection fade 100",
         raceSelectionHelp, tapping("raceselectionhelp", "background_race_selection_help")},
        {Nav::GameplayBack, "gameplay", "goto raceSelection fade 150", racing,
         tapping("gameplay", "back_button_default")},
        {Nav::GameplayHelp, "gameplay", "show racehelp fade 400", racing,
         tapping("gameplay", "help_button_default")},
        {Nav::GameplayLost, "gameplay", "show didnotwinpopup fade 1 modal", racing, lose},
        {Nav::GameplayTenMinutes, "gameplay", "show tenminendpopup fade 200 modal", tenMinutesRaced,
         goTap},
        {Nav::GameplayNewRecord, "gameplay", "show newrecordpopup fade 200 modal",
         raceOf("Random", 3), win},
        {Nav::GameplayTrophy, "gameplay", "show trophypopup fade 200 modal", raceOf("InOrder", 2),
         win},
        {Nav::GameplayGameOver, "gameplay", "show gameover fade 200 modal", firstRound, win},
        {Nav::RaceHelpClose, "racehelp", "hide overlay", raceHelp,
         tapping("racehelp", "background_racehelp")},
        {Nav::DidNotWinClose, "didnotwinpopup", "hide overlay", lost,
         tapping("didnotwinpopup", close)},
        {Nav::DidNotWinPlayAgain, "didnotwinpopup", "hide overlay", lost,
         tapping("didnotwinpopup", "play_again_button_default")},
        // The game-over overlay takes its layout from the folder "popup".
        {Nav::GameOverClose, "gameover", "hide overlay", wonRound1, tapping("popup", close)},
        {Nav::GameOverPlayNext, "gameover", "hide overlay", wonRound1,
         tapping("popup", "round1_pop_up_car_button_default")},
        {Nav::ResultClose, "trophypopup", "hide overlay", trophy, tapping("trophypopup", close)},
        {Nav::ResultClose, "newrecordpopup", "hide overlay", newRecord,
         tapping("newrecordpopup", close)},
        {Nav::ResultPlayAgain, "trophypopup", "hide overlay", trophy,
         tapping("trophypopup", "play_pop_red_outline_small_button_default")},
        {Nav::ResultPlayAgain, "newrecordpopup", "hide overlay", newRecord,
         tapping("newrecordpopup", "play_pop_red_outline_small_button_default")},
        {Nav::ResultPlayNext, "trophypopup", "hide overlay", trophy,
         tapping("trophypopup", "next_pop_red_outline_small_button_default")},
        {Nav::ResultPlayNext, "newrecordpopup", "hide overlay", newRecord,
         tapping("newrecordpopup", "next_pop_red_outline_small_button_default")},
        {Nav::ResultPlayNextHome, "trophypopup", "goto home fade 300", missingTrophy,
         tapping("trophypopup", "next_pop_red_outline_small_button_default")},
        {Nav::ResultPlayNextHome, "newrecordpopup", "goto home fade 300", missingRecord,
         tapping("newrecordpopup", "next_pop_red_outline_small_button_default")},
        {Nav::TenMinEndContinue, "tenminendpopup", "hide overlay", notice,
         tapping("tenminendpopup", "play_again_button_default")},
        {Nav::TenMinEndHome, "tenminendpopup", "goto home fade 300", notice,
         tapping("tenminendpopup", "next_game_button_default")},
        {Nav::ParentsCornerPractice, "parentscorner", "goto gameplay crossFade 300", practiceCorner,
         tapping("parentscorner", "practise_button_default")},
        {Nav::GameplayPracticeBack, "gameplay", "goto home fade 150", practising,
         tapping("gameplay", "back_button_default")},
        {Nav::GameplayPracticeDone, "gameplay", "show practiceend fade 200 modal", practiceRace,
         win},
        {Nav::PracticeEndAgain, "practiceend", "hide overlay", practiceDone,
         tapping("practiceend", "again_button_default")},
        {Nav::PracticeEndHome, "practiceend", "goto home fade 300", practiceDone,
         tapping("practiceend", "home_button_default")},
    };
}

// ---- what the table says and what the game does

// The row as the scene manager traces the change it asks for.
std::string tracedAs(const NavRow& row) {
    const std::string to(screenName(row.to));
    const std::string transition =
        std::string(effectName(row.effect)) + " " + std::to_string(row.ms);
    switch (row.goes) {
    case Goes::ToScene:
        return "goto " + to + " " + transition;
    case Goes::ToOverlay:
        return "show " + to + " " + transition + (row.modal ? " modal" : "");
    case Goes::Closes:
        break;
    }
    return "hide overlay";
}

struct TraceLine {
    std::uint64_t at;
    std::string text;
};

TraceLine parse(const std::string& line) {
    const auto end = line.find("] ");
    return {std::stoull(line.substr(1, end - 1)), line.substr(end + 2)};
}

bool isChange(const std::string& text) {
    return text.starts_with("goto ") || text.starts_with("show ") || text == "hide overlay";
}

std::vector<std::string> screensOf(const NavRow& row) {
    std::vector<std::string> screens;
    std::string_view rest = row.from;
    for (auto comma = rest.find(", "); comma != std::string_view::npos; comma = rest.find(", ")) {
        screens.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(comma + 2);
    }
    screens.emplace_back(rest);
    return screens;
}

std::string shown(TestGame& game) {
    return game.overlay().empty() ? game.scene() : game.overlay();
}

void walkEveryRow(Hand by) {
    hand = by;
    std::set<Nav> walked;
    for (const Walk& walk : walks()) {
        const NavRow& row = navRow(walk.nav);
        SCOPED_TRACE(walk.line + " from " + walk.from + " by " + std::string(row.control));
        walked.insert(walk.nav);
        EXPECT_EQ(tracedAs(row), walk.line);
        EXPECT_THAT(screensOf(row), ::testing::Contains(walk.from));

        TestGame game({.screens = registerScreens, .trace = true});
        ASSERT_TRUE(game.settle());
        walk.reach(game);
        ASSERT_TRUE(game.settle());
        ASSERT_EQ(shown(game), walk.from);
        const std::string beneath = game.scene();
        const std::size_t before = game.traceLines().size();
        keysPressed.clear();
        walk.trigger(game);
        ASSERT_TRUE(game.settle());
        if (by == Hand::Keys) {
            std::cout << walk.from << " | " << row.control << " | " << keysPressed << "\n";
        }

        std::optional<TraceLine> change;
        std::optional<std::uint64_t> arrived;
        const std::string arrival = (row.goes == Goes::ToScene ? "scene " : "overlay ") +
                                    std::string(screenName(row.to)) + " enter";
        for (std::size_t i = before; i < game.traceLines().size(); ++i) {
            const TraceLine line = parse(game.traceLines()[i]);
            if (!change && isChange(line.text)) {
                change = line;
            } else if (change && !arrived && line.text == arrival) {
                arrived = line.at;
            }
        }
        ASSERT_TRUE(change) << "the control changed no screen";
        EXPECT_EQ(change->text, walk.line);
        switch (row.goes) {
        case Goes::ToScene:
            EXPECT_EQ(game.scene(), screenName(row.to));
            EXPECT_EQ(game.overlay(), "");
            break;
        case Goes::ToOverlay:
            EXPECT_EQ(game.overlay(), screenName(row.to));
            break;
        case Goes::Closes:
            EXPECT_EQ(game.overlay(), "");
            EXPECT_EQ(game.scene(), beneath);
            break;
        }
        if (row.goes != Goes::Closes) {
            ASSERT_TRUE(arrived) << arrival;
            // A fade of 1 ms is the design's way of saying at once.
            const auto takes = static_cast<std::uint64_t>(row.ms == 1 ? 0 : row.ms);
            EXPECT_EQ(*arrived - change->at, takes);
        }
    }
    EXPECT_EQ(walked.size(), navigationTable.size()) << "a row of the table is not walked";
}

TEST(NavigationTable, EveryRowIsWalkedAndTracedAsTheDesignGivesIt) {
    walkEveryRow(Hand::Finger);
}

// Each row's line: the screen, the control, the keys that used it.
TEST(NavigationTable, EveryRowIsWalkedByTheKeyboardAlone) {
    walkEveryRow(Hand::Keys);
    hand = Hand::Finger;
}

// ---- touch areas on the smallest screen: a 6.1-inch phone of 20:9

struct Touchable {
    std::string screen, control;
    Rect picture, area;
};

bool meets(const Rect& a, const Rect& b) {
    constexpr float e = 0.01f;
    return a.x < b.x + b.w + e && b.x < a.x + a.w + e && a.y < b.y + b.h + e && b.y < a.y + a.h + e;
}

bool overlaps(const Rect& a, const Rect& b) {
    constexpr float e = 0.01f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// Every control of every screen of the walk, with its picture and its touch area.
std::vector<Touchable> touchablesOnThePhone() {
    std::vector<Touchable> all;
    std::set<std::string> seen;
    for (const Walk& walk : walks()) {
        if (!seen.insert(walk.from).second) {
            continue;
        }
        TestGame game(
            {.screens = registerScreens, .device = {"Pixel 7a", 2400, 1080, "Android", "GB"}});
        EXPECT_TRUE(game.settle());
        walk.reach(game);
        EXPECT_TRUE(game.settle());
        growTouchAreas(game.scenes(), game.ctx().conf.contentWidth, game.ctx().conf.contentHeight);
        for (DisplayObject* o : game.app().keys().controls()) {
            all.push_back({walk.from, o->name, o->screenRect(), o->screenTouchRect()});
        }
    }
    return all;
}

std::string mm(float units) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", units * phoneShortSideMm / phoneContentHeight);
    return text;
}

// Each area is a fingertip wide and high, or as much as its neighbours and the screen's
// edge leave it; no area reaches into another's. The smallest are listed.
TEST(TouchAreas, EveryControlTakesAFingertipWhereTheLayoutLeavesRoom) {
    const std::vector<Touchable> all = touchablesOnThePhone();
    ASSERT_GT(all.size(), 40u);
    const Rect screen{0, 0, 480, phoneContentHeight};
    for (const Touchable& t : all) {
        SCOPED_TRACE(t.screen + " " + t.control);
        EXPECT_GE(t.area.w, t.picture.w);
        EXPECT_GE(t.area.h, t.picture.h);
        bool hemmed =
            t.area.x <= screen.x || t.area.y <= screen.y || t.area.y + t.area.h >= screen.h;
        for (const Touchable& other : all) {
            if (other.screen != t.screen || &other == &t) {
                continue;
            }
            hemmed = hemmed || meets(t.area, other.area);
            if (!overlaps(t.picture, other.picture)) {
                EXPECT_FALSE(overlaps(t.area, other.area)) << "reaches into " << other.control;
            }
        }
        if (!hemmed) {
            EXPECT_GE(t.area.w, fingertipUnits - 0.01f);
            EXPECT_GE(t.area.h, fingertipUnits - 0.01f);
        }
    }
    std::vector<const Touchable*> smallest;
    for (const Touchable& t : all) {
        smallest.push_back(&t);
    }
    std::sort(smallest.begin(), smallest.end(), [](const Touchable* a, const Touchable* b) {
        return std::min(a->area.w, a->area.h) < std::min(b->area.w, b->area.h);
    });
    for (std::size_t i = 0; i < std::min<std::size_t>(12, smallest.size()); ++i) {
        const Touchable& t = *smallest[i];
        std::cout << t.screen << " | " << t.control << " | picture " << mm(t.picture.w) << " x "
                  << mm(t.picture.h) << " mm | touch " << mm(t.area.w) << " x " << mm(t.area.h)
                  << " mm\n";
    }
}

// What a row hands on is the type its target takes; a row that closes hands nothing.
static_assert(std::is_same_v<NavArgs<Nav::RaceSelectionRace>, ChosenRace>);
static_assert(std::is_same_v<NavArgs<Nav::GameplayTrophy>, WonRace>);
static_assert(std::is_same_v<NavArgs<Nav::TenMinEndHome>, ShownPlayer>);
static_assert(std::is_same_v<NavArgs<Nav::GameplayHelp>, NoArgs>);
static_assert(std::is_same_v<NavArgs<Nav::ResultClose>, NoArgs>);

// A screen registers only under an id whose table row hands it what it takes.
struct TakesWonRace : Screen, Takes<WonRace> {};
struct TakesNothing : Screen {};
static_assert(ShownAs<TakesWonRace, ScreenId::gameover>);
static_assert(!ShownAs<TakesWonRace, ScreenId::didnotwinpopup>);
static_assert(!ShownAs<TakesWonRace, ScreenId::market>);
static_assert(ShownAs<TakesNothing, ScreenId::market>);
static_assert(!ShownAs<TakesNothing, ScreenId::gameover>);

TEST(NavigationTable, AScreenHandedWhatItDoesNotTakeStopsAtOnce) {
    TestGame game{{.screens = registerScreens}};
    game.scenes().showOverlay(ScreenId::didnotwinpopup, Effect::None, 0, true,
                              handOver(WonRace{.round = 2}));
    EXPECT_THROW(game.settle(), std::logic_error);
}

// The browser keeps the screen on while a race runs, and only then.
TEST(RaceRunning, FromGoToTheEndButNotDuringItsHelp) {
    const std::vector<std::pair<std::string, Step>> cases = {
        {"home", withPlayer},   {"the intro", firstRound}, {"racing", racing},
        {"its help", raceHelp}, {"won", wonRound1},        {"lost", lost}};
    for (const auto& [name, step] : cases) {
        TestGame game({.screens = registerScreens});
        step(game);
        game.settle();
        EXPECT_EQ(game.game().raceRunning(), name == "racing") << name;
    }
}

} // namespace
} // namespace tgp::test
