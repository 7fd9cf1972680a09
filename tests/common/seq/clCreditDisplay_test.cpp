/*
 * Checks how a credit number is limited to 0 to 99 and split into three digit images.
 */
#include "common/seq/clCreditDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(CreditDisplay, NumbersShowInTheirDigitPlacesWithBlankLeadingPlaces)
{
    constexpr int B = nsMenuCredit::BLANK_IMAGE;
    // Digit images are consecutive, so a digit's image is the zero image plus its value.
    const auto digit = [](int d) { return nsMenuCredit::DIGIT_IMAGE_ZERO + d; };
    struct Case {
        int value;
        int hundreds, tens, ones;
    };
    // The hundreds place stays blank even for 150, which shows as 99, and -3 shows as a single 0;
    // 42 gives blank, 4, 2.
    const Case cases[] = {
        {-3, B, B, digit(0)},  {0, B, B, digit(0)},         {7, B, B, digit(7)},
        {10, B, digit(1), digit(0)}, {42, B, digit(4), digit(2)}, {98, B, digit(9), digit(8)},
        {99, B, digit(9), digit(9)}, {150, B, digit(9), digit(9)},
    };
    for (const Case& c : cases) {
        int images[3] = {};
        nsMenuCredit::digitImages(c.value, images);
        EXPECT_EQ(images[0], c.hundreds) << c.value;
        EXPECT_EQ(images[1], c.tens) << c.value;
        EXPECT_EQ(images[2], c.ones) << c.value;
    }
}

TEST(CreditDisplay, StoredNumbersAreClampedIntoZeroToNinetyNine)
{
    EXPECT_EQ(nsMenuCredit::clampNumber(-1), 0);
    EXPECT_EQ(nsMenuCredit::clampNumber(0), 0);
    EXPECT_EQ(nsMenuCredit::clampNumber(55), 55);
    EXPECT_EQ(nsMenuCredit::clampNumber(150), 99);
}

}  // namespace
