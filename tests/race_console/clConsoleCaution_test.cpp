/*
 * Checks how the caution element turns a course's sheet into stretches, and how it shows, beeps
 * and blinks a sign as the player's lap record moves through them. A test writes its sheet into
 * the temporary folder before it builds the element, because the stretches are already there after
 * construction. At then moves the player to a point, update makes the element look that point up,
 * and the fake sound service keeps the one-shots that Beeps counts.
 */
#include "race_console/clConsoleCaution.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "race/clWorkSpace.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LapRecords.h"
#include "tests/support/race_console/CautionSheetWriter.h"
#include "tests/support/race_console/DataTree.h"

namespace {

constexpr int PLAYER = 0;

class CautionTest : public testing::Test {
protected:
    void SetUp() override { WriteRaceConsoleAnimations(m_dir.path()); }

    // Sets the start flag by hand, because update looks up no sign without it. A test must write
    // its sheet before calling this.
    std::unique_ptr<clConsoleCaution> Started(bool visible = true)
    {
        auto caution = std::make_unique<clConsoleCaution>(BIKE_NAKED, nullptr);
        caution->m_started = true;
        caution->m_visible = visible;
        return caution;
    }
    // Takes effect at the next update, which reads the record again.
    void At(int point) { m_laps.set(PLAYER, 1, point, 0); }
    // Counts from the start of the test, since the list is not cleared here: three beeps for one
    // sign and one for the next read as 4.
    int Beeps() const { return static_cast<int>(std::count(m_sound.oneshots.begin(), m_sound.oneshots.end(), 141)); }

    // Must stay above m_laps, whose initializer takes this folder's path; members are built in the
    // order of their declaration.
    TempWorkDir m_dir;
    clWorkSpace m_work;
    LapRecords m_laps{m_dir.path(), 1};
    FakeSoundService m_sound;
};

// Five records give three stretches, and the one starting at 90 comes third. Cells without a known
// sign are therefore dropped and leave no empty entry behind.
TEST_F(CautionTest, AnIdCellNamesTheFirstSignItHolds)
{
    WriteCautionSheet(m_dir.path(), 0,
                      {{10, 20, "CRANK_L"},
                       {30, 40, "S_CURVE_LEFT"},
                       {50, 60, "NOTHING LEFT"},
                       {70, 80, "nothing"},
                       {90, 95, "RIGHT"}});
    clConsoleCaution caution(BIKE_NAKED, nullptr);
    const auto& s = caution.getStretches();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].id, 9);
    EXPECT_EQ(s[0].start, 10);
    EXPECT_EQ(s[0].end, 20);
    EXPECT_EQ(s[1].id, 11);
    EXPECT_EQ(s[2].id, 15);
    EXPECT_EQ(s[2].start, 90);
}

TEST_F(CautionTest, TheSheetsMarkersAndHeadersDecideWhichLinesAreRecords)
{
    struct stCase {
        const char* name;
        stCautionLayout layout;
        int course;
        std::size_t records;
    };
    const std::vector<stCautionRecord> records = {{1, 2, "BEND_L"}, {3, 4, "BEND_R"}};
    // Puts the end column before the start column, so a reader that relied on fixed positions
    // would swap or misread the points.
    stCautionLayout moved;
    moved.markerColumn = 4;
    moved.idColumn = 0;
    moved.startColumn = 2;
    moved.endColumn = 1;
    stCautionLayout noStart;
    noStart.startMarker = false;
    stCautionLayout noEnd;
    noEnd.endMarker = false;
    stCautionLayout endFirst;
    endFirst.endFirst = true;
    // A sheet without the id header gives no stretches at all, rather than stretches without a
    // sign.
    stCautionLayout noHeader;
    noHeader.idColumn = -1;
    // Without an "<<END>>" below the start, the records run to the sheet's end, the
    // trailing line included.
    const stCase cases[] = {{"default", {}, 1, 2},   {"moved", moved, 2, 2},        {"no start", noStart, 3, 2},
                            {"no end", noEnd, 4, 3}, {"end first", endFirst, 0, 3}, {"no header", noHeader, 0, 0}};
    for (const stCase& c : cases) {
        WriteCautionSheet(m_dir.path(), c.course, records, c.layout);
        // Has to come before the construction, which picks the sheet by the current course.
        m_work.setCourse(c.course);
        clConsoleCaution caution(BIKE_NAKED, nullptr);
        ASSERT_EQ(caution.getStretches().size(), c.records) << c.name;
        // The case without a header has an empty list, so indexing it would be out of bounds.
        if (c.records > 0) {
            EXPECT_EQ(caution.getStretches()[0].id, 7) << c.name;
            EXPECT_EQ(caution.getStretches()[1].start, 3) << c.name;
            EXPECT_EQ(caution.getStretches()[1].end, 4) << c.name;
        }
    }
    // A course whose sheet file is missing gives an empty list and no failure.
    m_work.setCourse(1);
    std::filesystem::remove(m_dir.path() / clConsoleCaution::CourseCSVFile[1]);
    EXPECT_TRUE(clConsoleCaution(BIKE_NAKED, nullptr).getStretches().empty());
}

TEST_F(CautionTest, AStretchShowsItsSignFromItsFirstToItsLastPointAndTheEarlierRecordWins)
{
    // The stretches overlap from 150 to 180. At 180 both match and the first record's sign 5 is
    // kept; at 181 only the second matches, giving 10.
    WriteCautionSheet(m_dir.path(), 0, {{120, 180, "HARD_CURVE_L"}, {150, 200, "CRANK_R"}});
    auto caution = Started();
    struct stCase {
        int point;
        int sign;
        int state;
    };
    // The cases share one element, so their order matters. Points 119 and 201 both lie outside the
    // stretches, but 119 leaves state 0 untouched while 201 follows a shown sign and so gives the
    // closing state 3.
    for (const stCase& c :
         {stCase{119, 0, 0}, stCase{120, 5, 1}, stCase{180, 5, 1}, stCase{181, 10, 1}, stCase{201, 0, 3}}) {
        At(c.point);
        caution->update();
        EXPECT_EQ(caution->getSign(), c.sign) << c.point;
        EXPECT_EQ(caution->getState(), c.state) << c.point;
    }
    // The bound of ten updates makes a closing that never finishes fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 10 && caution->getState() == 3; ++i) {
        caution->update();
    }
    EXPECT_EQ(caution->getState(), 0);
}

TEST_F(CautionTest, AnAlertingSignBeepsThriceAndBlinksTwiceAPlainOneBeepsOnce)
{
    WriteCautionSheet(m_dir.path(), 0, {{100, 400, "HAIRPIN_CURVE_R"}, {500, 800, "SOFT_CURVE_R"}});
    auto caution = Started();
    At(100);
    std::vector<int> hidden;
    // 200 updates outlast the beeps and the blinking, so the counts below are final and the sign
    // has settled in state 2.
    for (int frame = 0; frame < 200; ++frame) {
        caution->update();
        if (caution->isBlinkHidden()) {
            hidden.push_back(frame);
        }
    }
    EXPECT_EQ(caution->getState(), 2);
    EXPECT_EQ(Beeps(), 3);
    // Two cycles of 16, each hiding its last three counts.
    ASSERT_EQ(hidden.size(), 6u);
    // Entries 0 to 2 belong to the first cycle and 3 to 5 to the second. If the first hidden frame
    // is f, the fourth is f + 16.
    EXPECT_EQ(hidden[3] - hidden[0], 16);
    EXPECT_EQ(hidden[1] - hidden[0], 1);
    // Jumps from one stretch straight into the next; the plain sign adds one beep to the three
    // already counted.
    At(500);
    for (int frame = 0; frame < 200; ++frame) {
        caution->update();
        EXPECT_FALSE(caution->isBlinkHidden()) << frame;
    }
    EXPECT_EQ(Beeps(), 4);
}

TEST_F(CautionTest, AHiddenElementChangesSignsSilently)
{
    WriteCautionSheet(m_dir.path(), 0, {{100, 400, "EXCLAMATION"}});
    auto caution = Started(false);
    At(100);
    for (int frame = 0; frame < 100; ++frame) {
        caution->update();
    }
    // The sign is still looked up while the element is invisible; it is the sound that is left
    // out.
    EXPECT_EQ(caution->getSign(), 13);
    EXPECT_EQ(Beeps(), 0);
}

TEST_F(CautionTest, NoLookUpBeforeTheStartOrWithoutALapRecord)
{
    // The stretch covers both point 0 and point 100, so a sign of 0 below can't come from a point
    // outside it.
    WriteCautionSheet(m_dir.path(), 0, {{0, 400, "EXCLAMATION"}});
    clConsoleCaution caution(BIKE_NAKED, nullptr);
    At(100);
    caution.update();
    EXPECT_EQ(caution.getSign(), 0);
    caution.m_started = true;
    // The start flag is now set and player 0 still stands in the stretch. The active player
    // without a lap record is all that keeps the sign at 0.
    m_work.setActivePlayer(5);
    caution.update();
    EXPECT_EQ(caution.getSign(), 0);
}

}  // namespace
