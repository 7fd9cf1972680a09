/*
 * Helps HUD elements drive their sprite animations, show a race time as seven digit pictures and
 * sound a one-shot.
 */
#include "race_console/ConsoleAnime.h"

#include <cmath>

#include "common/system/clSoundService.h"

namespace nsConsoleAnime {

void startHidden(clSpriteAnime& anime, int file)
{
    anime.setAnime(file, ANM_HIDE_AT_END, 0, 0, 1);
    anime.loadSprite();
}

void replaceUV(clSpriteAnime& anime, std::span<const stReplaceUV> list)
{
    for (const stReplaceUV& replace : list) {
        anime.setImageReplaceUV(replace.part, replace.entry);
    }
}

void showTime(clSpriteAnime& anime, const stTimeParts& parts, int digitZero, float seconds)
{
    // Also turns a NaN into zero, since the comparison fails for it.
    const double t = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    const long long s = static_cast<long long>(t);
    // 75.5 seconds give 0, 1, 1, 5, 5, 0, 0, a blank followed by 1:15.500. Minutes wrap to zero at
    // 100.
    const long long digits[7] = {
        (s / 600) % 10,
        (s / 60) % 10,
        (s % 60) / 10,
        s % 10,
        static_cast<long long>(t * 10.0) % 10,
        static_cast<long long>(t * 100.0) % 10,
        static_cast<long long>(t * 1000.0) % 10,
    };
    for (int i = 0; i < 7; ++i) {
        const int entry = digitZero + static_cast<int>(digits[i]);
        // Only the first digit is blanked; a zero in the minutes' units still shows.
        if (i == 0 && digits[0] == 0) {
            anime.setImageReplace(parts.part[0], IMAGE_NONE);
        } else {
            anime.setImageReplaceUV(parts.part[i], entry);
        }
    }
}

void playOneshot(int id)
{
    if (clSoundService* sound = clSoundService::getInstance()) {
        sound->playOneshot(id);
    }
}

}  // namespace nsConsoleAnime
