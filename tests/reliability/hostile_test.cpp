// The whole game, headless, in hostile surroundings: a data folder it may not write, a
// damaged records database, damaged JSON files, a picture missing from the package. It
// must play on, keep every stored byte it cannot use, and say what is wrong in one line.

#include "platform/KeyValueBox.hpp"
#include "players/widgets.hpp"
#include "questions/levels.hpp"
#include "race/gameplay.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "shell/Notice.hpp"
#include "support/TestGame.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace tgp {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir).string()] = test::fileBytes(entry.path());
        }
    }
    return files;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool setImmutable(const fs::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// A folder and its files made read-only for as long as this lives. Root writes through any
// mode bits, so for root they are made immutable instead.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const fs::path& dir) : paths_{dir} {
        for (const auto& entry : fs::directory_iterator(dir)) {
            paths_.push_back(entry.path());
        }
        for (const auto& path : paths_) {
            locked_ = (root_ ? setImmutable(path, true) : setWritable(path, false)) && locked_;
        }
    }
    ~ReadOnlyFolder() {
        for (const auto& path : paths_) {
            root_ ? setImmutable(path, false) : setWritable(path, true);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool locked() const { return locked_; }

  private:
    static bool setWritable(const fs::path& path, bool on) {
        std::error_code error;
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        on ? fs::perm_options::add : fs::perm_options::remove, error);
        return !error;
    }
    const bool root_ = ::geteuid() == 0;
    std::vector<fs::path> paths_;
    bool locked_ = true;
};

class Hostile : public ::testing::Test {
  protected:
    // A child's data as a few races leave it: two players, a won race, racing time.
    void storeData() {
        const Database db(data().string() + "/maths.sqlite");
        db.loadDB();
        db.insertUser("Amy", "user_blue_slow_car");
        db.insertUser("Ben", "user_green_fast_car");
        db.saveGameRecords("Ben", 12, 1, 40, 1, 1, "InOrder", 40);
        db.setGameTimer("Ben", 40, 1);
        test::writeBytes(data() / "changeUserLayout.json",
                         R"({"user":"Ben","image":"user_green_fast_car"})");
        test::writeBytes(data() / "myRate.json", R"({"status":1,"timestamp":1700000000})");
    }

    // The game on a copy of the stored data, not started yet.
    void prepare(const std::string& packageDir = TGP_ASSET_DIR) {
        test::TestGameOptions o;
        o.screens = registerScreens;
        o.start = false;
        o.packageDir = packageDir;
        game_ = std::make_unique<test::TestGame>(o);
        for (const auto& file : fs::directory_iterator(stored_.path())) {
            fs::copy(file.path(), data() / file.path().filename(), fs::copy_options::recursive);
        }
    }
    // Start-up, with everything the game says from here on kept for said().
    void start() {
        ::testing::internal::CaptureStderr();
        game().start();
        game().settle();
    }
    std::vector<std::string> said() { return linesOf(::testing::internal::GetCapturedStderr()); }

    fs::path data() const { return game_ ? game_->dataDir().path() : stored_.path(); }
    test::TestGame& game() { return *game_; }

    void tap(const std::string& name) {
        DisplayObject* object = game().find(name);
        ASSERT_NE(object, nullptr) << name << " on " << game().scene();
        game().tapObject(*object);
        game().settle();
    }
    // Table 1, In Order, GO and twelve right answers, as far as the game lets it go.
    void raceOnce() {
        tap("x1_button_default");
        tap("trophy_oval_b_button_default");
        ASSERT_EQ(game().scene(), "gameplay");
        runRace();
    }
    // GO and twelve right answers on the race shown.
    void runRace() {
        auto& race = dynamic_cast<Gameplay&>(*game().scenes().currentScene()).race();
        tap("go_button_default");
        if (race.phase() == RacePhase::StartPanel) {
            tap("round2_pop_up_car_button_default");
        }
        while (race.phase() == RacePhase::Running) {
            tap("answer_box_yellow_" + std::to_string(race.answers().correctPosition));
            game().advance(RaceState::nextQuestionDelayMs);
        }
        game().settle();
    }

    test::TempDir stored_;
    std::unique_ptr<test::TestGame> game_;
};

TEST_F(Hostile, AReadOnlyDataFolderKeepsItsRecordsAndSaysSoOnce) {
    storeData();
    prepare();
    const auto before = snapshot(data());
    std::vector<std::string> lines;
    {
        const ReadOnlyFolder readOnly(data());
        if (!readOnly.locked()) {
            GTEST_SKIP() << "this file system cannot make " << data() << " read-only for root";
        }
        start();
        EXPECT_TRUE(game().showsText("Ben"));
        raceOnce();
        EXPECT_EQ(game().overlay(), "gameover");
        lines = said();
    }
    EXPECT_EQ(snapshot(data()), before);
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr("cannot write " + data().string() + "/maths.sqlite"));
}

TEST_F(Hostile, ADamagedDatabaseIsLeftAsItIsAndSaidOnce) {
    storeData();
    const std::string whole = test::fileBytes(stored_.path() / "maths.sqlite");
    const struct {
        const char* name;
        std::string bytes;
    } damages[] = {
        {"not a database", std::string(4096, 'x')},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"header only", whole.substr(0, 100)},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::writeBytes(stored_.path() / "maths.sqlite", damage.bytes);
        prepare();
        start();
        tap("change_user_button_default");
        if (game().overlay() == "changeuser") {
            tap("purple_button_default");
        }
        ASSERT_EQ(game().overlay(), "adduser");
        tap("user_name_txt");
        game().typeText("Cara");
        tap("green_button_default");
        const auto lines = said();
        EXPECT_EQ(test::fileBytes(data() / "maths.sqlite"), damage.bytes);
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0], HasSubstr(data().string() + "/maths.sqlite"));
    }
}

TEST_F(Hostile, DamagedJsonFilesAreNotUsedAndEachIsSaidOnce) {
    storeData();
    test::writeBytes(stored_.path() / "changeUserLayout.json", R"({"user": "Amy", "ima)");
    test::writeBytes(stored_.path() / "myRate.json", std::string("\0\xffstatus=2", 10));
    prepare();
    start();
    // Delete asked for and refused, then New User closed without adding: the one way home
    // reads the file that no OK has written since.
    tap("change_user_button_default");
    tap("red_button_default");
    tap("green_button_default"); // Keep
    tap("purple_button_default");
    tap("close_button_default");
    EXPECT_EQ(game().scene(), "home");
    EXPECT_TRUE(game().showsText("Ben"));
    // The market's gate, held: the rating prompt opens its box.
    tap("sunmark_button_default");
    DisplayObject* gate = game().find("promo_screen_popYES");
    ASSERT_NE(gate, nullptr);
    const Rect r = gate->screenRect();
    game().press(r.x + r.w / 2, r.y + r.h / 2);
    game().advance(2000);
    game().release(r.x + r.w / 2, r.y + r.h / 2);
    game().settle();
    EXPECT_EQ(game().overlay(), "orvanesunmark");

    const auto lines = said();
    ASSERT_THAT(lines, SizeIs(2));
    EXPECT_THAT(lines[0], HasSubstr("changeUserLayout.json is damaged"));
    EXPECT_THAT(lines[1], HasSubstr("myRate.json is damaged"));
    EXPECT_EQ(KeyValueBox(data().string(), "myRate").getInt("status"), 1);
    EXPECT_EQ(Database(data().string() + "/maths.sqlite").getUsers().size(), 2u);
}

// The texts the stage shows that contain the part.
std::vector<std::string> textsWith(test::TestGame& game, const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& text : game.texts()) {
        if (text.find(part) != std::string::npos) {
            found.push_back(text);
        }
    }
    return found;
}

void sql(const fs::path& file, const char* statements) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A page far from the header damaged, as a failing disk or a bad copy leaves it: SQLite
// opens the file and reads its first page.
void damageAPage(const fs::path& file) {
    sql(file, "CREATE TABLE Filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
              "i + 1 FROM n WHERE i < 2000) INSERT INTO Filler SELECT randomblob(200) FROM n;");
    std::string bytes = test::fileBytes(file);
    std::fill(bytes.begin() + 4096 * 3 + 10, bytes.begin() + 4096 * 3 + 300, '\x5a');
    test::writeBytes(file, bytes);
}

TEST_F(Hostile, AWinThatCannotBeStoredIsSaidOnScreenEveryTime) {
    storeData();
    // A records file whose table has a column the game's insert does not fill.
    sql(stored_.path() / "maths.sqlite",
        "ALTER TABLE GameRecords RENAME TO Old; CREATE TABLE GameRecords (id integer primary "
        "key autoincrement not null, user_name varchar, score number, level number, ispassed "
        "bool, finalTime time, cycle integer, round integer, type text, roundTime time, medal "
        "text NOT NULL); INSERT INTO GameRecords SELECT *, 'gold' FROM Old; DROP TABLE Old;");
    prepare();
    start();
    raceOnce();
    for (int race = 0; race < 2; ++race) {
        SCOPED_TRACE(race);
        ASSERT_EQ(game().overlay(), "gameover");
        EXPECT_THAT(textsWith(game(), "could not be saved"), SizeIs(1));
        game().advance(Notice::shownMs);
        EXPECT_THAT(textsWith(game(), "could not be saved"), IsEmpty());
        tap("round1_pop_up_car_button_default"); // the next round
        runRace();
    }
    const auto lines = said();
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr("NOT NULL constraint failed"));
}

TEST_F(Hostile, ADamagedPageIsSaidOnHomeAndTheFileIsNeverWritten) {
    storeData();
    damageAPage(stored_.path() / "maths.sqlite");
    prepare();
    const std::string damaged = test::fileBytes(data() / "maths.sqlite");
    start();
    EXPECT_THAT(textsWith(game(), "records file is damaged"), SizeIs(1));
    EXPECT_THAT(game().platform().alerts, IsEmpty()); // no copy to offer yet
    tap("change_user_button_default");
    if (game().overlay() == "changeuser") {
        tap("purple_button_default");
    }
    ASSERT_EQ(game().overlay(), "adduser");
    // Home's name text bears the field's name too.
    for (DisplayObject* object : game().findAll("user_name_txt")) {
        if (dynamic_cast<TextField*>(object) != nullptr) {
            game().tapObject(*object);
        }
    }
    game().typeText("Cara");
    tap("green_button_default");
    EXPECT_TRUE(game().showsText("Cara"));
    raceOnce();
    EXPECT_EQ(game().overlay(), "gameover");
    EXPECT_THAT(textsWith(game(), "could not be saved"), IsEmpty());
    const auto lines = said();
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr("maths.sqlite is damaged"));
    EXPECT_EQ(test::fileBytes(data() / "maths.sqlite"), damaged);
}

TEST_F(Hostile, ADamagedFileStartsFromTheNewestCopyWhenAParentAgrees) {
    storeData();
    Database(data().string() + "/maths.sqlite").loadDB(); // the day's copy
    damageAPage(stored_.path() / "maths.sqlite");
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed);
        prepare();
        const std::string damaged = test::fileBytes(data() / "maths.sqlite");
        start();
        game().settle();
        ASSERT_EQ(game().overlay(), "backupoffer");
        EXPECT_THAT(textsWith(game(), "Start again from the copy of"), SizeIs(1));
        game().tapKey("backupoffer", agreed ? "green_button_default" : "purple_button_default");
        game().settle();
        said();
        EXPECT_EQ(game().showsText("Ben"), agreed);
        EXPECT_THAT(textsWith(game(), "damaged"), SizeIs(agreed ? 0 : 1));
        EXPECT_EQ(test::fileBytes(data() / "maths.sqlite") == damaged, !agreed);
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(data())) {
            if (entry.path().filename().string().starts_with("maths.sqlite.damaged-")) {
                kept.push_back(test::fileBytes(entry.path()));
            }
        }
        EXPECT_EQ(kept, agreed ? std::vector<std::string>{damaged} : std::vector<std::string>{});
    }
}

// A race's answers wait beside the records; a quit or a trip to the background puts them
// in the table, and a run stopped short leaves them for the next one.
TEST_F(Hostile, TheAnswersOfARaceOutliveAQuitASuspendAndAStop) {
    const auto answersStored = [this] {
        sqlite3* db = nullptr;
        sqlite3_open_v2((data() / "maths.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM AnswerLog WHERE user_name = 'Ben'", -1, &stmt,
                           nullptr);
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return n;
    };
    storeData();
    const struct {
        const char* name;
        std::optional<Event::Kind> event; // none: the run is stopped without a word
    } ends[] = {{"quit", Event::Kind::Quit}, {"suspend", Event::Kind::Hidden}, {"stop", {}}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        prepare();
        start();
        raceOnce();
        ASSERT_EQ(game().overlay(), "gameover");
        EXPECT_EQ(answersStored(), 0);
        if (end.event) {
            Event e;
            e.kind = *end.event;
            game().platform().push(e);
            game().advance(0);
            EXPECT_EQ(answersStored(), 12);
        } else {
            EXPECT_EQ(AnswerLog(game().gameContext().db).answersOf("Ben").size(), 12u);
            const Database next((data() / "maths.sqlite").string());
            next.loadDB();
            const AnswerLog taken(next);
            taken.takeLeftoverAnswers();
            taken.storeAnswers();
            EXPECT_EQ(answersStored(), 12);
        }
        said();
    }
}

TEST_F(Hostile, StoredCarNamesAreDrawnAsTheDefaultCarAndHomeStillWorks) {
    const struct {
        const char* stored;     // the player's image_name in the records (SQL)
        const char* remembered; // the image in changeUserLayout.json
    } cases[] = {
        {"'../../../../etc/passwd'", "user_green_fast_car"},
        {"NULL", "user_green_fast_car"},
        {"''", "user_green_fast_car"},
        {"printf('%.5000c', 'x')", "user_green_fast_car"},
        {"'user_green_fast_car'", "../../x"},
        {"'user_green_fast_car'", "/dev/zero"},
    };
    storeData();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored).substr(0, 40) + " " + c.remembered);
        sql(stored_.path() / "maths.sqlite",
            ("UPDATE UserDetails SET image_name = " + std::string(c.stored)).c_str());
        test::writeBytes(stored_.path() / "changeUserLayout.json",
                         std::string(R"({"user":"Ben","image":")") + c.remembered + "\"}");
        prepare();
        start();
        const auto carShown = [this] {
            auto* car = dynamic_cast<Picture*>(game().find(CAR_KEY));
            return car ? car->path() : std::string("no car");
        };
        // Home draws the remembered car; the race draws the stored one.
        const bool rememberedBad = std::string(c.remembered) != "user_green_fast_car";
        EXPECT_EQ(carShown(),
                  rememberedBad ? "home/user_blue_slow_car.png" : "home/user_green_fast_car.png");
        auto* strip = dynamic_cast<Group*>(game().find("scroller"));
        ASSERT_NE(strip, nullptr);
        EXPECT_GE(strip->children().size(), std::size_t{levelCount});
        EXPECT_THAT(said(), IsEmpty());
        raceOnce();
        EXPECT_EQ(game().overlay(), "gameover");
    }
}

// A package with one picture taken out in every variant, the rest shared with the build.
class PackageWithout {
  public:
    PackageWithout(const std::string& folder, const std::string& picture) {
        for (const auto& entry : fs::directory_iterator(TGP_ASSET_DIR)) {
            const fs::path to = dir_.path() / entry.path().filename();
            if (entry.path().filename() == folder) {
                fs::copy(entry.path(), to, fs::copy_options::recursive);
            } else {
                fs::create_symlink(entry.path(), to);
            }
        }
        for (const char* variant : {"", "@2x", "@4x"}) {
            fs::remove(dir_.path() / folder / (picture + variant + ".png"));
        }
    }
    std::string path() const { return dir_.path().string(); }

  private:
    test::TempDir dir_;
};

// A screen that cannot be built says so once and gives way to the one before it; a home
// that cannot be built at start-up ends the game with status 1.
TEST_F(Hostile, AMissingPictureOfAScreenLeadsBackToTheScreenBefore) {
    const struct {
        const char* folder;
        const char* picture;
        const char* after; // the scene shown after the attempt; "" when the game cannot start
    } missing[] = {
        {"home", "timer", ""},
        {"raceSelection", "background_game_selection", "home"},
        {"gameplay", "white_circle", "raceSelection"},
    };
    storeData();
    for (const auto& m : missing) {
        SCOPED_TRACE(m.picture);
        const PackageWithout package(m.folder, m.picture);
        prepare(package.path());
        start();
        const auto before = snapshot(data());
        if (game().scene() == "home" && !game().scenes().failed()) {
            tap("x1_button_default");
        }
        if (game().scene() == "raceSelection") {
            tap("trophy_oval_b_button_default");
        }
        game().advance(5000);
        const auto lines = said();
        EXPECT_EQ(snapshot(data()), before);
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0], HasSubstr(std::string(m.folder) + "/" + m.picture + ".png"));
        EXPECT_EQ(game().scenes().failed(), std::string(m.after).empty());
        if (game().scenes().failed()) {
            EXPECT_EQ(game().app().run(), 1);
        } else {
            EXPECT_EQ(game().scene(), m.after);
            EXPECT_EQ(game().overlay(), "");
        }
    }
}

} // namespace
} // namespace tgp
