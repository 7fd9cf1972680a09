/*
 * Checks the ranking manager against real files in a temporary save area. Records go from the save
 * files and the default sheets into the tables at a start, and from an insert into both table and
 * file. Most tests therefore prepare files, call start(), act, and then compare the tables with
 * what is stored, often after another start. The base file holds the date that the month check
 * compares with the game's date, which a test moves through the clock offset in the settings.
 */
#include "race/ranking/clRankingDataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/file/FileUtil.h"
#include "common/io/clTestModeManager.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/RankingWriter.h"

namespace {

using emTypeID = clRankingDataManager::emTypeID;
constexpr emTypeID ALL_TIME = clRankingDataManager::TYPE_ALL_TIME;
constexpr emTypeID MONTHLY = clRankingDataManager::TYPE_MONTHLY;

// A save area with both defaults sheets; the game's date is the work space's, moved by
// the operator's clock offset.
class RankingDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeSaveArea(root());
        WriteRankingSheets(root());
        WriteDefaultGhosts(root());
        for (const char* name : BestGhostNames) {
            WriteSavedGhost(root(), name, SampleGhost(3, 99));  // a best run of the stored month
        }
    }
    // Ends the manager while the save folder, the shell and the work space it was used with are
    // all still there.
    void TearDown() override { ranking.reset(); }

    std::string root() const { return work.path().string(); }
    // A start: the manager made afresh from the save area.
    clRankingDataManager& start()
    {
        // The old manager has to go first. Assigning the new one directly would build it while the
        // old one is alive, giving two instances of a singleton.
        ranking.reset();
        ranking = std::make_unique<clRankingDataManager>();
        return *ranking;
    }
    // The game's date from now on.
    void setGameDate(int year, int month, int day)
    {
        clDate now;
        now.setSystemTime();
        clDate target;
        // Noon leaves hours to spare on both sides, so the day does not change while the test
        // runs.
        target.setDate(year, month, day, 12, 0, 0);
        // Both times are made signed before the subtraction, so a date in the past gives a
        // negative offset instead of a wrapped one.
        settings.m_clock_offset =
            static_cast<int64_t>(target.getEpochTime()) - static_cast<int64_t>(now.getEpochTime());
    }
    void writeBase(const std::string& text) { WriteRankingFile(root(), "ranking/base.dat", text); }
    // Whether every course's best ghost is its default, in both save copies.
    bool ghostsAreDefaults() const
    {
        for (const char* name : BestGhostNames) {
            const std::string defaults = ReadDataFile(root(), std::string("data/def_ghost/def_") + name);
            for (int copy = 0; copy < 2; ++copy) {
                if (ReadSavePayload(root(), copy, std::string("ghost/") + name) != defaults) {
                    return false;
                }
            }
        }
        return true;
    }
    // An empty file counts as missing here.
    bool exists(int copy, const std::string& name) const
    {
        return !ReadDataFile(root(), (copy == 0 ? "save0/" : "save1/") + name).empty();
    }
    // The name is three full-width letters and two ideographic spaces, and the bike is 3, so a
    // stored result differs from a default file in more than its time.
    static tRankingRecordTA Result(int course, int ms)
    {
        tRankingRecordTA record;
        record.setName(clEntryName(true, {0xFF21, 0xFF22, 0xFF23, 0x3000, 0x3000}));
        record.setCourse(course);
        record.setTimeMs(ms);
        record.setBike(3);
        return record;
    }
    // A failed read marks the test as failed but does not stop it; the caller then gets whatever
    // the fixture record holds.
    stRankingFixture stored(bool monthly, int course, int id) const
    {
        stRankingFixture record;
        EXPECT_TRUE(ReadRankingRecordTA(root(), RankingNameTA(monthly, course, id), record))
            << RankingNameTA(monthly, course, id);
        return record;
    }

    TempWorkDir work;
    FakeShell shell;
    clTestModeManager settings;
    clWorkSpace space;
    // Declared last, so it would also be the first member destroyed, before the folder and
    // settings above it.
    std::unique_ptr<clRankingDataManager> ranking;
};

}  // namespace

TEST_F(RankingDataTest, AFreshSaveAreaGetsTwentyDefaultFilesPerTimeAttackFolder)
{
    const clRankingDataManager& manager = start();
    for (const bool monthly : {false, true}) {
        for (int course = 0; course < RANKING_COURSES; ++course) {
            for (int id = 0; id < RANKING_RECORDS; ++id) {
                // The files written at a first start are plain defaults: the default time, their
                // own id and course, and the bike of the course's rival.
                const stRankingFixture record = stored(monthly, course, id);
                EXPECT_EQ(record.time, RANKING_DEFAULT_TIME);
                EXPECT_EQ(record.id, id);
                EXPECT_EQ(record.course, course);
                EXPECT_EQ(record.bike, clEffCourseType(course).getRivalBike()->getIndex());
                EXPECT_EQ(record.name, stRankingFixture().name);
            }
            for (int n = 1; n <= RANKING_RECORDS; ++n) {
                // The tables hold the sheet's entries instead, without ids. Tables and files agree
                // only on records that were inserted or read back.
                const tRankingRecordTA record = manager.getDataTA(course, n - 1, monthly ? MONTHLY : ALL_TIME);
                EXPECT_EQ(record.getTime(), DefaultRankingEntry(monthly, course, n).time);
                EXPECT_EQ(record.getId(), -1);
            }
        }
    }
    // Battle rankings get no default files; their tables still answer with records of one win.
    EXPECT_TRUE(clFileSaveSystem::getFileLists("ranking/bt/", "").empty());
    EXPECT_TRUE(clFileSaveSystem::getFileLists("ranking/bt_month/", "").empty());
    EXPECT_EQ(manager.getDataBT(0, ALL_TIME).getWin(), 1);
    EXPECT_EQ(manager.getDataBT(19, MONTHLY).getWin(), 1);
}

TEST_F(RankingDataTest, TheFirstInsertGetsIdZeroAndItsFile)
{
    clRankingDataManager& manager = start();
    // The place is asked for in seconds, while records hold milliseconds: 60.0 here is the 60000
    // inserted next. Asking does not insert anything.
    EXPECT_EQ(manager.getRankingTA(2, 60.0f, MONTHLY), 0);
    EXPECT_EQ(manager.insertTA(Result(2, 60000), MONTHLY), 0);
    EXPECT_EQ(manager.getDataTA(2, 0, MONTHLY).getId(), 0);
    // The two kinds have separate tables and files, so a monthly result leaves the all-time ones
    // alone.
    EXPECT_EQ(manager.getDataTA(2, 0, ALL_TIME).getId(), -1);
    const stRankingFixture record = stored(true, 2, 0);
    EXPECT_EQ(record.time, 60000);
    EXPECT_EQ(record.bike, 3);
    EXPECT_EQ(record.name[0], 0xFF21u);
    EXPECT_EQ(stored(false, 2, 0).time, RANKING_DEFAULT_TIME);
    // The return value is the place, counted from 0. This slower result comes second and gets the
    // next id, 1.
    EXPECT_EQ(manager.insertTA(Result(2, 61000), MONTHLY), 1);
    EXPECT_EQ(stored(true, 2, 1).time, 61000);
}

TEST_F(RankingDataTest, TheNextStartReadsTheInsertedRecordsBack)
{
    clRankingDataManager& first = start();
    first.insertTA(Result(4, 70000), ALL_TIME);
    first.insertTA(Result(4, 65000), ALL_TIME);
    first.insertTA(Result(1, 50000), MONTHLY);
    const clRankingDataManager& second = start();
    EXPECT_EQ(second.getRecordTA(4, ALL_TIME), 65000);
    // Ids follow the order of insertion, not the places: 70000 came first and took id 0, so the
    // better 65000 has id 1.
    EXPECT_EQ(second.getDataTA(4, 0, ALL_TIME).getId(), 1);
    EXPECT_EQ(second.getDataTA(4, 1, ALL_TIME).getTime(), 70000);
    // Behind the two results stands the sheet's first entry. The default files read at this start
    // do not push the sheet's entries aside.
    EXPECT_EQ(second.getDataTA(4, 2, ALL_TIME).getTime(), DefaultRankingEntry(false, 4, 1).time);
    EXPECT_EQ(second.getRecordTA(1, MONTHLY), 50000);
    EXPECT_EQ(second.getRecordTA(1, ALL_TIME), DefaultRankingEntry(false, 1, 1).time);
}

TEST_F(RankingDataTest, AFileUnderAnotherIdsNameOrWithAChangedByteIsRejectedAndItsReadCopyDeleted)
{
    stRankingFixture record;
    record.course = 3;
    record.id = 5;
    record.time = 1000;
    // These bytes are valid for course 3 and id 5. The first two cases leave them unchanged and
    // just store them under another name, since a record must match the course and id in its file
    // name.
    const std::string bytes = RankingBytesTA(record);
    struct Case {
        const char* what;
        int course;
        int id;
        std::string bytes;
    };
    for (const Case& c : {Case{"another id", 3, 6, bytes}, Case{"another course", 2, 5, bytes},
                          Case{"byte 2 changed", 3, 5, ChangeRankingByte(bytes, 2)},
                          Case{"byte 17 changed", 3, 5, ChangeRankingByte(bytes, 17)},
                          Case{"byte 20 changed", 3, 5, ChangeRankingByte(bytes, 20)},
                          Case{"one byte short", 3, 5, bytes.substr(0, 20)},
                          Case{"one byte long", 3, 5, bytes + '\0'}}) {
        const std::string name = RankingNameTA(false, c.course, c.id);
        WriteRankingFile(root(), name, c.bytes);
        const clRankingDataManager& manager = start();
        // 1000 ms would be the best time of the course, so a wrongly accepted file shows up as the
        // record.
        EXPECT_NE(manager.getRecordTA(c.course, ALL_TIME), 1000) << c.what;
        // One start deletes just the copy it has read. The second copy is as bad and goes at the
        // next start, after which a default file takes the place of both.
        EXPECT_FALSE(exists(0, name)) << c.what;
        EXPECT_TRUE(exists(1, name)) << c.what;  // judged at the next start
        EXPECT_NE(start().getRecordTA(c.course, ALL_TIME), 1000) << c.what;
        EXPECT_EQ(stored(false, c.course, c.id).time, RANKING_DEFAULT_TIME) << c.what;
    }
}

TEST_F(RankingDataTest, AFileThatDoesNotOpenIsDeletedAndRewrittenAsDefault)
{
    const std::string name = RankingNameTA(true, 0, 9);
    // Raw bytes without the save file's wrapping, so neither copy can be opened. In contrast to a
    // readable file with a bad record, a single start is enough to get the default written.
    WriteDataFile(root(), "save0/" + name, "garbage");
    WriteDataFile(root(), "save1/" + name, "garbage!");
    start();
    EXPECT_EQ(stored(true, 0, 9).time, RANKING_DEFAULT_TIME);
}

TEST_F(RankingDataTest, AGoodSecondCopyIsReadAtTheStartAfterItsBadFirstCopyWentAway)
{
    stRankingFixture record;
    record.course = 1;
    record.id = 2;
    record.time = 33333;
    const std::string name = RankingNameTA(false, 1, 2);
    // The first copy opens well but its record is damaged. The start rejects the record and does
    // not turn to the second copy at once, so 33333 appears one start later.
    WriteRankingFile(root(), name, ChangeRankingByte(RankingBytesTA(record), 12), 0);
    WriteRankingFile(root(), name, RankingBytesTA(record), 1);
    EXPECT_NE(start().getRecordTA(1, ALL_TIME), 33333);
    EXPECT_EQ(start().getRecordTA(1, ALL_TIME), 33333);
}

TEST_F(RankingDataTest, BattleRecordsAreReadIntoTheirTables)
{
    stRankingFixture record;
    record.id = 3;
    record.win = 40;
    WriteRankingRecordBT(root(), false, record);
    record.id = 4;
    record.win = 7;
    WriteRankingRecordBT(root(), true, record);
    // The bytes still name id 4 while the file name says 5, so this file must be rejected and
    // removed.
    WriteRankingFile(root(), RankingNameBT(true, 5), RankingBytesBT(record));  // under another id's name
    clRankingDataManager& manager = start();
    EXPECT_EQ(manager.getRecordBT(ALL_TIME), 40);
    EXPECT_EQ(manager.getDataBT(1, ALL_TIME).getWin(), 1);
    EXPECT_EQ(manager.getRecordBT(MONTHLY), 7);
    EXPECT_EQ(manager.getDataBT(1, MONTHLY).getWin(), 1);
    // Battles rank by wins, the most first. An equal count places behind the one already there, so
    // 7 wins would come second.
    EXPECT_EQ(manager.getRankingBT(7, MONTHLY), 1);
    // The table is already full, down to its last place, with records of one win. Another one
    // finds no place, which is reported as -1.
    EXPECT_EQ(manager.getRankingBT(1, MONTHLY), -1);
    EXPECT_FALSE(exists(0, RankingNameBT(true, 5)));
    tRankingRecordBT more;
    more.setWin(8);
    EXPECT_EQ(manager.insertBT(more, MONTHLY), 0);
    // Id 4 is in use by the record read from its file, yet the new one gets the free id 0.
    EXPECT_EQ(manager.getDataBT(0, MONTHLY).getId(), 0);
    EXPECT_TRUE(exists(0, RankingNameBT(true, 0)));
}

TEST_F(RankingDataTest, PlacesATableDoesNotHoldGiveTheDefaultRecordOfTheirKind)
{
    Remove(root() + "/" + RankingSheetPath(false));
    const clRankingDataManager& manager = start();  // no sheet: the all-time tables are empty
    // 0 to 19 are places the empty table lacks, 20 and 500 lie beyond any table. All of them must
    // give a default record that still names the course asked for.
    for (const int index : {0, 5, 19, 20, 500}) {
        const tRankingRecordTA record = manager.getDataTA(2, index, ALL_TIME);
        EXPECT_EQ(record.getTime(), RANKING_DEFAULT_TIME) << index;
        EXPECT_EQ(record.getCourse(), 2) << index;
        EXPECT_EQ(record.getId(), -1) << index;
        EXPECT_EQ(manager.getDataBT(20 + index, ALL_TIME).getWin(), 1) << index;
    }
    EXPECT_EQ(manager.getRecordTA(2, ALL_TIME), RANKING_DEFAULT_TIME);
    // In an empty table even 6000 seconds would come first.
    EXPECT_EQ(manager.getRankingTA(2, 6000.0f, ALL_TIME), 0);
    // A course out of range is tolerated: the record is a default one, and the place asked for
    // below is -1.
    EXPECT_EQ(manager.getDataTA(clEffCourseType(7), 0, ALL_TIME).getTime(), RANKING_DEFAULT_TIME);
    EXPECT_EQ(manager.getRankingTA(clEffCourseType(-1), 1.0f, ALL_TIME), -1);
    // The first start wrote default files although it had no sheet. This one reads them back, so
    // the records now have real ids.
    EXPECT_GE(start().getDataTA(2, 19, ALL_TIME).getId(), 0);  // the default files, read back
}

TEST_F(RankingDataTest, AResultForNoCourseIsNotInserted)
{
    clRankingDataManager& manager = start();
    // 20 is one past the last place and means not inserted. At 1000 ms the result would lead any
    // table, so the course alone keeps it out.
    EXPECT_EQ(manager.insertTA(Result(5, 1000), ALL_TIME), 20);
    EXPECT_EQ(manager.insertTA(Result(-1, 1000), MONTHLY), 20);
}

TEST_F(RankingDataTest, TheBaseFileHoldsTheDateAndTheVersion)
{
    start();
    EXPECT_EQ(ReadSavePayload(root(), 0, "ranking/base.dat"), "DATE = \"010100002008\"\nVERSION = 102\n");
    EXPECT_EQ(ReadSavePayload(root(), 1, "ranking/base.dat"), "DATE = \"010100002008\"\nVERSION = 102\n");
    // The digits are month, day, hour, minute and year: 03 15 12 30 2023.
    writeBase("DATE = \"031512302023\"\nVERSION = 102\n");
    const clDate& date = start().getDate();
    EXPECT_EQ(date.getYear(), 2023);
    EXPECT_EQ(date.getMonth(), 3);
    EXPECT_EQ(date.getDay(), 15);
    EXPECT_EQ(date.getHour(), 12);
    EXPECT_EQ(date.getMinute(), 30);
    // A start writes back the date it has read and does not replace it with the game's date.
    EXPECT_EQ(ReadSavePayload(root(), 0, "ranking/base.dat"), "DATE = \"031512302023\"\nVERSION = 102\n");
}

TEST_F(RankingDataTest, ABaseFileThatFailsGivesTheGameDateAndAShortDateChangesNothing)
{
    setGameDate(2031, 7, 4);
    // The second equals sign is a Lua syntax error, so nothing in the file counts and the game's
    // date is used.
    writeBase("DATE = = 1\n");
    EXPECT_EQ(start().getDate().getYear(), 2031);
    EXPECT_EQ(ranking->getDate().getMonth(), 7);
    // Ten digits instead of twelve. The file itself runs, so the date is not taken from the game
    // but stays at the manager's initial one in 2008.
    writeBase("DATE = \"0315123020\"\nVERSION = 102\n");
    EXPECT_EQ(start().getDate().getYear(), 2008);
    writeBase("os.exit(1)\n");  // no os in a save file's state: the chunk fails
    EXPECT_EQ(start().getDate().getYear(), 2031);
}

TEST_F(RankingDataTest, CheckBootWantsAReadableBaseFileOfVersion102)
{
    struct Case {
        const char* text;
        bool boot;
    };
    // The save area has no base file yet, which counts as not bootable.
    EXPECT_FALSE(clRankingDataManager::checkBoot());
    // The version is cut to a whole number, so 102.9 passes as 102. A text, a missing version and
    // a syntax error fail. In the last case the call on the absent io library ends the chunk
    // before VERSION is set.
    for (const Case& c : {Case{"DATE = \"010100002008\"\nVERSION = 102\n", true}, Case{"VERSION = 102.9\n", true},
                          Case{"VERSION = 101\n", false}, Case{"VERSION = \"x\"\n", false}, Case{"DATE = 1\n", false},
                          Case{"VERSION = 102 +\n", false}, Case{"io.write(1) VERSION = 102\n", false}}) {
        writeBase(c.text);
        EXPECT_EQ(clRankingDataManager::checkBoot(), c.boot) << c.text;
    }
}

TEST_F(RankingDataTest, AMonthCheckInTheSameMonthOfAnotherYearResetsNothing)
{
    writeBase("DATE = \"061012002023\"\nVERSION = 102\n");
    clRankingDataManager& manager = start();
    manager.insertTA(Result(0, 40000), MONTHLY);
    // A year and twenty days later, but June again: the check compares the month number alone. The
    // stored date still moves on to the game's.
    setGameDate(2024, 6, 30);
    manager.checkMonthRanking();
    EXPECT_EQ(manager.getRecordTA(0, MONTHLY), 40000);
    EXPECT_EQ(stored(true, 0, 0).time, 40000);
    EXPECT_EQ(manager.getDate().getYear(), 2024);
    // The first 20 characters are the eight up to and including the quote, then the twelve digits
    // of the date.
    EXPECT_EQ(ReadSavePayload(root(), 0, "ranking/base.dat").substr(0, 20), "DATE = \"063012002024");
    EXPECT_FALSE(ghostsAreDefaults());
}

TEST_F(RankingDataTest, AMonthCheckInAnotherMonthDeletesTheMonthlyFilesAndRefillsTheDefaultsAndTheGhosts)
{
    writeBase("DATE = \"061012002024\"\nVERSION = 102\n");
    clRankingDataManager& manager = start();
    for (int i = 0; i < 25; ++i) {
        // Runs from 100000 down to 97600 ms, each result taking first place. With five more
        // results than places, the reset is tried on a table whose records have already been
        // replaced.
        manager.insertTA(Result(0, 100000 - i * 100), MONTHLY);  // the early ones drop out again
    }
    manager.insertTA(Result(3, 40000), ALL_TIME);
    tRankingRecordBT battle;
    battle.setWin(50);
    manager.insertBT(battle, MONTHLY);
    // Moved after the start, so the manager holds June when the check finds July.
    setGameDate(2024, 7, 1);
    manager.checkMonthRanking();
    for (int course = 0; course < RANKING_COURSES; ++course) {
        EXPECT_EQ(manager.getDataTA(course, 0, MONTHLY).getTime(), DefaultRankingEntry(true, course, 1).time);
        // The check refills the tables from the sheet but writes no files; the monthly folder
        // stays empty until the next start.
        EXPECT_TRUE(clFileSaveSystem::getFileLists("ranking/ta_month/", "*.rank").empty());
    }
    EXPECT_EQ(manager.getRecordBT(MONTHLY), 1);
    EXPECT_FALSE(exists(0, RankingNameBT(true, 0)));
    // The all-time record and its file must come through a monthly reset unchanged.
    EXPECT_EQ(manager.getRecordTA(3, ALL_TIME), 40000);
    EXPECT_EQ(stored(false, 3, 0).time, 40000);
    EXPECT_EQ(manager.getDate().getMonth(), 7);
    EXPECT_TRUE(ghostsAreDefaults());
    // The next start finds none of last month's records and writes the default files.
    const clRankingDataManager& next = start();
    EXPECT_EQ(next.getRecordTA(0, MONTHLY), DefaultRankingEntry(true, 0, 1).time);
    EXPECT_EQ(stored(true, 0, 7).time, RANKING_DEFAULT_TIME);
}

TEST_F(RankingDataTest, ClearingACourseRewritesItsFilesAndRefillsItsTables)
{
    clRankingDataManager& manager = start();
    manager.insertTA(Result(2, 30000), ALL_TIME);
    manager.insertTA(Result(2, 31000), MONTHLY);
    manager.insertTA(Result(4, 32000), MONTHLY);
    manager.clearCourseTA(2);
    EXPECT_EQ(manager.getRecordTA(2, ALL_TIME), DefaultRankingEntry(false, 2, 1).time);
    EXPECT_EQ(manager.getRecordTA(2, MONTHLY), DefaultRankingEntry(true, 2, 1).time);
    EXPECT_EQ(stored(false, 2, 0).time, RANKING_DEFAULT_TIME);
    EXPECT_EQ(stored(true, 2, 0).time, RANKING_DEFAULT_TIME);
    EXPECT_EQ(manager.getRecordTA(4, MONTHLY), 32000);
    // The cleared course has its ids free again, so the same result gets first place and id 0 as
    // on a fresh start.
    EXPECT_EQ(manager.insertTA(Result(2, 30000), ALL_TIME), 0);
    EXPECT_EQ(manager.getDataTA(2, 0, ALL_TIME).getId(), 0);
}

TEST_F(RankingDataTest, ClearingTheDataWithoutAManagerRewritesTheFilesOnly)
{
    start().insertTA(Result(1, 30000), MONTHLY);
    // With the manager gone, the static call below has no tables to refill and can work on the
    // files alone.
    ranking.reset();
    clRankingDataManager::clearDataTA(1);
    EXPECT_EQ(stored(true, 1, 0).time, RANKING_DEFAULT_TIME);
    // One clear covers both folders: the result was monthly, but the all-time files are rewritten
    // too, with the rival's bike.
    EXPECT_EQ(stored(false, 1, 19).bike, clEffCourseType(1).getRivalBike()->getIndex());
    EXPECT_EQ(start().getRecordTA(1, MONTHLY), DefaultRankingEntry(true, 1, 1).time);
}

TEST_F(RankingDataTest, GetInstanceMakesTheManagerOnFirstUse)
{
    // The template's getInstance() just looks and gives null without a manager; the class's own
    // one creates it.
    EXPECT_EQ(teSingleton<clRankingDataManager>::getInstance(), nullptr);
    clRankingDataManager* made = clRankingDataManager::getInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(clRankingDataManager::getInstance(), made);
    // Making the manager has written a base file of version 102, which is what the boot check asks
    // for.
    EXPECT_TRUE(clRankingDataManager::checkBoot());
    // This manager is not held by the fixture's pointer, so the test has to end it itself.
    clRankingDataManager::destroy();
    EXPECT_EQ(teSingleton<clRankingDataManager>::getInstance(), nullptr);
}
