#pragma once

#include <span>

#include "common/sprite/clSpriteAnime.h"

class clSpriteManager;

// What the HUD elements share of the sprite layer: animation rows, replacement lists and
// the picture of a race time.
namespace nsConsoleAnime {

// One row of an element's animation: play mode, first frame, frame count (0: to the end).
struct stRow {
    int mode;
    int start;
    int count;
};

// An image part and the UV table entry it shows instead.
struct stReplaceUV {
    int part;
    int entry;
};

// The image that shows nothing.
inline constexpr int IMAGE_NONE = 1;

inline void play(clSpriteAnime& anime, const stRow& row) { anime.setAnime(row.mode, row.start, row.count, 1); }

// Loads animation `file` on `spriteManager` hidden, so that nothing shows before the
// element's opening row, and takes references on its images.
void startHidden(clSpriteAnime& anime, int file);

void replaceUV(clSpriteAnime& anime, std::span<const stReplaceUV> list);

// The parts of a race time's digits: minutes tens and units, seconds tens and units,
// tenths, hundredths, thousandths.
struct stTimeParts {
    int part[7];
};

// Shows `seconds` (truncated toward zero) on `parts` with the ten UV entries from
// `digitZero`; a zero tens-of-minutes digit shows nothing. A negative time shows zeros.
void showTime(clSpriteAnime& anime, const stTimeParts& parts, int digitZero, float seconds);

// Plays one-shot sound `id` through the sound service, when one is registered.
void playOneshot(int id);

}  // namespace nsConsoleAnime
