/*
 * Checks the worker that puts flagged courses back to their defaults on a thread of its own. A
 * test sets the flags, starts the worker, polls it until it is done and then looks at the record
 * files, the ghosts and, where one exists, the manager's tables. The cases cover a run beside a
 * live manager, a run on the files alone, a second start during the first, and the end of a worker
 * that is still running.
 */
#include "race/ranking/clClearRankingData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "race/ranking/clRankingDataManager.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/RankingWriter.h"

namespace {

constexpr auto ALL_TIME = clRankingDataManager::TYPE_ALL_TIME;
constexpr auto MONTHLY = clRankingDataManager::TYPE_MONTHLY;

class ClearRankingDataTest : public testing::Test {
protected:
    // The saved ghosts differ from the default ones, so a ghost that equals its default afterwards
    // must have been reset by the worker.
    void SetUp() override
    {
        MakeSaveArea(root());
        WriteRankingSheets(root());
        WriteDefaultGhosts(root());
        for (const char* name : BestGhostNames) {
            WriteSavedGhost(root(), name, SampleGhost(3, 99));
        }
    }
    bool ghostIsDefault(int course) const
    {
        const std::string name = BestGhostNames[course];
        return ReadSavePayload(root(), 0, "ghost/" + name) == ReadDataFile(root(), "data/def_ghost/def_" + name);
    }

    std::string root() const { return work.path().string(); }
    static tRankingRecordTA Result(int course, int ms)
    {
        tRankingRecordTA record = tRankingRecordTA::makeDefault();
        record.setCourse(course);
        record.setTimeMs(ms);
        return record;
    }
    // Polls the worker as a screen would, once a frame.
    static void waitDone(clClearRankingData& worker)
    {
        // There is no time limit: a worker that does not finish hangs the test here.
        while (!worker.isDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Gives -1 when the record file is missing or cannot be read, which tells an unwritten file
    // apart from a default one.
    int storedTime(bool monthly, int course, int id) const
    {
        stRankingFixture record;
        return ReadRankingRecordTA(root(), RankingNameTA(monthly, course, id), record) ? record.time : -1;
    }

    TempWorkDir work;
    FakeShell shell;
};

}  // namespace

TEST_F(ClearRankingDataTest, TheFlaggedCoursesGoBackToTheirDefaultsInTheManagersTablesAndFilesAndTheirGhosts)
{
    clRankingDataManager manager;
    // Course 2 gets results like 1 and 3 but is not flagged, so it shows that the reset keeps to
    // its courses.
    for (const int course : {1, 2, 3}) {
        manager.insertTA(Result(course, 20000), ALL_TIME);
        manager.insertTA(Result(course, 21000), MONTHLY);
    }
    clClearRankingData worker;
    // A worker that has not been started counts as done, so a screen may poll it at once.
    EXPECT_TRUE(worker.isDone());
    worker.setCourses({false, true, false, true, false});
    ASSERT_TRUE(worker.start());
    waitDone(worker);
    for (const int course : {1, 3}) {
        // Tables and files differ after a reset: the table holds the sheet's entries again, with
        // entry 1 as the record, while the file of id 0, which the insert had taken, holds the
        // plain default time.
        EXPECT_EQ(manager.getRecordTA(course, ALL_TIME), DefaultRankingEntry(false, course, 1).time);
        EXPECT_EQ(manager.getRecordTA(course, MONTHLY), DefaultRankingEntry(true, course, 1).time);
        EXPECT_EQ(storedTime(false, course, 0), RANKING_DEFAULT_TIME);
        EXPECT_EQ(storedTime(true, course, 0), RANKING_DEFAULT_TIME);
    }
    EXPECT_EQ(manager.getRecordTA(2, ALL_TIME), 20000);
    EXPECT_EQ(storedTime(true, 2, 0), 21000);
    for (int course = 0; course < RANKING_COURSES; ++course) {
        // Compares two truth values, so it also fails when the ghost of an unflagged course was
        // reset.
        EXPECT_EQ(ghostIsDefault(course), course == 1 || course == 3) << course;
    }
}

TEST_F(ClearRankingDataTest, WithoutAManagerTheFilesAloneAreRewritten)
{
    stRankingFixture record;
    record.course = 4;
    record.id = 11;
    record.time = 1234;
    WriteRankingRecordTA(root(), true, record);
    // The same record goes to course 0, which stays unflagged and has to keep its 1234.
    record.course = 0;
    WriteRankingRecordTA(root(), true, record);
    clClearRankingData worker;
    worker.setCourses({false, false, false, false, true});
    ASSERT_TRUE(worker.start());
    waitDone(worker);
    EXPECT_EQ(storedTime(true, 4, 11), RANKING_DEFAULT_TIME);
    EXPECT_EQ(storedTime(false, 4, 19), RANKING_DEFAULT_TIME);
    EXPECT_EQ(storedTime(true, 0, 11), 1234);
    // No manager was started, so nothing has written course 0's all-time files, and the worker
    // must not create them.
    EXPECT_EQ(storedTime(false, 0, 0), -1);
}

TEST_F(ClearRankingDataTest, EveryCourseIsFlaggedAtFirstAndAStartWaitsForTheWorkerBefore)
{
    clClearRankingData worker;
    EXPECT_EQ(worker.getCourses(), (clClearRankingData::tCourses{true, true, true, true, true}));
    ASSERT_TRUE(worker.start());
    // The flags change while the first run may still be going. The second run covers course 0
    // alone, so the files found for courses 1 to 4 must come from a complete first run.
    worker.setCourses({true, false, false, false, false});
    ASSERT_TRUE(worker.start());
    waitDone(worker);
    for (int course = 0; course < RANKING_COURSES; ++course) {
        EXPECT_EQ(storedTime(true, course, 19), RANKING_DEFAULT_TIME) << course;
    }
}

TEST_F(ClearRankingDataTest, ARunningWorkerIsWaitedForWhenItsRecordGoes)
{
    {
        // The block ends the worker without a poll. Its destructor has to wait for the thread, or
        // the file checked below might not be written yet.
        clClearRankingData worker;
        ASSERT_TRUE(worker.start());
    }
    EXPECT_EQ(storedTime(false, 4, 19), RANKING_DEFAULT_TIME);
}
