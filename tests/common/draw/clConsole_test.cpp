/*
 * Checks the console's text grid without drawing it: where Print writes, what it ignores, and what
 * Clear, Quit and Init leave. The grid is static and shared, so the fixture makes one and selects
 * page 1 before each test, and drops it afterwards. The tests read cells through GetLine, where an
 * empty cell is a zero byte.
 */
#include "common/draw/clConsole.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clConsole::Init();
        clConsole::SetTarget(1);
    }
    void TearDown() override { clConsole::Quit(); }

    // The explicit length keeps the zero bytes; without it the string would end at the first empty
    // cell.
    static std::string Line(int row) { return std::string(clConsole::GetLine(row), clConsole::width); }
    static char Cell(int row, int column) { return clConsole::GetLine(row)[column]; }
};

}  // namespace

TEST_F(ConsoleTest, GridIsOneHundredSeventyBySixtyFour)
{
    EXPECT_EQ(clConsole::width, 170);
    EXPECT_EQ(clConsole::height, 64);
    EXPECT_EQ(clConsole::GetLine(64), nullptr);
}

TEST_F(ConsoleTest, OnlyTheSelectedPageAndPageElevenAreWritten)
{
    // The fixture selected page 1, so page 3 is dropped, while page 11 is written whichever page
    // is selected.
    clConsole::Print(3, 0, 0, "x");
    EXPECT_EQ(Cell(0, 0), '\0');
    clConsole::Print(11, 0, 0, "a%d", 7);
    EXPECT_EQ(Cell(0, 0), 'a');
    EXPECT_EQ(Cell(0, 1), '7');
    clConsole::Print(1, 5, 2, "on");
    EXPECT_EQ(Cell(2, 5), 'o');
}

TEST_F(ConsoleTest, CellsOutsideTheLineAreDropped)
{
    // From column -2 the "ab" falls before the line and 'c' lands in cell 0.
    clConsole::Print(1, -2, 1, "abcd");
    EXPECT_EQ(Cell(1, 0), 'c');
    EXPECT_EQ(Cell(1, 1), 'd');
    // Two characters fit from column 168. The other three must neither run on into row 4 nor
    // overwrite the terminator at index 170.
    clConsole::Print(1, 168, 3, "vwxyz");
    EXPECT_EQ(Cell(3, 168), 'v');
    EXPECT_EQ(Cell(3, 169), 'w');
    EXPECT_EQ(clConsole::GetLine(3)[170], '\0');  // the line's terminator stays
    EXPECT_EQ(Cell(4, 0), '\0');
}

TEST_F(ConsoleTest, RowsOutsideTheGridAndLongTextAreIgnored)
{
    clConsole::Print(1, 0, -1, "x");
    clConsole::Print(1, 0, 64, "x");
    // A text of 256 characters is dropped whole and not shortened. 255 is accepted, and its first
    // 170 characters fill the row.
    clConsole::Print(1, 0, 0, "%s", std::string(256, 'y').c_str());
    for (int row = 0; row < clConsole::height; ++row) {
        EXPECT_EQ(Line(row), std::string(170, '\0'));
    }
    clConsole::Print(1, 0, 0, "%s", std::string(255, 'z').c_str());
    EXPECT_EQ(Line(0), std::string(170, 'z'));
}

TEST_F(ConsoleTest, LaterTextOverwritesAndClearEmpties)
{
    clConsole::Print(1, 0, 0, "hello");
    // Cells 1 and 2 change and no terminator is written behind them, so the "lo" stays.
    clConsole::Print(1, 1, 0, "EL");
    EXPECT_EQ(Line(0).substr(0, 5), "hELlo");
    clConsole::Clear();
    EXPECT_EQ(Cell(0, 0), '\0');
}

TEST_F(ConsoleTest, SetTargetWrapsIntoZeroToNine)
{
    // The page wraps modulo ten to a result that is not negative: -11 % 10 is -1 in C++, but page
    // 9 is selected.
    const struct {
        int page;
        int selected;
    } cases[] = {{-1, 9}, {23, 3}, {10, 0}, {-11, 9}, {4, 4}};
    for (const auto& c : cases) {
        clConsole::SetTarget(c.page);
        EXPECT_EQ(clConsole::target, c.selected) << c.page;
    }
}

TEST_F(ConsoleTest, CallsAfterQuitAreIgnoredAndInitStartsAnEmptyGrid)
{
    clConsole::Print(11, 0, 0, "old");
    clConsole::Quit();
    clConsole::Print(11, 0, 0, "x");
    clConsole::Clear();
    EXPECT_EQ(clConsole::GetLine(0), nullptr) << "a call without a grid makes none";
    // Quitting without a grid has to be harmless. The Init after it must not bring back "old".
    clConsole::Quit();
    clConsole::Init();
    EXPECT_EQ(Line(0), std::string(170, '\0'));
    clConsole::Print(11, 0, 0, "new");
    EXPECT_EQ(Line(0).substr(0, 4), std::string("new\0", 4));
}
