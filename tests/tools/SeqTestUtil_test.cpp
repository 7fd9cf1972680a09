#include "tools/SeqTestUtil.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DesignSheetWriter.h"

namespace {

struct stNumberCase {
    const char* text;
    int integer;
    bool integerRead;
    float number;
};

// How a cell reads as a whole number and as a float, the lenient rules the designers'
// sheets have always been read by.
TEST(SeqTestUtil, CellTextsReadAsNumbers)
{
    const stNumberCase cases[] = {
        {"123", 123, true, 123.0f}, {"-45", -45, true, -45.0f}, {"+7", 7, true, 7.0f},    {"12.5", 12, true, 12.5f},
        {"1.25", 1, true, 1.25f},   {"-1.5", -1, true, -1.5f},  {"-0.5", 0, true, -0.5f}, {"-.25", 0, false, -0.25f},
        {".5", 5, true, 0.5f},      {"1.2.3", 1, true, 1.2f},   {"1e3", 1, true, 1.0f},   {"5x", 5, true, 5.0f},
        {"x5", 5, true, 5.0f},      {"ab", 0, false, 0.0f},     {"-", 0, false, 0.0f},    {"", 0, true, 0.0f},
    };
    for (const stNumberCase& c : cases) {
        const int length = static_cast<int>(std::string(c.text).size());
        int integer = -99;
        EXPECT_EQ(strToInt<clDigit10>(&integer, c.text, length), c.integerRead) << c.text;
        EXPECT_EQ(integer, c.integer) << c.text;
        EXPECT_FLOAT_EQ(strToFloat(c.text, length), c.number) << c.text;
    }
    EXPECT_FALSE(strToInt<clDigit10>(nullptr, "1", 1));
}

// The C float constant a cell becomes: in the bike files always with an "f" added, in
// the make-status files only when the text has none; an exponent takes no point.
TEST(SeqTestUtil, CellTextsBecomeFloatConstants)
{
    const struct {
        const char* cell;
        const char* literal;
        const char* floating;
    } cases[] = {
        {"12", "12.0f", "12.0f"}, {"0.25", "0.25f", "0.25f"},    {"-3", "-3.0f", "-3.0f"}, {"2.5f", "2.5ff", "2.5f"},
        {"", ".0f", ".0f"},       {"1e-05", "1e-05f", "1e-05f"}, {"1E6", "1E6f", "1E6f"},  {"0.85", "0.85f", "0.85f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nsSeqTestUtil::FloatLiteral(c.cell), c.literal) << c.cell;
        std::string text = c.cell;
        EXPECT_EQ(nsMakeStatus::setFloatingStr(&text), c.floating) << c.cell;
        EXPECT_EQ(text, c.floating) << c.cell;
    }
}

// Only plain numbers, or brace lists of them, may be copied into a script the game runs.
TEST(SeqTestUtil, OnlyNumberTextsPassIntoScripts)
{
    const struct {
        const char* cell;
        bool number;
        bool list;
    } cases[] = {
        {"90", true, true},
        {"-0.5", true, true},
        {".5", true, true},
        {"5.", true, true},
        {"", false, false},
        {"-", false, false},
        {".", false, false},
        {"1.2.3", false, false},
        {"+7", false, false},
        {"1e3", false, false},
        {"0 os.exit()", false, false},
        {"0;os.exit()", false, false},
        {"0\nos.exit()", false, false},
        {"{1, 2.5, -3}", false, true},
        {"{ 4 }", false, true},
        {"{}", false, false},
        {"{1,}", false, false},
        {"{1, os.exit()}", false, false},
        {"{1} os.exit()", false, false},
        {"{1, {2}}", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nsSeqTestUtil::IsNumberText(c.cell), c.number) << c.cell;
        EXPECT_EQ(nsSeqTestUtil::IsNumberListText(c.cell), c.list) << c.cell;
    }
}

// A parameter is looked up by whole cells, first match from the top left, never in a
// comment line; a line too short for its column reads as an empty cell.
TEST(SeqTestUtil, ParameterLookupReadsTheObjectsLine)
{
    clCSVObject sheet;
    sheet.parse(nsDesignSheetWriter::SheetText({
        {"// speed", "brake"},
        {"name", "speed", "brake", "brake"},
        {"chara1", "90", "0.5", "7"},
        {"chara2", "80"},
    }));
    EXPECT_EQ(nsSeqTestUtil::l_GetParam(sheet, "speed", 1), "90");
    EXPECT_EQ(nsSeqTestUtil::l_GetParam(sheet, "brake", 1), "0.5");
    EXPECT_EQ(nsSeqTestUtil::l_GetParam(sheet, "brake", 2), "");
    EXPECT_EQ(nsSeqTestUtil::l_GetParam(sheet, "speed", 7), "");
}

// A parameter no line holds, or one that differs only in case or a blank, stops the
// program: one line on standard output and status 1.
TEST(SeqTestUtil, AbsentParameterStopsWithItsName)
{
    clCSVObject sheet;
    sheet.parse("name,brake ,Speed\nchara1,1,2\n");
    for (const char* name : {"brake", "speed"}) {
        const stChildRun run = RunInChild([&] { nsSeqTestUtil::l_GetParam(sheet, name, 1); });
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.output, std::string("nothing parameter : ") + name + "\n");
    }
}

}  // namespace
