/*
 * Writes a monthly time-attack record to disk, loads it through the ranking data manager and reads
 * back, character by character, the time and the first name letter that the console element holds.
 */
#include "race_console/clConsoleMonthlyRanking.h"

#include <gtest/gtest.h>

#include <string>

#include "common/sprite/clSpriteFont.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/race_console/DataTree.h"

namespace {

class MonthlyRankingTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteRaceConsoleAnimations(m_dir.path());
        MakeSaveArea(m_dir.path().string());
    }
    TempWorkDir m_dir;
    clWorkSpace m_work;
};

TEST_F(MonthlyRankingTest, TheMonthlyRecordShowsMinutesSecondsAndThousandths)
{
    struct stCase {
        int ms;
        std::wstring shown;
    };
    // 83456 ms is 1 minute, 23 seconds and 456 thousandths, in full-width digits. 5999999 ms is 99
    // minutes 59.999 seconds, yet the minutes keep a single character, 9.
    const stCase cases[] = {{83456, L"\xFF11\x2019\xFF12\xFF13\x201D\xFF14\xFF15\xFF16"},
                            {5999999, L"\xFF19\x2019\xFF15\xFF19\x201D\xFF19\xFF19\xFF19"}};
    for (const stCase& c : cases) {
        stRankingFixture record;
        record.time = c.ms;
        WriteRankingRecordTA(m_dir.path().string(), true, record);
        // Built after the record is written, so that it loads this case's time; the assertion
        // rules out a wrong record before the element's text is judged.
        const clRankingDataManager rankings;
        ASSERT_EQ(rankings.getDataTA(0, 0, clRankingDataManager::TYPE_MONTHLY).getTime(), c.ms);
        clConsoleMonthlyRanking monthly(BIKE_NAKED, nullptr);
        std::wstring shown;
        for (int k = 0; k < clConsoleMonthlyRanking::TIME_CHARS; ++k) {
            shown += monthly.getTimeFont(k).getString();
        }
        EXPECT_EQ(shown, c.shown) << c.ms;
        EXPECT_EQ(monthly.getNameFont(0).getString(), std::wstring(1, L'\xFF36'));
    }
}

}  // namespace
