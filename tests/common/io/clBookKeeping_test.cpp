#include "common/io/clBookKeeping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

time_t g_now = 1000000;
time_t FakeNow() { return g_now; }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class BookKeepingTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_now = 1000000;
        clBookKeeping::setClock(&FakeNow);
        MakeSaveArea(root());
        WriteBookKeepingFactory(root());
    }
    void TearDown() override { clBookKeeping::setClock(nullptr); }

    std::string root() const { return work.path().string(); }
    void storeCounts(const std::map<std::string, int>& values, int checkSum)
    {
        WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, BookKeepingText(values, checkSum));
        WriteSaveCopy(root(), 1, clBookKeeping::FILE_NAME, BookKeepingText(values, checkSum));
    }
    std::string stored() const { return ReadSavePayload(root(), 0, clBookKeeping::FILE_NAME); }

    TempWorkDir work;
};

TEST_F(BookKeepingTest, TheFileHolds82LinesInKeyOrderEndingWithTheCheckSum)
{
    storeCounts({{"PLAY_COUNT", 3}, {"COINT_COUNT", 9}, {"COURSE_SELECT_COUNT_2_4", 5}}, 1);
    {
        clBookKeeping book;
        EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 3);
        book.incBikeSelectCnt(1, 3);
        g_now += 30;
    }
    const std::vector<std::string> lines = Lines(stored());
    ASSERT_EQ(lines.size(), 82u);
    const std::vector<std::string>& keys = BookKeepingKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, keys[i].size() + 3), keys[i] + " = ") << i;
    }
    EXPECT_EQ(lines[0], "POWER_ON_TIME = 30");
    EXPECT_EQ(lines[3], "COINT_COUNT = 9");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "BIKE_SELECT_COUNT_1_3 = 1"), lines.end());
    // 30 + 3 + 9 + 5 + 1 = 48: low four bits 0.
    EXPECT_EQ(lines[81], "CHK_SUM = 0");
    EXPECT_EQ(ReadSavePayload(root(), 1, clBookKeeping::FILE_NAME), stored());
}

TEST_F(BookKeepingTest, TheCheckSumKeepsTheLowFourBitsOfTheSum)
{
    std::array<int, clBookKeeping::COUNTER_NUM> values{};
    values[2] = 17;
    EXPECT_EQ(clBookKeeping::checkSum(values), 1);
    values[2] = -1;
    EXPECT_EQ(clBookKeeping::checkSum(values), 15);
    values[2] = 0x7FFFFFFF;
    values[3] = 0x7FFFFFFF;
    EXPECT_EQ(clBookKeeping::checkSum(values), 14);
}

TEST_F(BookKeepingTest, AWrongCheckSumReloadsTheFactoryCopy)
{
    storeCounts({}, 0);
    {
        clBookKeeping book;
        EXPECT_TRUE(book.loadData(clBookKeeping::FILE_NAME, false));
    }
    storeCounts({{"COINT_COUNT", 40}}, 1);  // 40 & 0xF is 8
    clBookKeeping book;
    EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 0);
    EXPECT_EQ(stored(), BookKeepingText({}, 0));  // the factory copy replaced it
}

TEST_F(BookKeepingTest, ATextThatDoesNotRunReloadsTheFactoryCopyAndCannotReachTheSystem)
{
    WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, "os.remove('data/save/testmode/book_keeping.lua')\n");
    WriteSaveCopy(root(), 1, clBookKeeping::FILE_NAME, "COINT_COUNT = \n");
    testing::internal::CaptureStdout();
    clBookKeeping book;
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::exists("data/save/testmode/book_keeping.lua"));
    EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 0);
    EXPECT_EQ(stored(), BookKeepingText({}, 0));
}

TEST_F(BookKeepingTest, ACopyThatNeverEndsGivesWayToTheMirrorThenToTheFactoryCopy)
{
    storeCounts({{"COINT_COUNT", 41}}, 9);
    WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, "while true do end\n");
    testing::internal::CaptureStdout();
    {
        clBookKeeping book;
        EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 41);
    }
    WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, "while true do end\n");
    WriteSaveCopy(root(), 1, clBookKeeping::FILE_NAME, "a = string.rep('x', 2^30) b = a .. a\n");
    clBookKeeping book;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 0);
    EXPECT_EQ(stored(), BookKeepingText({}, 0));
}

TEST_F(BookKeepingTest, WithNeitherFileNorFactoryCopyEveryCounterIsZero)
{
    std::filesystem::remove("data/save/testmode/book_keeping.lua");
    clBookKeeping book;
    EXPECT_TRUE(book.loadData(clBookKeeping::FILE_NAME, false));
    EXPECT_EQ(book.getSingleRankCnt(0), 0);
}

TEST_F(BookKeepingTest, ContinueChainsCountWhenTheCreditEnds)
{
    clBookKeeping book;
    for (int i = 0; i < 12; ++i) {
        book.incContinueCnt(0, true);
    }
    book.incContinueCnt(0, false);
    book.playBegin();
    book.playEnd();  // a new credit starts its chain at 0
    book.incContinueCnt(2, false);
    EXPECT_EQ(book.getCounter(clBookKeeping::VS_CONTINUE_COUNT, 9), 1);
    EXPECT_EQ(book.getCounter(clBookKeeping::VS_CONTINUE_COUNT, 0), 1);
    EXPECT_EQ(book.getContinueSelectCnt(0, 10), 1);
    EXPECT_EQ(book.getContinueSelectCnt(0, 1), 1);
    EXPECT_EQ(book.getCounter(clBookKeeping::GAME_OVER_COUNT), 2);
    EXPECT_EQ(book.getContinueCnt(0), 13);
    EXPECT_EQ(book.getContinueCnt(3), 14);
    EXPECT_EQ(book.getContinueSelectCnt(0, 0), 12);
    EXPECT_EQ(book.getContinueSelectCnt(3, 0), 12);
}

TEST_F(BookKeepingTest, TheSumOfContinuesTakenStopsAt999999)
{
    storeCounts({{"CONTINUE_SELECT_COUNT_0", 999999}, {"CONTINUE_SELECT_COUNT_1", 5}}, (999999 + 5) & 0xF);
    clBookKeeping book;
    EXPECT_EQ(book.getContinueSelectCnt(3, 0), 999999);
}

TEST_F(BookKeepingTest, PlayTimeCountsOnceForEachCredit)
{
    clBookKeeping book;
    book.playEnd();
    EXPECT_EQ(book.getPlaySecond(), 0);
    book.playBegin();
    g_now += 75;
    book.playEnd();
    g_now += 20;
    book.playEnd();
    EXPECT_EQ(book.getPlaySecond(), 75);
}

TEST_F(BookKeepingTest, PowerOnTimeRunsOnFromEachLoad)
{
    storeCounts({{"POWER_ON_TIME", 500}}, 500 & 0xF);
    {
        clBookKeeping book;
        g_now += 100;
        EXPECT_EQ(book.getPowerOnSecond(), 600);
        book.dump();
        EXPECT_EQ(Lines(stored())[0], "POWER_ON_TIME = 600");
        g_now += 7;
        EXPECT_TRUE(book.loadData(clBookKeeping::FILE_NAME, false));
        EXPECT_EQ(book.getPowerOnSecond(), 600);
        g_now += 1;
    }
    EXPECT_EQ(Lines(stored())[0], "POWER_ON_TIME = 601");
}

TEST_F(BookKeepingTest, EventsCountInTheirCountersAndQueriesSumThem)
{
    clBookKeeping book;
    book.incPlayCnt();
    book.incPlayModeCnt(1, 3);
    book.incPlayModeCnt(1, 1);
    book.incPlayModeCnt(0, 4);
    book.incPlayModeCnt(5, 2);
    book.incVSCnt(true);
    book.incVSCnt(false);
    book.incTransMissionCnt(2, true);
    book.incTransMissionCnt(0, false);
    book.incBikeTotalSelectCnt(4);
    book.incBikeSelectCnt(2, 1);
    book.incBikeSelectCnt(2, 4);
    book.incCourseSelectCnt(0, 3);
    book.incCourseSelectCnt(1, 3);
    book.incCourseSelectCnt(1, 5);
    book.incSingleRankCnt(0, false);
    book.incSingleRankCnt(7, false);
    book.incSingleRankCnt(3, true);
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 1);
    EXPECT_EQ(book.getPlayModeCnt(1), 2);
    EXPECT_EQ(book.getPlayModeCnt(0), 1);
    EXPECT_EQ(book.getPlayBattleCnt(3), 1);
    EXPECT_EQ(book.getPlayBattleCnt(2), 0);
    EXPECT_EQ(book.getPlayBattleCnt(5), -1);
    EXPECT_EQ(book.getCounter(clBookKeeping::VS_OK_COUNT), 1);
    EXPECT_EQ(book.getCounter(clBookKeeping::VS_NG_COUNT), 1);
    EXPECT_EQ(book.getATCnt(2), 1);
    EXPECT_EQ(book.getMTCnt(3), 1);
    EXPECT_EQ(book.getBikeTotalSelectCnt(4), 1);
    EXPECT_EQ(book.getBikeTotalSelectCnt(5), 1);
    EXPECT_EQ(book.getBikeSelectCnt(2, 5), 2);
    EXPECT_EQ(book.getBikeSelectCnt(3, 4), 1);
    EXPECT_EQ(book.getBikeSelectCnt(4, 0), -1);
    EXPECT_EQ(book.getCourseSelectCnt(3, 3), 2);
    EXPECT_EQ(book.getCourseSelectCnt(1, 5), 1);
    EXPECT_EQ(book.getSingleRankCnt(1), 1);
    EXPECT_EQ(book.getSingleRankCnt(9), 1);
    EXPECT_EQ(book.getSingleRankCnt(0), 3);
    EXPECT_EQ(book.getSingleRankCnt(10), -1);
}

TEST_F(BookKeepingTest, InitializingRestoresTheFactoryCopyAndRemovesTheCoinBackups)
{
    storeCounts({{"PLAY_COUNT", 2}}, 2);
    WriteSaveCopy(root(), 0, "testmode/tmp/coin_tmp_0.lua", "COINT_COUNT = 1\n");
    WriteSaveCopy(root(), 1, "testmode/tmp/coin_tmp_1.lua", "COINT_COUNT = 1\n");
    clBookKeeping book;
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 2);
    book.initialize();
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 0);
    EXPECT_FALSE(std::filesystem::exists("save0/testmode/tmp/coin_tmp_0.lua"));
    EXPECT_FALSE(std::filesystem::exists("save1/testmode/tmp/coin_tmp_1.lua"));
}

}  // namespace
