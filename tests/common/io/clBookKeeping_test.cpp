/*
 * Raises events on a clBookKeeping and checks the counters both through its queries and in the
 * text it leaves in the two save copies. Each test runs in its own work folder that starts with a
 * factory copy, and reads a clock that moves only when the test moves it, so stored times come out
 * exact. Race-dependent events look at whichever FakeRaceService is alive, so that object has to
 * exist while they are raised. Destroying a clBookKeeping writes its counters, which is why
 * several tests close it in an inner scope before they read or replace the files.
 */
#include "common/io/clBookKeeping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/FakeRaceService.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// Seconds of the fake clock. Tests advance it directly, and as it outlives each test, SetUp has to
// put it back.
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
        // The clock goes in before a test constructs its clBookKeeping, because loading takes the
        // current time as the start of the power-on time.
        clBookKeeping::setClock(&FakeNow);
        MakeSaveArea(root());
        WriteBookKeepingFactory(root());
    }
    void TearDown() override { clBookKeeping::setClock(nullptr); }

    std::string root() const { return work.path().string(); }
    // Puts the same text in both copies, so that neither can stand in for the other with different
    // counts. The check sum comes from the caller and is not computed here, which lets a test
    // store a wrong one on purpose.
    void storeCounts(const std::map<std::string, int>& values, int checkSum)
    {
        WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, BookKeepingText(values, checkSum));
        WriteSaveCopy(root(), 1, clBookKeeping::FILE_NAME, BookKeepingText(values, checkSum));
    }
    // Reads copy 0 only; tests that care about the mirror compare copy 1 with it.
    std::string stored() const { return ReadSavePayload(root(), 0, clBookKeeping::FILE_NAME); }

    TempWorkDir work;
};

TEST_F(BookKeepingTest, TheFileHolds82LinesInKeyOrderEndingWithTheCheckSum)
{
    // 3 + 9 + 5 = 17, whose low four bits are 1, so this text passes the check and its counts are
    // kept.
    storeCounts({{"PLAY_COUNT", 3}, {"COINT_COUNT", 9}, {"COURSE_SELECT_COUNT_2_4", 5}}, 1);
    {
        FakeRaceService race;
        // Mode 1 and bike 3 select the counter stored as BIKE_SELECT_COUNT_1_3, looked up below.
        race.gameMode = 1;
        race.bikeType = 3;
        clBookKeeping book;
        EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 3);
        book.incBikeSelectCnt();
        // No call follows this step, so the 30 seconds in the file can only come from the write at
        // destruction.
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
    // 17 is 16 + 1, so only the 1 remains.
    values[2] = 17;
    EXPECT_EQ(clBookKeeping::checkSum(values), 1);
    // A negative sum keeps its two's complement bits: -1 has all four low bits set, giving 15 and
    // not -1.
    values[2] = -1;
    EXPECT_EQ(clBookKeeping::checkSum(values), 15);
    // Twice 0x7FFFFFFF is 0xFFFFFFFE, more than a signed 32-bit int holds; the low four bits must
    // still come out as 14.
    values[2] = 0x7FFFFFFF;
    values[3] = 0x7FFFFFFF;
    EXPECT_EQ(clBookKeeping::checkSum(values), 14);
}

TEST_F(BookKeepingTest, AWrongCheckSumReloadsTheFactoryCopy)
{
    // An all-zero set with sum 0 is valid and loads, which shows that the reload further down is
    // due to the wrong sum alone.
    storeCounts({}, 0);
    {
        clBookKeeping book;
        EXPECT_TRUE(book.loadData(clBookKeeping::FILE_NAME, false));
    }
    // Stored only after the first object is gone, as its closing write would otherwise replace
    // these copies.
    storeCounts({{"COINT_COUNT", 40}}, 1);  // 40 & 0xF is 8
    clBookKeeping book;
    EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 0);
    EXPECT_EQ(stored(), BookKeepingText({}, 0));  // the factory copy replaced it
}

TEST_F(BookKeepingTest, ATextThatDoesNotRunReloadsTheFactoryCopyAndCannotReachTheSystem)
{
    // If the script could reach os.remove, the factory copy would vanish and the exists check
    // below would fail. The mirror holds a syntax error, so neither copy can be used and the
    // factory copy has to serve.
    WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, "os.remove('data/save/testmode/book_keeping.lua')\n");
    WriteSaveCopy(root(), 1, clBookKeeping::FILE_NAME, "COINT_COUNT = \n");
    // A failed load prints to standard output; capturing keeps that out of the test report.
    testing::internal::CaptureStdout();
    clBookKeeping book;
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::exists("data/save/testmode/book_keeping.lua"));
    EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 0);
    EXPECT_EQ(stored(), BookKeepingText({}, 0));
}

TEST_F(BookKeepingTest, ACopyThatNeverEndsGivesWayToTheMirrorThenToTheFactoryCopy)
{
    // 41 is 2 * 16 + 9, so 9 is the right sum and the mirror stays usable once copy 0 is replaced.
    storeCounts({{"COINT_COUNT", 41}}, 9);
    // The load has to cut this loop off by itself; otherwise the constructor below would never
    // return.
    WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, "while true do end\n");
    testing::internal::CaptureStdout();
    {
        clBookKeeping book;
        EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 41);
    }
    // Both copies are written again because closing the first object has just stored good text in
    // them.
    WriteSaveCopy(root(), 0, clBookKeeping::FILE_NAME, "while true do end\n");
    // Asks for a string of 1 GiB and then joins it with itself to 2 GiB. Whatever becomes of that,
    // the text sets no counter, which leaves only the factory copy.
    WriteSaveCopy(root(), 1, clBookKeeping::FILE_NAME, "a = string.rep('x', 2^30) b = a .. a\n");
    clBookKeeping book;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(book.getCounter(clBookKeeping::COINT_COUNT), 0);
    EXPECT_EQ(stored(), BookKeepingText({}, 0));
}

TEST_F(BookKeepingTest, WithNeitherFileNorFactoryCopyEveryCounterIsZero)
{
    // SetUp stores only the factory copy, so after this there is nothing at all to load. That
    // still counts as a successful load, with all counters at zero.
    std::filesystem::remove("data/save/testmode/book_keeping.lua");
    clBookKeeping book;
    EXPECT_TRUE(book.loadData(clBookKeeping::FILE_NAME, false));
    EXPECT_EQ(book.getSingleRankCnt(0), 0);
}

TEST_F(BookKeepingTest, InitialisingSaysWhetherTheFactoryCopyWasPutInPlaceAndRead)
{
    clBookKeeping book;
    // One play is counted first, so that the zero after initialize() shows a real reset.
    book.incPlayCnt();
    EXPECT_TRUE(book.initialize());
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 0);
    EXPECT_TRUE(book.dump());
    // With the factory copy gone there is nothing to put in place, and initialize() reports it.
    std::filesystem::remove("data/save/testmode/book_keeping.lua");
    EXPECT_FALSE(book.initialize());
}

TEST_F(BookKeepingTest, ContinueChainsCountWhenTheCreditEnds)
{
    FakeRaceService race;
    clBookKeeping book;
    // Twelve continues in a row form one chain, and the refusal after the loop ends it. Chains
    // longer than 9 share slot 9, so this one is found there.
    for (int i = 0; i < 12; ++i) {
        book.incContinueCnt(true);
    }
    book.incContinueCnt(false);
    book.playBegin();
    book.playEnd();  // a new credit starts its chain at 0
    // The second refusal happens in mode 2 with a chain of 0. It therefore lands in slot 0, and
    // raises the total over all modes to 14 while mode 0 stays at 13 (12 taken and 1 refused).
    race.gameMode = 2;
    book.incContinueCnt(false);
    EXPECT_EQ(book.getCounter(clBookKeeping::VS_CONTINUE_COUNT, 9), 1);
    EXPECT_EQ(book.getCounter(clBookKeeping::VS_CONTINUE_COUNT, 0), 1);
    // A second argument of 1 to 10 asks for chain slots 0 to 9, so 10 reads slot 9 and 1 reads
    // slot 0. An argument of 0 asks for the continues taken instead.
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
    // The two modes add up to 1000004, which the query cuts to 999999. The check sum is taken from
    // the uncut sum: 1000004 & 0xF is 4.
    storeCounts({{"CONTINUE_SELECT_COUNT_0", 999999}, {"CONTINUE_SELECT_COUNT_1", 5}}, (999999 + 5) & 0xF);
    clBookKeeping book;
    EXPECT_EQ(book.getContinueSelectCnt(3, 0), 999999);
}

TEST_F(BookKeepingTest, PlayTimeCountsOnceForEachCredit)
{
    clBookKeeping book;
    // Ending a play that never began adds no time.
    book.playEnd();
    EXPECT_EQ(book.getPlaySecond(), 0);
    book.playBegin();
    g_now += 75;
    book.playEnd();
    // The credit has already ended, so these 20 seconds are not added: the result is 75, not 95.
    g_now += 20;
    book.playEnd();
    EXPECT_EQ(book.getPlaySecond(), 75);
}

TEST_F(BookKeepingTest, PowerOnTimeRunsOnFromEachLoad)
{
    // 500 is 31 * 16 + 4, so the check sum is 4.
    storeCounts({{"POWER_ON_TIME", 500}}, 500 & 0xF);
    {
        clBookKeeping book;
        g_now += 100;
        EXPECT_EQ(book.getPowerOnSecond(), 600);
        book.dump();
        EXPECT_EQ(Lines(stored())[0], "POWER_ON_TIME = 600");
        // These 7 seconds pass after the dump and are lost on purpose: the reload takes the stored
        // 600 and starts timing afresh, so it reads 600 and not 607.
        g_now += 7;
        EXPECT_TRUE(book.loadData(clBookKeeping::FILE_NAME, false));
        EXPECT_EQ(book.getPowerOnSecond(), 600);
        // One second after the reload, the closing write stores 600 + 1.
        g_now += 1;
    }
    EXPECT_EQ(Lines(stored())[0], "POWER_ON_TIME = 601");
}

TEST_F(BookKeepingTest, EventsCountInTheirCountersAndQueriesSumThem)
{
    FakeRaceService race;
    clBookKeeping book;
    book.incPlayCnt();
    book.incVSCnt(true);
    book.incVSCnt(false);
    race.gameMode = 1;
    // In mode 1 the number passed is also counted by itself: 3 comes back through
    // getPlayBattleCnt(3), while 2 was never passed and stays 0.
    book.incPlayModeCnt(3);
    book.incPlayModeCnt(1);
    race.course = 3;
    book.incCourseSelectCnt();
    race.gameMode = 0;
    book.incPlayModeCnt(4);
    // False counts as MT and true as AT, each under the current mode.
    book.incTransMissionCnt(false);
    book.incCourseSelectCnt();
    race.gameMode = 2;
    book.incTransMissionCnt(true);
    race.bikeType = 1;
    book.incBikeSelectCnt();
    race.bikeType = 4;
    book.incBikeSelectCnt();
    book.incBikeTotalSelectCnt();
    // Rank queries start at 1, so rank 0 is read with getSingleRankCnt(1). A race that ran out of
    // time is read with 9 whatever its rank, and 0 gives the sum of them all, here 3.
    race.rank = 0;
    book.incSingleRankCnt();
    race.rank = 7;
    book.incSingleRankCnt();
    race.rank = 3;
    race.timeUp = true;
    book.incSingleRankCnt();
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
    // One past the last index asks for a sum: mode 3 means all modes, and bike or course 5 means
    // all bikes or courses. Anything beyond that returns -1.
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

TEST_F(BookKeepingTest, ARaceCountsUnderTheKeysOfItsModeCourseBikeAndRank)
{
    FakeRaceService race;
    race.gameMode = 0;
    race.course = 2;
    race.bikeType = 4;
    race.rank = 3;
    clBookKeeping book;
    book.incCourseSelectCnt();
    book.incBikeSelectCnt();
    book.incSingleRankCnt();
    // The rank is still 3, but time up takes precedence and the race goes to key 8.
    race.timeUp = true;
    book.incSingleRankCnt();
    book.dump();
    const std::vector<std::string> lines = Lines(stored());
    for (const char* line : {"COURSE_SELECT_COUNT_0_2 = 1", "BIKE_SELECT_COUNT_0_4 = 1", "SINGLE_RANK_COUNT_3 = 1",
                             "SINGLE_RANK_COUNT_8 = 1"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

// The events that count by the race state.
const std::vector<std::pair<const char*, void (*)(clBookKeeping&)>>& RaceEvents()
{
    // The names are what the Case rows of the range test select by, so both places must spell them
    // alike for an event to run. The lambdas capture nothing, which is what lets them convert to
    // plain function pointers.
    static const std::vector<std::pair<const char*, void (*)(clBookKeeping&)>> events = {
        {"play mode", [](clBookKeeping& b) { b.incPlayModeCnt(2); }},
        {"transmission", [](clBookKeeping& b) { b.incTransMissionCnt(true); }},
        {"continue", [](clBookKeeping& b) { b.incContinueCnt(false); }},
        {"bike total", [](clBookKeeping& b) { b.incBikeTotalSelectCnt(); }},
        {"bike", [](clBookKeeping& b) { b.incBikeSelectCnt(); }},
        {"course", [](clBookKeeping& b) { b.incCourseSelectCnt(); }},
        {"rank", [](clBookKeeping& b) { b.incSingleRankCnt(); }},
    };
    return events;
}

// The sum of every stored counter but the two times.
int Counted(const clBookKeeping& book)
{
    int sum = 0;
    // With POWER_ON_TIME as the base, the second argument is the counter's absolute index.
    // Starting at PLAY_COUNT leaves out the times, which change without any event.
    for (int i = clBookKeeping::PLAY_COUNT; i < clBookKeeping::COUNTER_NUM; ++i) {
        sum += book.getCounter(clBookKeeping::POWER_ON_TIME, i);
    }
    return sum;
}

TEST_F(BookKeepingTest, AModeCourseBikeOrRankOutOfRangeCountsNothing)
{
    struct Case {
        int mode, course, bike, rank;
        const char* event;
    };
    // One object serves all the cases, so the total has to stay at 0 from the first row to the
    // last.
    clBookKeeping book;
    // The rows use the first value past each range (mode 3, course 5, bike 5, rank 8) or -1, with
    // the other fields valid, so only the field under test can be the cause.
    for (const Case& c : {Case{3, 0, 0, 0, "play mode"}, Case{-1, 0, 0, 0, "transmission"},
                          Case{3, 0, 0, 0, "continue"}, Case{0, 0, 5, 0, "bike total"}, Case{0, 0, -1, 0, "bike"},
                          Case{3, 0, 0, 0, "bike"}, Case{0, 5, 0, 0, "course"}, Case{0, -1, 0, 0, "course"},
                          Case{0, 0, 0, 8, "rank"}, Case{0, 0, 0, -1, "rank"}}) {
        FakeRaceService race;
        race.gameMode = c.mode;
        race.course = c.course;
        race.bikeType = c.bike;
        race.rank = c.rank;
        for (const auto& [name, event] : RaceEvents()) {
            if (std::string(name) == c.event) {
                event(book);
            }
        }
        EXPECT_EQ(Counted(book), 0) << c.event << " in mode " << c.mode << ", course " << c.course << ", bike "
                                    << c.bike << ", rank " << c.rank;
    }
}

// Without a race state an event cannot tell which play it counts, so it counts none; a
// fresh race state (single race, course 0, bike 0, first place) counts each.
TEST_F(BookKeepingTest, WithoutARaceStateNoEventCounts)
{
    // No FakeRaceService exists during the first loop; the one created after it lets the same
    // events count on the same object.
    clBookKeeping book;
    for (const auto& [name, event] : RaceEvents()) {
        event(book);
        EXPECT_EQ(Counted(book), 0) << name;
    }
    FakeRaceService race;
    for (const auto& [name, event] : RaceEvents()) {
        const int before = Counted(book);
        event(book);
        // Only an increase is asked for, since one event can raise several counters: a refused
        // continue adds to both the game-over count and its chain slot.
        EXPECT_GT(Counted(book), before) << name;
    }
}

TEST_F(BookKeepingTest, InitializingRestoresTheFactoryCopyAndRemovesTheCoinBackups)
{
    storeCounts({{"PLAY_COUNT", 2}}, 2);
    // One backup lies in each save copy, so a reset that cleaned only one of them would be
    // noticed.
    WriteSaveCopy(root(), 0, "testmode/tmp/coin_tmp_0.lua", "COINT_COUNT = 1\n");
    WriteSaveCopy(root(), 1, "testmode/tmp/coin_tmp_1.lua", "COINT_COUNT = 1\n");
    clBookKeeping book;
    // Shows that the stored 2 was really loaded, so the 0 afterwards comes from initialize().
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 2);
    book.initialize();
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 0);
    EXPECT_FALSE(std::filesystem::exists("save0/testmode/tmp/coin_tmp_0.lua"));
    EXPECT_FALSE(std::filesystem::exists("save1/testmode/tmp/coin_tmp_1.lua"));
}

}  // namespace
