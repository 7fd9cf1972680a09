/*
 * Checks that a race time is split into seven digit pictures by cutting off, not rounding, the
 * thousandths.
 */
#include "race_console/ConsoleAnime.h"

#include <gtest/gtest.h>

namespace {

constexpr nsConsoleAnime::stTimeParts Parts = {{10, 11, 12, 13, 14, 15, 16}};
constexpr int ZERO = 100;

// The digit each part shows (the UV entry less `ZERO`), -1 for the blank picture.
std::vector<int> Shown(const clSpriteAnime& anime)
{
    std::vector<int> digits;
    for (int part : Parts.part) {
        // The replacement is the negated UV entry, so -108 reads as 108 - 100 = 8.
        const int replaced = anime.getImageReplace(part);
        digits.push_back(replaced == nsConsoleAnime::IMAGE_NONE ? -1 : -replaced - ZERO);
    }
    return digits;
}

TEST(ConsoleAnimeTest, TheTimePictureTruncatesEachDigit)
{
    struct stCase {
        float seconds;
        std::vector<int> digits;
    };
    // 83.4567 s is 1'23"456 with the leading ten-minutes digit blank, while 600 s fills it.
    // Negative times show as zero.
    const stCase cases[] = {
        {83.4567f, {-1, 1, 2, 3, 4, 5, 6}}, {600.0f, {1, 0, 0, 0, 0, 0, 0}},  {0.0f, {-1, 0, 0, 0, 0, 0, 0}},
        {-3.0f, {-1, 0, 0, 0, 0, 0, 0}},    {5999.999f, {9, 9, 5, 9, 9, 9, 9}}, {59.5f, {-1, 0, 5, 9, 5, 0, 0}},
    };
    clSpriteAnime anime;
    for (const stCase& c : cases) {
        nsConsoleAnime::showTime(anime, Parts, ZERO, c.seconds);
        EXPECT_EQ(Shown(anime), c.digits) << c.seconds;
    }
}

}  // namespace
