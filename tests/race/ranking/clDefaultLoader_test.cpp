/*
 * Checks how the default ranking entries are read from a CSV sheet into a course's table. A test
 * builds a sheet in memory, alters some rows, and has the fixture write it out and load it through
 * a loader bound to one course. What counts is the result of the load together with the table's
 * size and order. The time parser is tested by itself first.
 */
#include "race/ranking/clDefaultLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "common/util/Sjis.h"
#include "race/ranking/clRankingManager.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RankingWriter.h"

namespace {

// A relative path: the fixture writes the sheet under root(), and the loader finds it because the
// temporary folder is the working directory.
const char* const Sheet = "data/excel/ranking/rank_ta.csv";

class DefaultLoaderTest : public testing::Test {
protected:
    std::string root() const { return work.path().string(); }

    // Loads course `course` of `sheet` into a fresh table.
    bool load(const tRankingSheet& sheet, int course = 0)
    {
        WriteDataFile(root(), Sheet, RankingSheetText(sheet));
        // A new table per call, so entries of an earlier load do not mix with this one. A test
        // that wants them to mix calls table->load() itself.
        table = std::make_unique<tRankingTableTA>("ranking/ta/", clDefaultLoaderTA(Sheet, course));
        return table->load();
    }
    static stRankingSheetRow Row(int n, const std::string& time)
    {
        return {std::to_string(n), "AB", "NAKED", "AT", time, "0"};
    }
    // Twenty entries 1'00"001, 1'00"002, ... for one course.
    static tRankingSheet Full(int course)
    {
        tRankingSheet sheet;
        for (int n = 1; n <= RANKING_RECORDS; ++n) {
            // The thousandths are written without leading zeros. They are read as a whole number
            // and not as a decimal fraction, so 1'00"1 is 60001 ms, not 60100.
            sheet[static_cast<size_t>(course)].push_back(Row(n, "1'00\"" + std::to_string(n)));
        }
        return sheet;
    }

    TempWorkDir work;
    std::unique_ptr<tRankingTableTA> table;
};

}  // namespace

TEST(SheetTimeTest, MinutesSecondsAndThousandthsAsWritten)
{
    struct Case {
        const char* text;
        bool read;
        int ms;
    };
    // 1'23"456 is 60000 + 23000 + 456 = 83456. Both marks must be there, but the digits after the
    // second may be missing, and text before the minutes is passed over. The result is held to 0
    // to 8388607: minus one minute gives 0, and 999 minutes, 59940000 ms, gives the upper end.
    for (const Case& c : {Case{"1'23\"456", true, 83456}, Case{"0'00\"45", true, 45}, Case{"0'01\"007", true, 1007},
                          Case{"2'05\"", true, 125000}, Case{"x1'2\"3", true, 60000 + 2000 + 3},
                          Case{"1'23", false, 0}, Case{"23\"456", false, 0}, Case{"", false, 0},
                          Case{"-1'00\"000", true, 0}, Case{"999'00\"000", true, 8388607}}) {
        int ms = -7;
        EXPECT_EQ(ParseSheetTime(c.text, ms), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(ms, c.ms) << c.text;
        }
    }
}

TEST_F(DefaultLoaderTest, TheSheetsEntriesFillTheCoursesTableInOrder)
{
    ASSERT_TRUE(load(DefaultRankingSheet(false), 3));
    ASSERT_EQ(table->size(), RANKING_RECORDS);
    for (int n = 1; n <= RANKING_RECORDS; ++n) {
        const stRankingFixture expected = DefaultRankingEntry(false, 3, n);
        const tRankingRecordTA record = table->getData(n - 1);
        EXPECT_EQ(record.getTime(), expected.time) << n;
        EXPECT_EQ(record.getName().getChars(), expected.name) << n;
        EXPECT_EQ(record.getBike(), expected.bike) << n;
        EXPECT_EQ(record.getTransmission(), expected.transmission) << n;
        EXPECT_EQ(record.getBurningDash(), expected.burningDash) << n;
        EXPECT_EQ(record.getCourse(), 3);
        // Sheet entries carry no file id; -1 marks a record that has no file behind it.
        EXPECT_EQ(record.getId(), -1);
    }
}

TEST_F(DefaultLoaderTest, EntriesAreFoundByTheirNumberWhereverTheyStand)
{
    tRankingSheet sheet = Full(1);
    std::swap(sheet[1][0], sheet[1][19]);
    // At 1 ms this row would take first place if it were read. The loader asks for the numbers 1
    // to 20, so row 21 is left out.
    sheet[1].push_back({"21", "ZZ", "NAKED", "AT", "0'00\"001", "0"});
    ASSERT_TRUE(load(sheet, 1));
    EXPECT_EQ(table->size(), RANKING_RECORDS);
    EXPECT_EQ(table->getData(0).getTime(), 60001);
    EXPECT_EQ(table->getData(19).getTime(), 60020);
}

TEST_F(DefaultLoaderTest, NameBikeTransmissionAndBoostAsTheDesignersWriteThem)
{
    tRankingSheet sheet = Full(0);
    // Six full-width letters, of which a name keeps five; a boost of 150 is held to 99.
    sheet[0][0] = {"1", Unicode2Sjis(L"\xFF21\xFF22\xFF23\xFF24\xFF25\xFF26"), "x_MOTARD_SPORTS", "MT", "0'10\"000",
                   "150"};
    // The short name is filled up with ideographic spaces (0x3000). A bike or transmission that is
    // not recognised gives 0, and the negative boost is raised to 0.
    sheet[0][1] = {"2", Unicode2Sjis(L"\xFF21"), "unknown", "CVT", "0'11\"000", "-4"};
    // The times of 10, 11 and 12 seconds keep these three rows in places 0 to 2, ahead of the
    // other rows at a minute.
    sheet[0][2] = {"3", "", "SCOOTER", "MTAT", "0'12\"000", "7"};
    ASSERT_TRUE(load(sheet));
    const tRankingRecordTA first = table->getData(0);
    EXPECT_EQ(first.getName().getChars(), (clEntryName::tChars{0xFF21, 0xFF22, 0xFF23, 0xFF24, 0xFF25}));
    EXPECT_EQ(first.getBike(), 1);  // SPORTS comes first in the bike list
    EXPECT_EQ(first.getTransmission(), 1);
    EXPECT_EQ(first.getBurningDash(), 99);
    const tRankingRecordTA second = table->getData(1);
    EXPECT_EQ(second.getName().getChars(), (clEntryName::tChars{0xFF21, 0x3000, 0x3000, 0x3000, 0x3000}));
    EXPECT_EQ(second.getBike(), 0);
    EXPECT_EQ(second.getTransmission(), 0);
    EXPECT_EQ(second.getBurningDash(), 0);
    const tRankingRecordTA third = table->getData(2);
    EXPECT_EQ(third.getName().getChars(), (clEntryName::tChars{0x3000, 0x3000, 0x3000, 0x3000, 0x3000}));
    EXPECT_EQ(third.getBike(), 2);
    EXPECT_EQ(third.getTransmission(), 0);  // "AT" is looked for first
}

TEST_F(DefaultLoaderTest, AnEntryWithoutBothTimeMarksIsSkipped)
{
    tRankingSheet sheet = Full(0);
    // The first bad time lacks both marks, the second just the one before the thousandths.
    sheet[0][4].time = "1:00.005";
    sheet[0][7].time = "1'00.008";
    ASSERT_TRUE(load(sheet));
    // Skipping a row is no failure: the load succeeds with 20 - 2 entries.
    EXPECT_EQ(table->size(), 18);
    // Entries 1 to 4 fill places 0 to 3. Entry 5 is gone, so place 4 goes to entry 6, 60006 ms.
    EXPECT_EQ(table->getData(4).getTime(), 60006);
}

TEST_F(DefaultLoaderTest, AMissingNumberStopsTheReadingWithWhatWasRead)
{
    tRankingSheet sheet = Full(0);
    // "10.0" is not taken for the number 10. The search for entry 10 fails, and entries 11 to 20
    // are not read although they are there.
    sheet[0][9].no = "10.0";
    EXPECT_FALSE(load(sheet));
    EXPECT_EQ(table->size(), 9);
}

TEST_F(DefaultLoaderTest, TheSectionEndsAtItsEndLine)
{
    tRankingSheet sheet = Full(0);
    sheet[1].push_back(Row(20, "0'59\"000"));
    sheet[0].pop_back();  // entry 20 of course 0 now stands only in course 1's section
    // Number 20 exists further down the file, but a search that ran past the section's end would
    // pick up another course's entry.
    EXPECT_FALSE(load(sheet, 0));
    EXPECT_EQ(table->size(), 19);
}

TEST_F(DefaultLoaderTest, AnEntryThatDoesNotPlaceEndsTheReading)
{
    tRankingSheet sheet = Full(0);
    ASSERT_TRUE(load(sheet));
    for (int n = 1; n <= RANKING_RECORDS; ++n) {
        // Entry 1 is now faster than the whole table, while entry 2 at 540000 ms is slower than
        // all of it.
        sheet[0][static_cast<size_t>(n - 1)].time = n == 1 ? "0'10\"000" : "9'00\"000";
    }
    WriteDataFile(root(), Sheet, RankingSheetText(sheet));
    // Loads into the same table, which still holds the twenty entries of the first load. Unlike a
    // missing number, an entry that finds no place ends the reading with success.
    EXPECT_TRUE(table->load());  // entry 1 places, entry 2 does not
    EXPECT_EQ(table->size(), RANKING_RECORDS);
    EXPECT_EQ(table->getData(0).getTime(), 10000);
}

TEST_F(DefaultLoaderTest, AMissingSheetOrSectionLeavesTheTableEmpty)
{
    // Built by hand because the fixture's load() would write the sheet first.
    table = std::make_unique<tRankingTableTA>("ranking/ta/", clDefaultLoaderTA(Sheet, 0));
    EXPECT_FALSE(table->load());
    EXPECT_EQ(table->size(), 0);
    tRankingSheet sheet = Full(4);
    EXPECT_FALSE(load(sheet, 2));
    EXPECT_EQ(table->size(), 0);
    // The same sheet loads for course 4, so the failure above came from the course asked for and
    // not from the file.
    EXPECT_TRUE(load(sheet, 4));
}
