#include "seq/util/name_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "seq/util/NameCheckTables.h"

namespace {

std::string utf8(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

TEST(NameCheckTest, DisguisedWordsAreRefusedAndHiddenOnesPass)
{
    struct Case {
        std::u32string name;
        bool accepted;
    };
    for (const Case& c : {
             Case{U"ＤＥＢＵＧ\u3000", false},  // the whole name
             Case{U"ｄｅｂｕｇ", false},        // lower case
             Case{U"ＤＥＢ．ＵＧ", false},      // a symbol in between
             Case{U"ＤＥＢ－ＵＧ", true},       // the dash folds to a long vowel mark
             Case{U"ＸＤＥＢＵＧ", true},       // no kind boundary cuts the word out
             Case{U"１ＤＥＢＵＧ", false},      // the digit run and the letter run part
             Case{U"ＤＥＢ\u3000ＵＧ", false},  // one kind: compared without its blank
             Case{U"ＳＥＲＶ１ＣＥ", false},    // a digit for Ｉ
             Case{U"ＳＥＲＶ！ＣＥ", false},    // a symbol for Ｉ
             Case{U"ＳＥＲＶＬＣＥ", false},    // Ｌ for Ｉ
             Case{U"ＳＵＰＰ０ＲＴ", false},    // a digit for Ｏ
             Case{U"ＶＡＲＬＯ\u3000", true},  Case{U"ＡＡＡＡＡ\u3000", true},
             Case{U"Ａ＠ＢＣＯ", false},                                          // a mail label after the at sign
             Case{U"ＣＯ＠ＡＢ", true},                                           // before it does not count
             Case{U"＠ＸＣＯＸ", false},       Case{U"０９０１２３４５", false},  // a telephone number
             Case{U"０９０１２\u3000", true},                                     // too short for one
             Case{U"０８０\u3000", true},
         }) {
        EXPECT_EQ(nsNameCheck::Check(c.name), c.accepted) << utf8(c.name);
    }
}

TEST(NameCheckTest, NoFiveCharacterNameFailsTheTelephoneTest)
{
    // Only digits and Roman numerals count; five of them are never enough.
    for (std::u32string name : {U"０９０１２", U"０１２０９", U"０Ⅸ０１２", U"０５７０１"}) {
        name += U'\u3000';
        EXPECT_TRUE(nsNameCheck::Check(name)) << utf8(name);
    }
}

TEST(NameCheckTest, SplitCutsAtKindChangesAndBlanks)
{
    using tPieces = std::vector<std::u32string>;
    EXPECT_EQ(nsNameCheck::Split(U"ＡＢ\u3000ＣＤ"), tPieces{});
    EXPECT_EQ(nsNameCheck::Split(U"１ＡＢ"), (tPieces{U"１", U"ＡＢ"}));
    EXPECT_EQ(nsNameCheck::Split(U"ＡＢ．ＣＤ"), (tPieces{U"ＡＢ", U"．", U"ＣＤ"}));
    // A blank joins the run it stands in, which is then cut at it.
    EXPECT_EQ(nsNameCheck::Split(U"１Ａ\u3000Ｂ"), (tPieces{U"１", U"Ａ\u3000Ｂ", U"Ａ", U"Ｂ"}));
    EXPECT_EQ(nsNameCheck::Split(U"１\u3000\u3000Ａ"), (tPieces{U"１\u3000\u3000", U"Ａ", U"１", U""}));
}

TEST(NameCheckTest, ChangeWord2GivesEveryReadingOfIAndL)
{
    using tPieces = std::vector<std::u32string>;
    EXPECT_EQ(nsNameCheck::ChangeWord2(U"ＡＢ"), tPieces{U"ＡＢ"});
    EXPECT_EQ(nsNameCheck::ChangeWord2(U"ＩＬ"), (tPieces{U"ＩＬ", U"ＬＬ", U"ＩＩ", U"ＬＩ"}));
    EXPECT_EQ(nsNameCheck::ChangeWord2(U"ＬＩＬＩＬ").size(), 32u);
}

TEST(NameCheckTest, TheListsHaveTheirFormOrderAndFixedEntries)
{
    auto capitals = [](std::u32string_view entry) {
        return std::ranges::all_of(entry, [](char32_t c) { return c >= U'Ａ' && c <= U'Ｚ'; });
    };
    const auto& words = nsNameCheck::WordList;
    for (std::u32string_view word : words) {
        EXPECT_TRUE(capitals(word)) << utf8(word);
        EXPECT_GE(word.size(), 3u) << utf8(word);
        EXPECT_LE(word.size(), 20u) << utf8(word);
    }
    EXPECT_TRUE(std::ranges::is_sorted(words));
    EXPECT_EQ(std::ranges::adjacent_find(words), words.end());
    for (std::u32string_view staff :
         {U"ＡＤＭＩＮＩＳＴＲＡＴＯＲ", U"ＤＥＢＵＧ", U"ＥＲＡＳＥ", U"ＭＡＩＮＴＥＮＡＮＣＥ", U"ＳＥＲＶＩＣＥ",
          U"ＳＵＰＰＯＲＴ", U"ＳＵＰＰＯＲＴＣＥＮＴＥＲ"}) {
        EXPECT_TRUE(std::ranges::binary_search(words, staff)) << utf8(staff);
    }

    const auto& labels = nsNameCheck::MailList;
    ASSERT_EQ(labels.size(), 16u);
    EXPECT_TRUE(std::ranges::all_of(labels, capitals));
    EXPECT_EQ(labels[12], U"ＣＯ");
    EXPECT_EQ(labels[13], U"ＣＯＭ");
    EXPECT_EQ(labels[14], U"ＮＥ");
    EXPECT_EQ(labels[15], U"ＮＥＴ");
}
