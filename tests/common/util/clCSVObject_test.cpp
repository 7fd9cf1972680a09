/*
 * Checks clCSVObject on the way from text to cells and back. Text enters through parse or load, is
 * held as rows of string cells, and comes out as text, numbers, search positions or a dump. Cells
 * are addressed by x, then y, both counted from 0. Loads add to the rows already held, so each
 * test works on objects of its own.
 */
#include <gtest/gtest.h>

#include "common/util/clCSVObject.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

using tSheet = std::vector<std::vector<std::string>>;

// Gathers the rows into one nested vector, so a single comparison covers the row count, the cells
// in each row and their text.
tSheet Parse(const std::string& text)
{
    clCSVObject csv;
    csv.parse(text);
    tSheet sheet;
    for (unsigned y = 0; y < csv.getRowCount(); ++y) {
        sheet.push_back(csv.getRow(y));
    }
    return sheet;
}

}  // namespace

TEST(CSVObjectTest, ParsingRules)
{
    // A // in the middle of a line drops the whole line, "x" before it included. An empty line
    // still makes a row, holding one empty cell.
    const struct {
        const char* what;
        std::string text;
        tSheet expected;
    } cases[] = {
        {"quoted comma", "a,\"b,c\",d\n", {{"a", "b,c", "d"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        {"two quotes alone", "\"\"\n", {{"\""}}},
        {"quoted cells on two lines", "\"x\"\n\"y\"\n", {{"x"}, {"y"}}},
        {"line feed inside quotes", "\"a\nb\",c\n", {{"a\nb", "c"}}},
        {"comment lines", "// head\nkeep\nx//y,1\nlast\n", {{"keep"}, {"last"}}},
        {"no final line feed", "a,b", {{"a", "b"}}},
        {"empty line and trailing comma", "a,\n\nb\n", {{"a", ""}, {""}, {"b"}}},
        {"carriage returns dropped", "a,\"b\r\",c\r\nd\r\n", {{"a", "b", "c"}, {"d"}}},
        {"unbalanced quote runs to the end", "a,\"b\nc,d\n", {{"a", "b\nc,d\n"}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.text), c.expected) << c.what;
    }
}

TEST(CSVObjectTest, LoadAppendsAndRemembersTheSheet)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "data/excel/lamp.csv", "id,name\n1,red\n");
    clCSVObject csv("data/excel/lamp.csv");
    EXPECT_TRUE(csv.isOpen());
    EXPECT_STREQ(csv.getSheet(), "data/excel/lamp.csv");
    EXPECT_EQ(csv.getCell(1, 1), "red");
    csv.load("data/excel/missing.csv");
    EXPECT_FALSE(csv.isOpen());
    EXPECT_EQ(csv.getRowCount(), 2u) << "a failed load keeps the lines";
    // Two rows were kept through the failed load and the same two are added again: 2 + 2 = 4.
    csv.load("data/excel/lamp.csv");
    EXPECT_EQ(csv.getRowCount(), 4u);
}

TEST(CSVObjectTest, CellNumbers)
{
    clCSVObject csv;
    csv.parse("12,-12,+12,x12,12ab,-,ab,,007\n1.5,-1.25,-0.5,-.5,.5,3,abc,2.05x\n");
    // Characters before the number are skipped and reading stops after its digits, so "x12" and
    // "12ab" both give 12. A cell without digits gives 0.
    const int ints[] = {12, -12, 12, 12, 12, 0, 0, 0, 7};
    for (unsigned x = 0; x < 9; ++x) {
        EXPECT_EQ(csv.getCellInt(x, 0), ints[x]) << csv.getCell(x, 0);
    }
    const float floats[] = {1.5f, -1.25f, -0.5f, -0.5f, 0.5f, 3.0f, 0.0f, 2.05f};
    for (unsigned x = 0; x < 8; ++x) {
        EXPECT_NEAR(csv.getCellFloat(x, 1), floats[x], 1e-6f) << csv.getCell(x, 1);
    }
}

TEST(CSVObjectTest, StrToIntReportsFailure)
{
    int value = 5;
    EXPECT_FALSE(strToInt<clDigit10>(nullptr, "1", 1));
    EXPECT_TRUE(strToInt<clDigit10>(&value, "", 0));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(strToInt<clDigit10>(&value, "-", 1));
    EXPECT_FALSE(strToInt<clDigit10>(&value, nullptr, 3));
    EXPECT_TRUE(strToInt<clDigit10>(&value, "1234", 2)) << "only `length` characters count";
    EXPECT_EQ(value, 12);
}

TEST(CSVObjectTest, PositionsOutsideTheSheetAreEmpty)
{
    clCSVObject csv;
    csv.parse("a,1\n");
    EXPECT_EQ(csv.getCell(5, 0), "");
    EXPECT_EQ(csv.getCell(0, 9), "");
    EXPECT_TRUE(csv.getRow(3).empty());
    EXPECT_EQ(csv.getCellInt(9, 9), 0);
    EXPECT_EQ(csv.getCellFloat(9, 9), 0.0f);
    csv.setCell("x", 7, 7);
    csv.setCell("b", 0, 0);
    EXPECT_EQ(csv.getCell(0, 0), "b");
}

TEST(CSVObjectTest, SearchWindow)
{
    clCSVObject csv;
    csv.parse("k,a,b,c\nk,x,y,z\nk,a,q,r\n");
    // The arguments after the text are x0, y0, w and h, and a w or h of 0 leaves that side open to
    // the sheet's edge. getColumnNo answers with the y of the match and getRowNo with its x,
    // counted from the sheet's corner, not the window's: "b" gives 2.
    EXPECT_EQ(csv.getColumnNo("y", 0, 0, 0, 0), 1);
    EXPECT_EQ(csv.getRowNo("y", 0, 0, 0, 0), 2);
    EXPECT_EQ(csv.getRowNo("c", 1, 0, 2, 0), -1) << "w = 2 from x0 = 1 sees cells 1 and 2 only";
    EXPECT_EQ(csv.getRowNo("b", 1, 0, 2, 0), 2);
    EXPECT_EQ(csv.getColumnNo("a", 0, 1, 0, 0), 2);
    EXPECT_EQ(csv.getColumnNo("a", 0, 1, 0, 1), -1);
    EXPECT_EQ(csv.getColumnNo("k", 0, 9, 0, 0), -1);
    EXPECT_EQ(csv.getColumnNo("a", 0, 0, 100, 100), 0);
}

TEST(CSVObjectTest, DumpFileQuotesCellsWithCommas)
{
    TempWorkDir dir;
    clCSVObject csv;
    csv.parse("a,\"b,c\"\nd\n");
    csv.dumpFile("out.csv");
    // The file form puts a comma after the last cell too, so parsing it again would add an empty
    // cell to each row.
    EXPECT_EQ(ReadDataFile(dir.path(), "out.csv"), "a,\"b,c\",\nd,\n");
    testing::internal::CaptureStdout();
    csv.dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"a\", \"b,c\", \n\"d\", \n");
}
