/*
 * Checks the Shift JIS conversions in both directions, first on chosen cases and then
 * exhaustively. SjisReference builds its answers from the same table as the maps it searches, so
 * the last test compares two ways of looking up the data and not the data itself; the earlier
 * tests pin sample values. In both directions a character with no mapping becomes a space and the
 * conversion goes on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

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
    // Published mappings disagree on codes such as these: 0x8160 is U+301C in some and must be
    // U+FF5E here, while 0x8191 must be U+00A2 and not the fullwidth U+FFE0.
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
    // The entries checked here advance by two per code: 2 * (0x7E - 0x20) = 188.
    EXPECT_EQ(SjisTableCodes[188], 0x7E);
    // 0x20 is in the table a second time, so which entry a search finds first matters.
    EXPECT_EQ(SjisTableCodes[191], 0x20);
    EXPECT_EQ(SjisTableCodes[192], 0x8140);
    EXPECT_EQ(SjisTableCodes[SJIS_TABLE_SIZE - 1], 0xEAFC);
    // The code points have one entry more than SJIS_TABLE_SIZE counts, and it is zero.
    EXPECT_EQ(SjisTableCodePoints[SJIS_TABLE_SIZE], 0u);
}

TEST(SjisTest, FromUnicode)
{
    EXPECT_EQ(Unicode2Sjis(L"\u3042"), "\x82\xA0");
    // Above 0x7F a character without a code becomes the two-byte space 81 40; the control
    // character below becomes the one-byte space.
    EXPECT_EQ(Unicode2Sjis(L"\u00E9"), "\x81\x40");
    EXPECT_EQ(Unicode2Sjis(std::wstring(1, wchar_t(7))), " ");
    EXPECT_EQ(Unicode2Sjis(L"\u3000 A"), "\x81\x40 A");
    EXPECT_EQ(Unicode2Sjis(std::wstring(1, wchar_t(0))), " ");
}

// The conversions as a search of the table from its start gives them, over maps of the
// first entry of every code and every code point, built by walking the table once.
class SjisReference {
public:
    SjisReference()
    {
        for (int i = 0; i < SJIS_TABLE_SIZE; ++i) {
            // try_emplace leaves an existing key alone, so the first entry wins; assigning would
            // keep the last.
            m_code_point.try_emplace(SjisTableCodes[i], SjisTableCodePoints[i]);
            m_code.try_emplace(SjisTableCodePoints[i], SjisTableCodes[i]);
        }
        // Code point 0 in the extra entry gives a space, unless an earlier entry already had it.
        m_code.try_emplace(SjisTableCodePoints[SJIS_TABLE_SIZE], uint16_t(' '));
    }

    std::wstring toUnicode(const std::string& text) const
    {
        std::wstring result;
        for (size_t at = 0; at < text.size();) {
            const auto first = static_cast<unsigned char>(text[at]);
            const auto single = m_code_point.find(first);
            // A byte stands alone only when it is below 0x80 and in the table. The newline is not,
            // so "\nA" is read as the pair 0x0A41 and gives one U+3000.
            if (first < 0x80 && single != m_code_point.end()) {
                result.push_back(static_cast<wchar_t>(single->second));
                at += 1;
            } else if (at + 1 == text.size()) {
                result.push_back(0x3000);
                at += 1;
            } else {
                // The cast keeps a second byte such as 0xA0 from being sign-extended over the
                // first; 82 A0 must give 0x82A0.
                const auto pair = m_code_point.find(first << 8 | static_cast<unsigned char>(text[at + 1]));
                result.push_back(pair != m_code_point.end() ? static_cast<wchar_t>(pair->second) : 0x3000);
                at += 2;
            }
        }
        return result;
    }

    std::string fromUnicode(wchar_t c) const
    {
        const auto found = m_code.find(static_cast<uint32_t>(c));
        if (found == m_code.end()) {
            // The unsigned cast puts negative values above 0x7F, so -1 becomes the two-byte space.
            return static_cast<uint32_t>(c) > 0x7F ? "\x81\x40" : " ";
        }
        const uint16_t code = found->second;
        if (code > 0x7F) {
            return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        }
        return std::string(1, static_cast<char>(code));
    }

private:
    std::map<uint32_t, uint32_t> m_code_point;
    std::map<uint32_t, uint16_t> m_code;
};

TEST(SjisTest, EveryCodeAndCodePointConvertsAsTheFirstTableEntryGivesIt)
{
    const SjisReference reference;
    std::string pairs;
    for (int code = 0; code < 0x10000; ++code) {
        const std::string text = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        ASSERT_EQ(Sjis2Unicode(text), reference.toUnicode(text)) << std::hex << code;
        // The low byte alone covers the case of a text that ends in the middle of a pair.
        ASSERT_EQ(Sjis2Unicode(text.substr(1)), reference.toUnicode(text.substr(1))) << std::hex << code;
        pairs += text;
    }
    // Joined, the bytes can pair across codes: the 0x82 that ends 0x4182 is followed by the 0x41
    // of 0x4183.
    EXPECT_EQ(Sjis2Unicode(pairs), reference.toUnicode(pairs)) << "all codes in one text";

    std::wstring wide;
    // The range runs one past U+10FFFF, the last Unicode code point, and the extremes of 32 bits
    // follow.
    for (uint32_t c = 0; c <= 0x110000; ++c) {
        wide.push_back(static_cast<wchar_t>(c));
    }
    for (const int32_t c : {-1, INT32_MIN, INT32_MAX}) {
        wide.push_back(static_cast<wchar_t>(c));
    }
    std::string expected;
    for (const wchar_t c : wide) {
        expected += reference.fromUnicode(c);
    }
    EXPECT_EQ(Unicode2Sjis(wide), expected);
    // The inclusive bound takes in the extra entry, and converting one character at a time lets a
    // failure name its index.
    for (int i = 0; i <= SJIS_TABLE_SIZE; ++i) {
        const auto c = static_cast<wchar_t>(SjisTableCodePoints[i]);
        ASSERT_EQ(Unicode2Sjis(std::wstring(1, c)), reference.fromUnicode(c)) << i;
    }
}
