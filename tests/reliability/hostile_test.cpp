// The whole game, headless, in hostile surroundings: a data folder it may not write, a
// damaged records database, damaged JSON files, a picture missing from the package. It
// must play on, keep every stored byte it cannot use, and say what is wrong in one line.

#include "platform/KeyValueBox.hpp"
#include "race/gameplay.hpp"
#include "records/database.hpp"
#include "support/TestGame.hpp"

#include <fcntl.h>
#include <linux/fs.h>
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

// Root writes through any mode bits; an immutable file or folder stops it too.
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
        game().app().start();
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
    std::vector<fs::path> locked{data()};
    for (const auto& entry : fs::directory_iterator(data())) {
        locked.push_back(entry.path());
    }
    const auto before = snapshot(data());
    if (::geteuid() == 0) {
        for (const auto& path : locked) {
            if (!setImmutable(path, true)) {
                GTEST_SKIP() << "root here cannot make " << path << " immutable";
            }
        }
    } else {
        for (auto it = locked.rbegin(); it != locked.rend(); ++it) {
            fs::permissions(
                *it, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
        }
    }
    start();
    EXPECT_TRUE(game().showsText("Ben"));
    raceOnce();
    EXPECT_EQ(game().overlay(), "gameover");
    const auto lines = said();
    for (const auto& path : locked) {
        if (::geteuid() == 0) {
            setImmutable(path, false);
        } else {
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        }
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

TEST_F(Hostile, AMissingPictureStopsItsScreenNotTheGame) {
    const struct {
        const char* folder;
        const char* picture;
    } missing[] = {
        {"home", "timer"},
        {"raceSelection", "background_game_selection"},
        {"gameplay", "white_circle"},
    };
    storeData();
    for (const auto& m : missing) {
        SCOPED_TRACE(m.picture);
        const PackageWithout package(m.folder, m.picture);
        prepare(package.path());
        start();
        const auto before = snapshot(data());
        if (game().find("x1_button_default") != nullptr) {
            tap("x1_button_default");
        }
        if (game().find("trophy_oval_b_button_default") != nullptr) {
            tap("trophy_oval_b_button_default");
        }
        game().advance(5000);
        const auto lines = said();
        EXPECT_EQ(snapshot(data()), before);
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0], HasSubstr(std::string(m.folder) + "/" + m.picture + ".png"));
    }
}

} // namespace
} // namespace tgp
