#include <gtest/gtest.h>

#include "common/util/Sjis.h"
#include "common/util/SjisTable.h"

TEST(SjisTest, ToUnicode)
{
    const struct {
        const char* what;
        std::string bytes;
        std::wstring expected;
    } cases[] = {
        {"hiragana a", "\x82\xA0", L"\u3042"},
        {"ascii", "A", L"A"},
        {"fullwidth A", "\x82\x60", L"\uFF21"},
        {"half-width katakana pairs with the next byte", "\xB1\x41", L"\u3000"},
        {"lone lead byte at the end", "A\x82", L"A\u3000"},
        {"control byte starts a pair", "\nA", L"\u3000"},
        {"unassigned code", "\x85\x40", L"\u3000"},
        {"vendor extension", "\x87\x40", L"\u3000"},
        {"mixed", "a\x82\xA0z", L"a\u3042z"},
        {"empty", "", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sjis2Unicode(c.bytes), c.expected) << c.what;
    }
}

TEST(SjisTest, OverridesOfDifferingMappings)
{
    const struct {
        const char* bytes;
        wchar_t expected;
    } cases[] = {
        {"\x81\x5F", 0xFF3C}, {"\x81\x60", 0xFF5E}, {"\x81\x61", 0x2016}, {"\x81\x7C", 0xFF0D},
        {"\x81\x91", 0x00A2}, {"\x81\x92", 0x00A3}, {"\x81\xCA", 0x00AC}, {"\x81\x40", 0x3000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sjis2Unicode(c.bytes), std::wstring(1, c.expected)) << std::hex << int(c.expected);
    }
}

TEST(SjisTest, TableLayout)
{
    EXPECT_EQ(SjisTableCodes[0], 0x20);
    EXPECT_EQ(SjisTableCodes[2], 0x21);
    EXPECT_EQ(SjisTableCodes[188], 0x7E);
    EXPECT_EQ(SjisTableCodes[191], 0x20);
    EXPECT_EQ(SjisTableCodes[192], 0x8140);
    EXPECT_EQ(SjisTableCodes[SJIS_TABLE_SIZE - 1], 0xEAFC);
    EXPECT_EQ(SjisTableCodePoints[SJIS_TABLE_SIZE], 0u);
}

TEST(SjisTest, FromUnicode)
{
    EXPECT_EQ(Unicode2Sjis(L"\u3042"), "\x82\xA0");
    EXPECT_EQ(Unicode2Sjis(L"\u00E9"), "\x81\x40");
    EXPECT_EQ(Unicode2Sjis(std::wstring(1, wchar_t(7))), " ");
    EXPECT_EQ(Unicode2Sjis(L"\u3000 A"), "\x81\x40 A");
    EXPECT_EQ(Unicode2Sjis(std::wstring(1, wchar_t(0))), " ");
}
