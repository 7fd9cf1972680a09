#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include "common/system/clAppSystem.h"
#include "race/ranking/clRankingDataManager.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RankingWriter.h"

namespace {

constexpr auto ALL_TIME = clRankingDataManager::TYPE_ALL_TIME;
// Result k (counted over all writers) is FIRST_TIME - k ms: each one is the new best.
constexpr int FIRST_TIME = 1000000;

tRankingRecordTA Result(int ms)
{
    tRankingRecordTA record = tRankingRecordTA::makeDefault();
    record.setTimeMs(ms);
    return record;
}

// A start, then results inserted one after the other until the process is killed.
[[noreturn]] void InsertForever()
{
    clAppSystem::setSyncer([](const std::string&) { return true; });
    clRankingDataManager ranking;
    for (int time = std::min(ranking.getRecordTA(0, ALL_TIME), FIRST_TIME) - 1;; --time) {
        ranking.insertTA(Result(time), ALL_TIME);
    }
}

// The results a start finds in course 0's table, which must be the best twenty of all
// those written (or of all but the one being written): FIRST_TIME - best of them in a
// row from the best on, the default files after them. The best time; -1 when a result
// is missing.
int CheckedBest()
{
    const clRankingDataManager ranking;
    const int best = ranking.getRecordTA(0, ALL_TIME);
    const int written = best == RANKING_DEFAULT_TIME ? 0 : FIRST_TIME - best;
    for (int place = 0; place < RANKING_RECORDS; ++place) {
        const int expected = place < written ? best + place : RANKING_DEFAULT_TIME;
        if (ranking.getDataTA(0, place, ALL_TIME).getTime() != expected) {
            return -1;
        }
    }
    return best;
}

}  // namespace

// The closest this machine comes to a power cut: a writer inserting results dies at
// random moments, and the next start finds every record whole, old or new.
TEST(RankingKillTest, KilledWhileInsertingLeavesEveryRecordOldOrNew)
{
    TempWorkDir dir;
    MakeSaveArea(dir.path().string());
    FakeShell recorder;
    ASSERT_EQ(CheckedBest(), RANKING_DEFAULT_TIME);  // the fresh start writes the default files
    std::mt19937 random(20240229u);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    const int Kills = 100;
    int last = RANKING_DEFAULT_TIME;
    int progressed = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            InsertForever();
        }
        // Now and then a life long enough for whole inserts even on a disk kept busy by
        // other processes: their writes go through to it.
        const int lifeUs = kill % 25 == 24 ? 1000000 : delayUs(random);
        usleep(static_cast<useconds_t>(lifeUs));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status));

        const int best = CheckedBest();
        ASSERT_NE(best, -1) << "after kill " << kill << ": a record was lost";
        ASSERT_LE(best, last) << "after kill " << kill << ": an older best came back";
        progressed += best < last ? 1 : 0;
        last = best;
    }
    EXPECT_GT(progressed, 0) << "the writer never finished an insert between kills";
    RecordProperty("results_written", std::to_string(FIRST_TIME - last));
}
