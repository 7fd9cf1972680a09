/*
 * Checks the bookkeeping pages by pressing buttons on a test-mode harness and reading back the
 * lines it draws. Each test builds a BookKeepingPages, which writes save files with chosen
 * counters, makes a clBookKeeping on them and starts on the menu or straight on one page. Presses
 * go through the harness; the expectations then read text, colour and position from the drawn
 * lines, or a counter from the bookkeeping itself. The clock is a static setting of clBookKeeping,
 * so each fixture sets it before making its bookkeeping and puts it back after destroying it.
 */
#include "testmode/clTestModeBookKeeping.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "common/io/clBookKeeping.h"
#include "common/io/clInputBits.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;

// The time in seconds that BookClock hands out. Nothing here changes it, so the times a page shows
// stay the stored ones however many frames a test steps.
time_t l_book_now = 1000;
time_t BookClock() { return l_book_now; }

// The bookkeeping pages on a bookkeeping whose stored counters the test gives (by index
// in file order), on a clock that stands still; the factory copy holds zeros.
class BookKeepingPages {
public:
    // Counters are keyed by their index in clBookKeeping, which must lie below COUNTER_NUM because
    // it indexes the array and the key list directly. With the defaults, all counters are zero and
    // the harness starts on the menu.
    explicit BookKeepingPages(const std::map<int, int>& counters = {}, enTestModeId first = TEST_MODE_TOP)
        : m_harness(first)
    {
        // Set before the bookkeeping is made, so it runs on the still clock from its construction
        // on.
        clBookKeeping::setClock(&BookClock);
        const std::string root = m_harness.root();
        WriteBookKeepingFactory(root);
        // The braces zero the array, so a counter the test leaves out enters the checksum as 0.
        std::array<int, clBookKeeping::COUNTER_NUM> values{};
        // The same counters under their file keys. Both forms have to be filled together: the text
        // is written from the names, while its checksum is taken over the indexed array.
        std::map<std::string, int> named;
        for (const auto& [index, value] : counters) {
            values[static_cast<size_t>(index)] = value;
            named[BookKeepingKeys()[static_cast<size_t>(index)]] = value;
        }
        const std::string text = BookKeepingText(named, clBookKeeping::checkSum(values));
        // Both save copies get the same text with a matching checksum, so either one yields the
        // test's counters.
        WriteSaveCopy(root, 0, clBookKeeping::FILE_NAME, text);
        WriteSaveCopy(root, 1, clBookKeeping::FILE_NAME, text);
        // Made last, since its counters come from the files written above.
        m_book = std::make_unique<clBookKeeping>();
    }
    ~BookKeepingPages()
    {
        // The harness is closed while the bookkeeping still exists. Left to member order, m_book
        // would go first, as it is declared after m_harness and members are destroyed in reverse.
        m_harness.close();
        m_book.reset();
        clBookKeeping::setClock(nullptr);
    }
    TestModeHarness& harness() { return m_harness; }
    clBookKeeping& book() { return *m_book; }
    // From the menu's BOOKKEEPING row.
    bool openFromMenu()
    {
        if (!m_harness.reach(TEST_MODE_TOP)) {
            return false;
        }
        // Five presses lead from the row the menu opens on to BOOKKEEPING, so this count has to
        // follow any change in the menu's rows.
        for (int i = 0; i < 5; ++i) {
            m_harness.tap(SELECT_DOWN);
        }
        m_harness.tap(ENTER);
        return m_harness.reach(TEST_MODE_BOOKKEEPING_11);
    }
    // NEXT from a page opened with the cursor on EXIT; the page it opens.
    enTestModeId next()
    {
        // One press down moves from EXIT to NEXT. Calls can be chained because the page that opens
        // has its cursor on EXIT again; a test that has moved the cursor must not call this.
        m_harness.tap(SELECT_DOWN);
        m_harness.tap(ENTER);
        m_harness.steps(2);
        return m_harness.frame().getScreen()->getId();
    }
    // The value line right-aligned at `x` on row `row`, or "" for none.
    std::string valueAt(float x, int row) const
    {
        // Built with the same font and base as the page's own rows, which is what lets the exact
        // float comparison below succeed.
        const float y = clTestMode::getStringY(clTestMode::TEXT_FONT_3, clTestModeScreen::BASE_Y, row);
        for (const stTestModeLine& line : m_harness.lines()) {
            if (line.x == x && line.y == y && line.just == clTestMode::JUST_RIGHT) {
                return line.text;
            }
        }
        return "";
    }

private:
    TestModeHarness m_harness;
    std::unique_ptr<clBookKeeping> m_book;
};

// The height of a text row on these pages, for tests that check where a line stands rather than
// what it says.
float RowY(int row) { return clTestMode::getStringY(clTestMode::TEXT_FONT_3, clTestModeScreen::BASE_Y, row); }

// Follows the page order press by press. Odd presses open the second page and even ones the first,
// so press 19 lands on BOOKKEEPING_12 and press 20 opens the second set instead of the first page.
TEST(BookKeepingPages, NextTurnsTheFirstTwoPagesTwentyTimesBeforeTheSecondSetOpens)
{
    BookKeepingPages pages;
    ASSERT_TRUE(pages.openFromMenu());
    EXPECT_NE(pages.harness().find("BOOKKEEPING (1/2)"), nullptr);
    for (int press = 1; press < 20; ++press) {
        const enTestModeId expected = press % 2 == 1 ? TEST_MODE_BOOKKEEPING_12 : TEST_MODE_BOOKKEEPING_11;
        ASSERT_EQ(pages.next(), expected) << press;
    }
    ASSERT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_21);
    EXPECT_NE(pages.harness().find("BOOKKEEPING2 (1/4)"), nullptr);
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_22);
    EXPECT_NE(pages.harness().find("BOOKKEEPING2 (2/4)"), nullptr);
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_23);
    EXPECT_NE(pages.harness().find("BOOKKEEPING2 (3/4)"), nullptr);
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_24);
    EXPECT_NE(pages.harness().find("BOOKKEEPING2 (4/4)"), nullptr);
    // Once the second set has been open, the twenty presses are no longer needed: the pages go 24,
    // 11, 12 and straight on to 21.
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_11);
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_12);
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_21);
    // EXIT and BOOKKEEPING again: twenty presses are needed anew.
    pages.harness().tap(ENTER);
    ASSERT_TRUE(pages.harness().reach(TEST_MODE_TOP));
    // Red marks the row under the cursor, so the ENTER that follows opens BOOKKEEPING without any
    // move.
    EXPECT_EQ(pages.harness().colorOf("BOOKKEEPING"), clTestMode::COLOR_RED);
    pages.harness().tap(ENTER);
    ASSERT_TRUE(pages.harness().reach(TEST_MODE_BOOKKEEPING_11));
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_12);
    EXPECT_EQ(pages.next(), TEST_MODE_BOOKKEEPING_11);
}

TEST(BookKeepingPages, TheFirstPageShowsTimesAndCountsRightAlignedAtItsValueColumn)
{
    struct Case {
        std::map<int, int> counters;
        std::map<std::string, std::string> shown;  // label: value
    };
    // The first case averages 3600 s over 4 plays to 900 s, or 0:15:00, and has no ratio because
    // the power-on time is zero. With everything zero the ratio reads 0.0% instead. In the third,
    // continues count as plays: 2 + 3 = 5, so 1000 s averages 200 s, or 0:03:20; 1000 of 4000 s
    // gives 25.0%, and 1234567 is cut to 999999.
    const Case cases[] = {
        {{{clBookKeeping::PLAY_TIME, 3600}, {clBookKeeping::PLAY_COUNT, 4}, {clBookKeeping::COINT_COUNT, 12}},
         {{"TOTAL PLAY TIME", "    1:00:00"},
          {"AVE. PLAY TIME", "    0:15:00"},
          {"PLAY COUNT", "4"},
          {"COIN COUNT", "12"},
          {"PLAY/ON RATIO", "---.-%"}}},
        {{}, {{"POWER ON TIME", "    0:00:00"}, {"AVE. PLAY TIME", "    0:00:00"}, {"PLAY/ON RATIO", "0.0%"}}},
        {{{clBookKeeping::POWER_ON_TIME, 4000},
          {clBookKeeping::PLAY_TIME, 1000},
          {clBookKeeping::PLAY_COUNT, 2},
          {clBookKeeping::CONTINUE_SELECT_COUNT + 1, 3},
          {clBookKeeping::SERVICE_COUNT, 1234567}},
         {{"PLAY/ON RATIO", "25.0%"},
          {"PLAY COUNT", "5"},
          {"CONTINUE COUNT", "3"},
          {"AVE. PLAY TIME", "    0:03:20"},
          {"SERVICE SW COUNT", "999999"}}},
    };
    for (const Case& c : cases) {
        BookKeepingPages pages(c.counters, TEST_MODE_BOOKKEEPING_11);
        ASSERT_TRUE(pages.harness().reach(TEST_MODE_BOOKKEEPING_11));
        for (const auto& [label, value] : c.shown) {
            const clTestMode::stDrawData* line = pages.harness().find(label);
            ASSERT_NE(line, nullptr) << label;
            EXPECT_EQ(line->x, clTestModeScreen::BK_HEAD_X) << label;
            // Rows are 30 units apart, so the label's height gives the row on which its value is
            // looked up.
            const int row = static_cast<int>((line->y - clTestModeScreen::BASE_Y) / 30.0f);
            EXPECT_EQ(pages.valueAt(860.0f, row), value) << label;
        }
    }
}

TEST(BookKeepingPages, TheSecondSetShowsEachCountWithItsShare)
{
    using tBook = clBookKeeping;
    // An empty share means that no right-aligned line may stand in the share column of that row.
    struct Case {
        enTestModeId page;
        std::map<int, int> counters;
        const char* label;
        float countX;
        std::string count;
        std::string share;
    };
    // Shares are taken within a group of counters. NG is 3 of 1 + 3, so 75.0%; AT is 1 of the 3
    // held in the AT and MT counters together, so 33.3%. The continue rows divide by another
    // counter instead: 1 of CONTINUE_COUNT 4 and 2 of GAME_OVER_COUNT 8 both give 25.0%.
    const Case cases[] = {
        {TEST_MODE_BOOKKEEPING_12, {{tBook::MODE_COUNT + 2, 7}}, " TIME ATTACK", 770.0f, "7", ""},
        {TEST_MODE_BOOKKEEPING_12, {{tBook::BATTLE_COUNT + 1, 5}}, "  VERSUS 3P", 770.0f, "5", ""},
        {TEST_MODE_BOOKKEEPING_21,
         {{tBook::VS_OK_COUNT, 1}, {tBook::VS_NG_COUNT, 3}},
         "          NG",
         770.0f,
         "3",
         "75.0%"},
        {TEST_MODE_BOOKKEEPING_21,
         {{tBook::AT_COUNT + 1, 1}, {tBook::MT_COUNT + 2, 2}},
         "          AT",
         770.0f,
         "1",
         "33.3%"},
        {TEST_MODE_BOOKKEEPING_22,
         {{tBook::CONTINUE_COUNT, 4}, {tBook::CONTINUE_SELECT_COUNT, 1}},
         " SINGLE",
         575.0f,
         "1",
         "25.0%"},
        {TEST_MODE_BOOKKEEPING_22,
         {{tBook::VS_CONTINUE_COUNT + 9, 2}, {tBook::GAME_OVER_COUNT, 8}},
         " OVER 10",
         575.0f,
         "2",
         "25.0%"},
        {TEST_MODE_BOOKKEEPING_22,
         {{tBook::SINGLE_RANK_COUNT + 4, 1}, {tBook::SINGLE_RANK_COUNT + 8, 1}},
         "5TH",
         1080.0f,
         "1",
         "50.0%"},
        {TEST_MODE_BOOKKEEPING_22, {{tBook::SINGLE_RANK_COUNT + 8, 1}}, "TIME UP COUNT", 955.0f, "1", "100.0%"},
        {TEST_MODE_BOOKKEEPING_23,
         {{tBook::BIKE_TOTAL_SELECT_COUNT + 3, 3}, {tBook::BIKE_TOTAL_SELECT_COUNT, 1}},
         "       CRUISER",
         1070.0f,
         "3",
         "75.0%"},
    };
    for (const Case& c : cases) {
        BookKeepingPages pages(c.counters, c.page);
        ASSERT_TRUE(pages.harness().reach(c.page)) << c.label;
        // The label may stand in several blocks: the one whose count is shown at countX.
        bool seen = false;
        for (const stTestModeLine& line : pages.harness().lines()) {
            if (line.text != c.label) {
                continue;
            }
            const int row = static_cast<int>((line.y - clTestModeScreen::BASE_Y) / 30.0f);
            if (pages.valueAt(c.countX, row) == c.count) {
                seen = true;
                // The share stands 90 units to the right of its count, as 860 beside 770.
                EXPECT_EQ(pages.valueAt(c.countX + 90.0f, row), c.share) << c.label;
            }
        }
        // Without this check a case whose label or count is not drawn would pass, since the share
        // is compared only on a matching row.
        EXPECT_TRUE(seen) << c.page << c.label;
    }
}

TEST(BookKeepingPages, TheCoursePageListsTheCoursesInItsOwnOrderWithTheirCounts)
{
    std::map<int, int> counters;
    for (int course = 0; course < 5; ++course) {
        // Each course gets a different count, 10 to 14, so a row showing another course's count is
        // noticed.
        counters[clBookKeeping::COURSE_SELECT_COUNT + course] = 10 + course;  // single race
    }
    BookKeepingPages pages(counters, TEST_MODE_BOOKKEEPING_24);
    ASSERT_TRUE(pages.harness().reach(TEST_MODE_BOOKKEEPING_24));
    const char* const labels[] = {" METROPOLITAN BELT LINE 2nd", " COASTAL BIG BRIDGE", " CENTRAL STREET",
                                  " HIGASHIYAMA RESORT LINE", " NISHIHAMA COMPLEX"};
    // The course index behind each row from the top. The second row shows course 3, for example,
    // and so must read 13.
    const int courses[] = {0, 3, 2, 1, 4};
    for (int i = 0; i < 5; ++i) {
        const clTestMode::stDrawData* line = pages.harness().find(labels[i]);
        ASSERT_NE(line, nullptr) << labels[i];
        EXPECT_EQ(line->x, 100.0f);
        EXPECT_EQ(line->y, RowY(4 + i));
        EXPECT_EQ(pages.valueAt(505.0f, 4 + i), std::to_string(10 + courses[i])) << labels[i];
    }
    EXPECT_NE(pages.harness().find("COURSE SELECTED"), nullptr);
    EXPECT_EQ(pages.harness().find("NEXT")->x, 100.0f);
}

TEST(BookKeepingPages, InitializeAsksFirstAndSaysCompleteOnlyOnceTheFactoryCopyIsBack)
{
    BookKeepingPages pages({{clBookKeeping::COINT_COUNT, 12}}, TEST_MODE_BOOKKEEPING_11);
    TestModeHarness& harness = pages.harness();
    ASSERT_TRUE(harness.reach(TEST_MODE_BOOKKEEPING_11));
    // Up from EXIT reaches the initialize row; ENTER there opens the question with the cursor on
    // NO.
    harness.tap(SELECT_UP);
    harness.tap(ENTER);
    EXPECT_EQ(harness.colorOf("BOOKKEEPING INITIALIZE?"), clTestMode::COLOR_RED);
    EXPECT_EQ(harness.find("NO")->x, clTestModeScreen::YES_NO_X);
    EXPECT_EQ(harness.find("NO")->y, RowY(18));
    EXPECT_EQ(harness.find("YES")->y, RowY(19));
    harness.tap(SELECT_DOWN);
    harness.tap(SELECT_DOWN);  // NO again, its blink from the start
    EXPECT_EQ(harness.colorOf("NO"), clTestMode::COLOR_RED);
    EXPECT_EQ(harness.colorOf("YES"), clTestMode::COLOR_WHITE);
    harness.steps(35);  // past the blink's on half: the question stays red, NO blinks
    EXPECT_EQ(harness.colorOf("BOOKKEEPING INITIALIZE?"), clTestMode::COLOR_RED);
    EXPECT_EQ(harness.colorOf("NO"), clTestMode::COLOR_WHITE);
    // NO leaves everything as it was.
    harness.tap(ENTER);
    // The answer closes the question but leaves the cursor on the initialize row, so the next
    // ENTER asks again.
    EXPECT_EQ(harness.find("NO"), nullptr);
    EXPECT_EQ(pages.book().getCounter(clBookKeeping::COINT_COUNT), 12);
    harness.tap(ENTER);
    harness.tap(SELECT_DOWN);
    EXPECT_EQ(harness.colorOf("YES"), clTestMode::COLOR_RED);
    harness.tap(ENTER);
    EXPECT_EQ(harness.colorOf("COMPLETE!"), clTestMode::COLOR_GREEN);
    EXPECT_EQ(pages.book().getCounter(clBookKeeping::COINT_COUNT), 0);
    // The open page shows the cleared value at once, without being left and entered again.
    EXPECT_EQ(pages.valueAt(860.0f, 8), "0");
    // The result does not time out: it is still there after 100 frames and goes with the next
    // press.
    harness.steps(100);
    EXPECT_NE(harness.find("COMPLETE!"), nullptr);
    harness.tap(SELECT_DOWN);
    EXPECT_EQ(harness.find("COMPLETE!"), nullptr);
}

TEST(BookKeepingPages, AnInitializeWhoseFactoryCopyCannotBeWrittenSaysFailed)
{
    BookKeepingPages pages({{clBookKeeping::COINT_COUNT, 12}}, TEST_MODE_BOOKKEEPING_12);
    TestModeHarness& harness = pages.harness();
    // A plain file put where the folder was makes writes beneath that path fail. Both save copies
    // are blocked, and only after the fixture has written and loaded its counters.
    for (const char* folder : {"save0/testmode", "save1/testmode"}) {
        const std::filesystem::path path = std::filesystem::path(harness.root()) / folder;
        std::filesystem::remove_all(path);
        std::ofstream(path) << "not a folder";
    }
    ASSERT_TRUE(harness.reach(TEST_MODE_BOOKKEEPING_12));
    // The second page is worked the same way as the first: up to the initialize row, then down
    // from NO to YES.
    harness.tap(SELECT_UP);
    harness.tap(ENTER);
    harness.tap(SELECT_DOWN);
    harness.tap(ENTER);
    EXPECT_EQ(harness.find("COMPLETE!"), nullptr);
    EXPECT_EQ(harness.colorOf("FAILED!"), clTestMode::COLOR_RED);
    harness.tap(ENTER);
    EXPECT_EQ(harness.find("FAILED!"), nullptr);
}

}  // namespace
