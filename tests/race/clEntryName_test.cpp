/*
 * Checks that a name is a flag plus a fixed run of characters, that both take part in equality,
 * and that reads outside the characters give zero.
 */
#include "race/clEntryName.h"

#include <gtest/gtest.h>

TEST(EntryNameTest, TheBlankNameIsFiveIdeographicSpacesMarkedAsSet)
{
    const clEntryName blank = clEntryName::blank();
    EXPECT_TRUE(blank.isSet());
    for (int i = 0; i < clEntryName::LENGTH; ++i) {
        EXPECT_EQ(blank.getChar(i), 0x3000u) << i;
    }
    EXPECT_NE(blank, clEntryName(false, blank.getChars())) << "the flag is part of the name";
}

TEST(EntryNameTest, ANewNameIsEmptyAndUnsetAndReadsZeroOutsideItsCharacters)
{
    const clEntryName name(false, {'R', 'I', 'D', 'E', 'R'});
    EXPECT_FALSE(name.isSet());
    EXPECT_EQ(name.getChar(0), uint32_t('R'));
    EXPECT_EQ(name.getChar(4), uint32_t('R'));
    // Index 5 is one past the five characters and -1 is one before them.
    EXPECT_EQ(name.getChar(5), 0u);
    EXPECT_EQ(name.getChar(-1), 0u);
    EXPECT_EQ(clEntryName(), clEntryName(false, {0, 0, 0, 0, 0}));
}
