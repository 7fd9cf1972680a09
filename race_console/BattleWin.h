#pragma once

#include "race_console/ConsoleAnime.h"

// How a count of battle wins shows: the clip of the win animation, its two digits and
// the voice that announces it. The goal result and the result console share it.
namespace nsBattleWin {

struct stShown {
    nsConsoleAnime::stRow clip;
    int tens;
    int units;
    int voice;
};

// Digit images 68..77 for 0..9, shown on parts 68 (tens) and 71 (units).
inline constexpr int WIN_DIGIT_ZERO = 68;
inline constexpr int PART_TENS = 68;
inline constexpr int PART_UNITS = 71;

stShown forWins(int wins);
// Plays the clip of `wins` on `anime` with its digits; returns the voice.
int show(clSpriteAnime& anime, int wins);

}  // namespace nsBattleWin
