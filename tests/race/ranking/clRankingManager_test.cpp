/*
 * Exercises a ranking table of at most twenty records, kept in order of time and backed by one
 * file per record id. Each test gets its own temporary work folder and a table for course 2, fills
 * it through insert(), then checks places, ids and the files left in the save area. Place and id
 * are separate: a place shifts when a better time arrives, while the id names the file and stays
 * with its record until that record drops out. Lookups by time take seconds, whereas records hold
 * milliseconds.
 */
#include "race/ranking/clRankingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/clEffCourseType.h"
#include "race/ranking/clDefaultLoader.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RankingWriter.h"

namespace {

// Course 2's all-time table in a save area of its own, without a defaults sheet.
class RankingTableTest : public testing::Test {
protected:
    void SetUp() override { MakeSaveArea(root()); }

    std::string root() const { return work.path().string(); }

    // Builds on the default record, so the id is still -1 and insert() has to hand one out when
    // the result is saved.
    static tRankingRecordTA Result(int ms)
    {
        tRankingRecordTA record = tRankingRecordTA::makeDefault();
        record.setCourse(2);
        record.setTimeMs(ms);
        return record;
    }
    // Fills the table with twenty saved results, 10.000 s, 10.001 s, ... (ids 0..19).
    void fill()
    {
        // Times rise with i, so each result lands behind the earlier ones and its place equals i.
        for (int i = 0; i < RANKING_RECORDS; ++i) {
            ASSERT_EQ(table.insert(Result(10000 + i), true), i);
        }
    }
    std::vector<int> times() const
    {
        std::vector<int> list;
        for (const tRankingRecordTA& record : table.get(RANKING_RECORDS, 0)) {
            list.push_back(record.getTime());
        }
        return list;
    }

    // Declared before the table, so the work folder exists when the table is built and outlives
    // it.
    TempWorkDir work;
    tRankingTableTA table{"ranking/ta/", clDefaultLoaderTA("data/excel/ranking/rank_ta.csv", 2)};
};

}  // namespace

TEST_F(RankingTableTest, AnEmptyTablePlacesEveryResultFirst)
{
    EXPECT_EQ(table.getRanking(0.0f), 0);
    EXPECT_EQ(table.getRanking(9999.0f), 0);
    EXPECT_FALSE(table.load());
    EXPECT_EQ(table.size(), 0);
}

TEST_F(RankingTableTest, ATimeEqualToTheTwentiethDoesNotPlace)
{
    fill();
    // The two calls report a miss differently: getRanking() gives -1, insert() gives 20, one past
    // the last place. 10.0185 s falls between 10.018 at place 18 and 10.019 at place 19, so it
    // would take 19.
    EXPECT_EQ(table.getRanking(10.019f), -1);
    EXPECT_EQ(table.insert(Result(10019), true), 20);
    EXPECT_EQ(table.size(), 20);
    EXPECT_EQ(table.getData(19).getId(), 19);
    EXPECT_EQ(table.getRanking(10.0185f), 19);
}

// Places 6 to 18 move down by one, which puts 10018 last and pushes 10019 out. The newcomer
// inherits the freed id 19, and its file already holds 10005 with no separate save call.
TEST_F(RankingTableTest, ABetterTimeTakesTheTwentiethsIdAndOverwritesItsFile)
{
    fill();
    const int place = table.insert(Result(10005), true);
    EXPECT_EQ(place, 6);  // behind the equal 10.005
    EXPECT_EQ(table.size(), 20);
    EXPECT_EQ(table.getData(6).getId(), 19);
    EXPECT_EQ(table.getData(19).getTime(), 10018);
    stRankingFixture stored;
    ASSERT_TRUE(ReadRankingRecordTA(root(), RankingNameTA(false, 2, 19), stored));
    EXPECT_EQ(stored.time, 10005);
    EXPECT_EQ(stored.id, 19);
}

TEST_F(RankingTableTest, OfTwoEqualTimesTheFirstInsertedStaysAhead)
{
    // The times are equal, so the bike numbers are what tells the two records apart.
    tRankingRecordTA first = Result(30000);
    first.setBike(3);
    tRankingRecordTA second = Result(30000);
    second.setBike(4);
    EXPECT_EQ(table.insert(first, true), 0);
    EXPECT_EQ(table.insert(second, true), 1);
    EXPECT_EQ(table.getRanking(30.0f), 2);
    EXPECT_EQ(table.getData(0).getBike(), 3);
    EXPECT_EQ(table.getData(1).getBike(), 4);
    EXPECT_EQ(table.insert(Result(29999), true), 0);
}

TEST_F(RankingTableTest, SavedResultsGetTheLowestFreeIdsAndUnsavedOnesNone)
{
    // The unsaved result starts at place 0 and is pushed to place 2 by the two faster saved ones.
    // It uses up no id, so those get 0 and 1, and nothing is stored under id 2.
    EXPECT_EQ(table.insert(Result(50000), false), 0);
    EXPECT_EQ(table.insert(Result(40000), true), 0);
    EXPECT_EQ(table.insert(Result(45000), true), 1);
    EXPECT_EQ(table.getData(0).getId(), 0);
    EXPECT_EQ(table.getData(1).getId(), 1);
    EXPECT_EQ(table.getData(2).getId(), -1);
    EXPECT_EQ(ReadDataFile(root(), "save0/" + RankingNameTA(false, 2, 2)), "");
}

TEST_F(RankingTableTest, PlacesTheTableDoesNotHoldGiveTheCoursesDefaultRecord)
{
    table.insert(Result(50000), false);
    // A negative index gives the first record rather than the default one.
    EXPECT_EQ(table.getData(-3).getTime(), 50000);
    // 1 is just past the only record, 19 is the last possible place, 20 and 1000 lie beyond the
    // table. The default here carries the course's rival bike, unlike makeDefault(), which sets
    // bike 0.
    for (const int index : {1, 19, 20, 1000}) {
        const tRankingRecordTA record = table.getData(index);
        EXPECT_EQ(record.getTime(), RANKING_DEFAULT_TIME) << index;
        EXPECT_EQ(record.getCourse(), 2);
        EXPECT_EQ(record.getBike(), clEffCourseType(2).getRivalBike()->getIndex());
    }
}

TEST_F(RankingTableTest, MissingFilesGetTheDefaultRecordAndOthersStay)
{
    stRankingFixture kept;
    kept.course = 2;
    kept.id = 4;
    kept.time = 12345;
    WriteRankingRecordTA(root(), false, kept);
    // Only id 4 has a file beforehand. The other nineteen ids get a file holding their own id, the
    // default time and the rival bike, while id 4 keeps 12345.
    table.checkLoadData();
    for (int id = 0; id < RANKING_RECORDS; ++id) {
        stRankingFixture stored;
        ASSERT_TRUE(ReadRankingRecordTA(root(), RankingNameTA(false, 2, id), stored)) << id;
        EXPECT_EQ(stored.time, id == 4 ? 12345 : RANKING_DEFAULT_TIME) << id;
        EXPECT_EQ(stored.id, id);
        EXPECT_EQ(stored.course, 2);
        EXPECT_EQ(stored.bike, id == 4 ? 0 : clEffCourseType(2).getRivalBike()->getIndex());
    }
}

TEST_F(RankingTableTest, RemovingFilesTakesThoseOfTheRecordsAndOfEveryId)
{
    table.saveAll();
    tRankingRecordTA odd = Result(1000);
    // 33 lies outside the regular ids 0 to 19, so its file can be found only through the record in
    // the table. Clearing just the regular ids would leave it behind.
    odd.setId(33);
    table.insert(odd, false);
    table.save(odd);
    table.removeFiles();
    for (const int id : {0, 7, 19, 33}) {
        for (const char* copy : {"save0/", "save1/"}) {
            EXPECT_EQ(ReadDataFile(root(), copy + RankingNameTA(false, 2, id)), "") << id;
        }
    }
    // Only files are removed; the record inserted above stays in memory.
    EXPECT_EQ(table.size(), 1);
}
