// What keeps a child's wins: the check at first open, the records in memory when the file
// is damaged, failed stores told apart from a taken name, the daily copies and the restore.

#include "records/backups.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace tgp {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Creates the file when it is missing, which the tests use to make databases of their own. On
// success error stays null, and freeing null does nothing.
void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<std::string> names(const Database& db) {
    std::vector<std::string> out;
    for (const auto& u : db.getUsers()) {
        out.push_back(u.user_name);
    }
    return out;
}

// Gives the tests a records file in a directory of its own, a way to damage it and a look at its
// copies. The day comes from the string today, which the clocks read through this at the time of
// the call, so a test can move to another day by assigning to it.
class Safekeeping : public ::testing::Test {
  protected:
    std::string records() const { return dir.file("maths.sqlite"); }

    // A file as a few races leave it, two players and one won race, and the game started
    // on it once more (which copies it).
    void storeRecords(const std::string& path) const {
        {
            // The inner block ends this Database before the second start. The first loadDB finds
            // no players and so makes no copy; the one after the block finds two and leaves
            // maths-2026-12-01.sqlite in backups/.
            const Database db(path, [this] { return today; });
            db.loadDB();
            db.insertUser("Amy", "user_blue_slow_car");
            db.insertUser("Ben", "user_green_fast_car");
            db.saveGameRecords("Ben", 12, 1, 40, 1, 1, "InOrder", 40);
        }
        Database(path, [this] { return today; }).loadDB();
    }

    // A damaged page far from the header: SQLite opens the file and reads its first page.
    void damageAPage() const {
        // Adds 2000 rows of 200 random bytes, some 400,000 bytes, so that the file reaches well
        // past the place overwritten below.
        exec(records(), "CREATE TABLE Filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                        "SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO Filler SELECT "
                        "randomblob(200) FROM n;");
        std::string bytes = test::fileBytes(records());
        // Overwrites bytes 12298 to 12587, 290 in number. With pages of 4096 bytes they lie inside
        // the fourth page, behind its first ten bytes.
        for (std::size_t i = 4096 * 3 + 10; i < 4096 * 3 + 300; ++i) {
            bytes[i] = '\x5a';
        }
        test::writeBytes(records(), bytes);
    }

    // The order of a directory_iterator is unspecified, hence the sort, which also puts dated
    // names in order of their days. The iterator throws when backups/ does not exist, so a test
    // that expects no copy has to ask for the directory itself.
    std::vector<std::string> backups() const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir.path() / "backups")) {
            found.push_back(e.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    test::TempDir dir;
    std::string today = "2026-12-01";
};

TEST_F(Safekeeping, ADamagedPageIsNeverWrittenAndPlayGoesOnInMemory) {
    storeRecords(records());
    damageAPage();
    const std::string damaged = test::fileBytes(records());

    const Database db(records());
    ::testing::internal::CaptureStderr();
    db.loadDB();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr(records() + " is damaged"));
    EXPECT_THAT(db.problem(), HasSubstr("damaged"));
    EXPECT_THAT(db.problem(), HasSubstr("The copy maths-2026-12-01.sqlite in backups/"));

    // The insert succeeds as it would on a whole file, but it must go to the records in memory,
    // which start without Amy and Ben.
    EXPECT_EQ(db.insertUser("Cara", "user_red_slow_car"), Stored::Yes);
    EXPECT_TRUE(db.saveGameRecords("Cara", 12, 2, 30, 1, 1, "InOrder", 30));
    db.setGameTimer("Cara", 30, 1);
    // A second load must neither try the damaged file again nor empty the records in memory.
    db.loadDB();
    EXPECT_THAT(names(db), ElementsAre("Cara"));
    EXPECT_THAT(db.getUsersRecords(), SizeIs(1));
    EXPECT_EQ(test::fileBytes(records()), damaged);
    // SQLite makes a rollback journal before it changes a file, so a journal here would mean that
    // a write had begun.
    EXPECT_FALSE(fs::exists(records() + "-journal"));
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-01.sqlite"));
}

// The check made aside from the first frame: the records are read meanwhile, and the first
// write waits for its verdict, so a damaged file is still never written.
TEST_F(Safekeeping, TheCheckAsideComesBeforeAnyWrite) {
    storeRecords(records());
    const Database whole(records(), [] { return std::string("2026-12-01"); });
    whole.loadDBAside();
    // Right after loadDBAside the verdict is still open, yet the names can be read.
    EXPECT_TRUE(whole.checkWanted());
    EXPECT_THAT(names(whole), ElementsAre("Amy", "Ben"));
    // The first write has to wait for the check, so nothing is pending on the next line although
    // the test did not poll.
    EXPECT_EQ(whole.insertUser("Cara", "user_red_slow_car"), Stored::Yes);
    EXPECT_FALSE(whole.checksPending());
    // The day has its copy already.
    whole.waitForCopy();
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-01.sqlite"));
    const Database nextDay(records(), [] { return std::string("2026-12-02"); });
    nextDay.loadDBAside();
    // Polls as a running game would, until the verdict is in. The copy may still be under way
    // then, hence the separate wait for it.
    while (nextDay.checksPending()) {
    }
    nextDay.waitForCopy();
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-01.sqlite", "maths-2026-12-02.sqlite"));
    // The copy of the second day is made at its start, so it contains Cara, who was added after
    // the first day's copy.
    EXPECT_THAT(names(Database(dir.file("backups/maths-2026-12-02.sqlite"))),
                ElementsAre("Amy", "Ben", "Cara"));

    damageAPage();
    const std::string damaged = test::fileBytes(records());
    // Reaches the verdict in two ways: by polling before the first write, and by letting the first
    // write wait for it. Both must end in memory with the file untouched.
    for (const bool pollFirst : {true, false}) {
        SCOPED_TRACE(pollFirst);
        const Database db(records(), [] { return std::string("2026-12-03"); });
        ::testing::internal::CaptureStderr();
        db.loadDBAside();
        // The damage is not known yet, so there is nothing to report at this point.
        EXPECT_EQ(db.problem(), "");
        if (pollFirst) {
            while (db.checksPending()) {
            }
        }
        EXPECT_EQ(db.insertUser("Dan", "user_red_slow_car"), Stored::Yes);
        db.setGameTimer("Dan", 30, 1);
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(db.checksPending());
        EXPECT_THAT(db.problem(), HasSubstr("damaged"));
        // Two copies exist and the newer one is offered. No copy is made for the third, as the
        // damaged file must not take a place among the good ones.
        EXPECT_EQ(db.backupToOffer(), dir.file("backups/maths-2026-12-02.sqlite"));
        EXPECT_THAT(names(db), ElementsAre("Dan"));
        EXPECT_EQ(test::fileBytes(records()), damaged);
        EXPECT_FALSE(fs::exists(records() + "-journal"));
    }
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-01.sqlite", "maths-2026-12-02.sqlite"));
}

// The copy is made a few pages at a time while the game goes on writing: it is always one
// committed state of the records, whole.
TEST_F(Safekeeping, ACopyMadeWhileARaceWritesIsWhole) {
    storeRecords(records());
    // Some megabytes, so that the copy takes many steps.
    exec(records(), "CREATE TABLE Filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                    "SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO Filler SELECT "
                    "randomblob(300) FROM n;");
    const Database db(records(), [] { return std::string("2026-12-02"); });
    db.loadDBAside();
    EXPECT_EQ(db.insertUser("Cara", "user_red_slow_car"), Stored::Yes); // the check is done
    // Adds 30 to Cara's timer with each race, so the timer in the copy tells how many races it
    // should contain.
    for (int race = 1; race <= 40; ++race) {
        db.saveGameRecords("Cara", 12, 1, race, 1, 1, "InOrder", race);
        db.setGameTimer("Cara", 30, 1);
    }
    db.waitForCopy();
    const std::string copy = dir.file("backups/maths-2026-12-02.sqlite");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(checkRecords(copy, false), "");
    // Each race's row and its seconds are in the copy together, or neither.
    const Database copied(copy);
    const auto races = copied.getUsersRecords();
    const auto seconds = copied.getGameTimer("Cara");
    const std::size_t won = races.size() - 1; // Ben's race before
    // If the copy caught 12 of Cara's races, it has 13 rows with Ben's and a timer of 360, which
    // is 30 * 12. A copy taken before her first race has no timer row and counts as 0 on both
    // sides.
    EXPECT_EQ(seconds.empty() ? 0 : seconds[0], 30 * static_cast<std::int64_t>(won));
}

TEST_F(Safekeeping, OnlyATakenNameIsQuietEveryOtherRefusalIsTold) {
    storeRecords(records());
    std::vector<std::string> told;
    // Each call plays a fresh start on the same file. The handler is set before loadDB, so a
    // failure during the load would be told as well.
    const auto open = [&] {
        auto db = std::make_unique<Database>(records());
        db->setStoreFailureHandler([&](const std::string& line) { told.push_back(line); });
        db->loadDB();
        return db;
    };
    EXPECT_EQ(open()->insertUser("Amy", "user_red_slow_car"), Stored::NameTaken);
    EXPECT_THAT(told, IsEmpty());

    // A file whose tables carry a column no insert of the game fills.
    exec(records(),
         "ALTER TABLE GameRecords RENAME TO Old; CREATE TABLE GameRecords (id integer primary "
         "key autoincrement not null, user_name varchar, score number, level number, ispassed "
         "bool, finalTime time, cycle integer, round integer, type text, roundTime time, medal "
         "text NOT NULL); INSERT INTO GameRecords SELECT *, 'gold' FROM Old; DROP TABLE Old;"
         "ALTER TABLE UserDetails RENAME TO Old; CREATE TABLE UserDetails (id integer primary "
         "key autoincrement not null, user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, "
         "status integer not null, age integer NOT NULL); INSERT INTO UserDetails SELECT *, 7 "
         "FROM Old; DROP TABLE Old;");
    ::testing::internal::CaptureStderr();
    // The extra columns are NOT NULL without a default, so the load works but inserts fail. To
    // SQLite this is a constraint failure, as a taken name is, so the two must be told apart by
    // more than that general kind.
    const auto db = open();
    EXPECT_FALSE(db->saveGameRecords("Ben", 12, 1, 41, 1, 2, "InOrder", 41));
    EXPECT_FALSE(db->saveGameRecords("Ben", 12, 1, 42, 1, 3, "InOrder", 42));
    EXPECT_EQ(db->insertUser("Dan", "user_red_slow_car"), Stored::Failed);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("NOT NULL constraint"));
    // Two wins and one player make three messages: here a repeated failure is told again, unlike
    // that of the answers, since the refused row is lost and not kept for another try.
    ASSERT_THAT(told, SizeIs(3));
    EXPECT_THAT(told[0], HasSubstr("win could not be saved"));
    EXPECT_THAT(told[2], HasSubstr("player could not be saved"));
    EXPECT_THAT(db->getUsersRecords(), SizeIs(1));
}

TEST_F(Safekeeping, ACopyIsMadeOnceADayAndOnlyTheLastFewAreKept) {
    storeRecords(records());
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-01.sqlite"));
    const Database db(records(), [this] { return today; });
    db.loadDB();
    db.insertUser("Cara", "user_red_slow_car");
    // Loads again on the same day with one more player. The day's copy must stay as it was, with
    // Amy and Ben and without Cara.
    db.loadDB();
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-01.sqlite"));
    EXPECT_THAT(names(Database(dir.file("backups/maths-2026-12-01.sqlite"))),
                ElementsAre("Amy", "Ben"));

    // A day's play after each start; the last two starts find the records as they were.
    for (const char* day : {"2026-12-02", "2026-12-03", "2026-12-05", "2026-12-09", "2026-12-10",
                            "2026-12-11", "2026-12-12"}) {
        const Database later(records(), [day] { return std::string(day); });
        later.loadDB();
        // Dates written year first compare as text in order of time. Amy therefore plays on the
        // five days from the 2nd to the 10th, and not on the 11th or 12th.
        if (std::string(day) < "2026-12-11") {
            later.setGameTimer("Amy", 30);
        }
    }
    // Copies arise on the 1st, 2nd, 3rd, 5th, 9th, 10th and 11th, and the last five of them stay.
    // The 12th gets none because the records have not changed since the copy of the 11th.
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-03.sqlite", "maths-2026-12-05.sqlite",
                                       "maths-2026-12-09.sqlite", "maths-2026-12-10.sqlite",
                                       "maths-2026-12-11.sqlite"));
    // Five days of 30 each. A copy is taken at the start, so the one of the 10th would still lack
    // that day's 30.
    EXPECT_THAT(Database(dir.file("backups/maths-2026-12-11.sqlite")).getGameTimer("Amy"),
                ElementsAre(150));
}

TEST_F(Safekeeping, RecordsWithoutPlayersAreNotCopied) {
    const Database db(records());
    db.loadDB();
    // Not even the empty directory may be made.
    EXPECT_FALSE(fs::exists(dir.path() / "backups"));
}

// A kill in the middle of a write leaves a journal that SQLite would play back onto
// whatever file then bears the name.
void leaveHotJournal(const std::string& path) {
    const pid_t child = ::fork();
    // The child leaves through _exit with its transaction open. Nothing is rolled back or closed,
    // and the test program's exit handlers do not run a second time in the child.
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // With a cache of one page SQLite has to write changed pages into the file before any
        // commit, which is what makes the journal necessary for getting the old state back.
        sqlite3_exec(db,
                     "PRAGMA cache_size = 1; BEGIN; UPDATE UserDetails SET image_name = "
                     "randomblob(3000); DELETE FROM GameRecords;",
                     nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    // Waits until the child has ended, so that its locks are released and its journal lies on the
    // disk before the test goes on.
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST_F(Safekeeping, RestoringRemovesAStaleJournalAndGivesTheCopyWhole) {
    const std::string copy = dir.file("copy.sqlite");
    storeRecords(copy);
    storeRecords(records());
    // Makes the records differ from the copy, so that Amy instead of Zed shows below that the
    // copy's content is really in place.
    exec(records(), "DELETE FROM UserDetails WHERE user_name = 'Amy'; INSERT INTO "
                    "UserDetails (user_name, image_name, status) VALUES ('Zed', 'x', 1);");
    leaveHotJournal(records());
    // Without a journal at this point the rest of the test would prove nothing.
    ASSERT_TRUE(fs::exists(records() + "-journal"));
    test::writeBytes(records() + "-wal", "stale");

    std::string error;
    ASSERT_TRUE(restoreRecords(records(), copy, error)) << error;
    // The file under this name is now another one, and a side file left from the old one could be
    // applied to it at the next open.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(fs::exists(records() + side)) << side;
    }
    EXPECT_EQ(checkRecords(records(), true), "");
    const Database db(records());
    db.loadDB();
    EXPECT_THAT(names(db), ElementsAre("Amy", "Ben"));
    EXPECT_THAT(db.getUsersRecords(), SizeIs(1));
    EXPECT_EQ(db.problem(), "");
}

TEST_F(Safekeeping, ARestoreFromABadFileChangesNothing) {
    storeRecords(records());
    const std::string before = test::fileBytes(records());
    const std::string notRecords = dir.file("other.sqlite");
    // A sound SQLite file, refused because it has no UserDetails table.
    exec(notRecords, "CREATE TABLE Other (x)");
    const std::string garbage = dir.file("garbage.sqlite");
    test::writeBytes(garbage, std::string(8192, 'g'));
    const std::string aView = dir.file("view.sqlite");
    exec(aView, "CREATE TABLE People (id, user_name, image_name, status); CREATE VIEW "
                "UserDetails AS SELECT * FROM People;");
    const std::string fewColumns = dir.file("few.sqlite");
    exec(fewColumns, "CREATE TABLE UserDetails (id integer primary key, user_name text)");
    const std::string badTimer = dir.file("timer.sqlite");
    storeRecords(badTimer);
    // Starts from complete records with players, so that the timer table's missing column is the
    // one reason left to refuse it.
    exec(badTimer, "DROP TABLE GAMETIMER; CREATE TABLE GAMETIMER (id, user_name)");
    // Opening a pipe for reading would wait for a writer that never comes.
    const std::string pipe = dir.file("pipe.sqlite");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string source, says;
    } cases[] = {
        {dir.file("missing.sqlite"), "cannot be opened"},
        {garbage, "is damaged"},
        {notRecords, "holds no players"},
        {aView, "UserDetails is a view, not a table"},
        {fewColumns, "UserDetails has no column image_name"},
        {badTimer, "GAMETIMER has no column game_time"},
        {pipe, "is not a regular file"},
        {dir.path().string(), "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::string error;
        EXPECT_FALSE(restoreRecords(records(), c.source, error));
        EXPECT_THAT(error, HasSubstr(c.says));
        // Compares the bytes after each refusal, which catches a restore that begins to write
        // before it has checked its source.
        EXPECT_EQ(test::fileBytes(records()), before);
    }
    // A plain sqlite3_open would create a missing file, so the source has to be opened in a way
    // that does not.
    EXPECT_FALSE(fs::exists(dir.file("missing.sqlite")));
}

TEST_F(Safekeeping, ALinkedRecordsFileIsRestoredAtItsTarget) {
    const std::string copy = dir.file("copy.sqlite");
    storeRecords(copy);
    fs::create_directories(dir.path() / "elsewhere");
    const std::string real = dir.file("elsewhere/real.sqlite");
    exec(real, "CREATE TABLE UserDetails (id integer primary key autoincrement not null, "
               "user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, status integer not "
               "null); INSERT INTO UserDetails (user_name, image_name, status) VALUES ('Zed', "
               "'x', 1);");
    // A relative link counts from the directory that contains it, not from the working directory,
    // so the restore has to resolve it there.
    fs::create_symlink("elsewhere/real.sqlite", records());

    std::string error;
    ASSERT_TRUE(restoreRecords(records(), copy, error)) << error;
    // Moving the copy onto the link's own name would replace the link and leave the real file with
    // Zed. The link must stay and its target must change.
    EXPECT_TRUE(fs::is_symlink(records()));
    EXPECT_THAT(names(Database(real)), ElementsAre("Amy", "Ben"));

    // A link to nothing, or to what is not a file, is left alone and said.
    fs::remove(records());
    fs::create_symlink("nowhere.sqlite", records());
    EXPECT_FALSE(restoreRecords(records(), copy, error));
    EXPECT_THAT(error, HasSubstr("is a link to nowhere.sqlite"));
    fs::remove(records());
    fs::create_directory(records());
    EXPECT_FALSE(restoreRecords(records(), copy, error));
    EXPECT_THAT(error, HasSubstr("is not a regular file"));
}

TEST_F(Safekeeping, ADamagedFileCanStartAgainFromTheNewestGoodCopyAndIsKept) {
    storeRecords(records());
    // Adds an older good copy, so that choosing the newest one matters.
    fs::copy_file(dir.file("backups/maths-2026-12-01.sqlite"),
                  dir.file("backups/maths-2026-11-30.sqlite"));
    // The copy with the latest date is garbage, so the search has to check what it finds and go
    // back to the 1st.
    test::writeBytes(dir.file("backups/maths-2026-12-02.sqlite"), std::string(4096, 'b'));
    damageAPage();
    const std::string damaged = test::fileBytes(records());

    today = "2026-12-03";
    const Database db(records(), [this] { return today; });
    ::testing::internal::CaptureStderr();
    db.loadDB();
    ASSERT_EQ(db.backupToOffer(), dir.file("backups/maths-2026-12-01.sqlite"));
    ASSERT_TRUE(db.startFromBackup());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(db.problem(), "");
    EXPECT_EQ(db.backupToOffer(), std::nullopt);
    // The damaged file is set aside under the day of the restart with its bytes unchanged, so
    // nothing in it is lost by starting again.
    EXPECT_EQ(test::fileBytes(records() + ".damaged-2026-12-03"), damaged);
    EXPECT_THAT(names(db), ElementsAre("Amy", "Ben"));
    EXPECT_EQ(db.insertUser("Cara", "user_red_slow_car"), Stored::Yes);
    // Read through a new Database, which shows that Cara went into the file and that play has left
    // the memory.
    EXPECT_THAT(names(Database(records())), ElementsAre("Amy", "Ben", "Cara"));
}

TEST_F(Safekeeping, AnEmptyFileWithACopyIsDamagedNotNew) {
    storeRecords(records());
    // To SQLite an empty file is a valid database without tables, so its own check finds no
    // damage. It is the copy in backups/ that shows there were records before.
    test::writeBytes(records(), "");
    today = "2026-12-02";
    const Database db(records(), [this] { return today; });
    ::testing::internal::CaptureStderr();
    db.loadDB();
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("is damaged (it is empty)"));
    EXPECT_THAT(db.problem(), HasSubstr("damaged"));
    EXPECT_THAT(db.problem(), HasSubstr("The copy maths-2026-12-01.sqlite in backups/"));
    EXPECT_EQ(db.backupToOffer(), dir.file("backups/maths-2026-12-01.sqlite"));
    db.insertUser("Cara", "user_red_slow_car");
    // The insert above went to memory. Had it reached the file, the file would no longer be empty.
    EXPECT_EQ(fs::file_size(records()), 0u);
    EXPECT_THAT(backups(), ElementsAre("maths-2026-12-01.sqlite"));
    ASSERT_TRUE(db.startFromBackup());
    EXPECT_THAT(names(Database(records())), ElementsAre("Amy", "Ben"));
}

// With no copy to speak for earlier records, the empty file is used as a new one and takes writes,
// but problem() still says what was found.
TEST_F(Safekeeping, AnEmptyFileWithNoCopyStartsNewRecordsAndSaysSo) {
    test::writeBytes(records(), "");
    const Database db(records());
    ::testing::internal::CaptureStderr();
    db.loadDB();
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("was empty"));
    EXPECT_THAT(db.problem(), HasSubstr("was empty"));
    EXPECT_EQ(db.insertUser("Cara", "user_red_slow_car"), Stored::Yes);
    EXPECT_THAT(names(Database(records())), ElementsAre("Cara"));
}

TEST_F(Safekeeping, AWholeFileOffersNoCopy) {
    storeRecords(records());
    const Database db(records());
    db.loadDB();
    EXPECT_EQ(db.backupToOffer(), std::nullopt);
    // A copy does exist, made by storeRecords, but on a whole file the restart must refuse, or it
    // would put older records over newer ones.
    EXPECT_FALSE(db.startFromBackup());
}

} // namespace
} // namespace tgp
