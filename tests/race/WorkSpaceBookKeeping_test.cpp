/*
 * Checks that the bookkeeping counts by what the shared work space holds when a count call is
 * made. Each test sets mode, course, bike or place on the work space, calls the book's count
 * methods without arguments, then reads the counters back. The race service has to be started
 * before the work space is fetched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "common/io/clBookKeeping.h"
#include "race/clWorkSpaceService.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The bookkeeping of a fresh save area, counting by the work space of the real race
// service.
class WorkSpaceBookKeepingTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeSaveArea(folder.path().string());
        WriteBookKeepingFactory(folder.path().string());
        // Built here because a plain member would be constructed before SetUp writes the save
        // files.
        book.emplace();
        race.startUp();
        work = clWorkSpace::getInstance();
    }

    // The counter stored under `key` in the file.
    int counter(const std::string& key) const
    {
        const std::vector<std::string>& keys = clBookKeeping::keys();
        const auto at = std::find(keys.begin(), keys.end(), key);
        EXPECT_NE(at, keys.end()) << key;
        // The key's position in keys() is the offset from POWER_ON_TIME.
        return book->getCounter(clBookKeeping::POWER_ON_TIME, static_cast<int>(at - keys.begin()));
    }

    TempWorkDir folder;
    clWorkSpaceService race;
    std::optional<clBookKeeping> book;
    clWorkSpace* work = nullptr;
};

}  // namespace

TEST_F(WorkSpaceBookKeepingTest, ASingleRaceCountsItsCourseBikeAndPlace)
{
    work->setGameMode(GAME_MODE_SINGLE);
    work->setCourse(2);
    work->setBikeType(4);
    work->setRank(3);
    book->incCourseSelectCnt();
    book->incBikeSelectCnt();
    book->incSingleRankCnt();
    EXPECT_EQ(counter("COURSE_SELECT_COUNT_0_2"), 1);
    EXPECT_EQ(counter("BIKE_SELECT_COUNT_0_4"), 1);
    EXPECT_EQ(counter("SINGLE_RANK_COUNT_3"), 1);
    EXPECT_EQ(counter("SINGLE_RANK_COUNT_8"), 0);

    // The place is still 3, yet a time-up counts in slot 8 and leaves slot 3 at 1.
    work->setTimeUp(true);
    book->incSingleRankCnt();
    EXPECT_EQ(counter("SINGLE_RANK_COUNT_8"), 1);
    EXPECT_EQ(counter("SINGLE_RANK_COUNT_3"), 1);
}

TEST_F(WorkSpaceBookKeepingTest, ACourseOutsideTheFiveCountsNothing)
{
    work->setGameMode(GAME_MODE_TIME_ATTACK);
    work->setCourse(5);
    book->incCourseSelectCnt();
    // Reads every mode's slots, so a count landing in another mode's row would show too.
    for (int i = 0; i < clBookKeeping::MODE_NUM * clBookKeeping::COURSE_NUM; ++i) {
        EXPECT_EQ(book->getCounter(clBookKeeping::COURSE_SELECT_COUNT, i), 0) << i;
    }
}
