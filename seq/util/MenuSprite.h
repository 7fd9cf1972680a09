#pragma once

#include <span>

#include "common/sprite/clSpriteAnime.h"
#include "seq/util/MenuTables.h"

// The segments the menu screens start whole files with.
inline constexpr stMenuAnimRow MENU_LOOP_WHOLE = {ANM_LOOP, 0, 0};
inline constexpr stMenuAnimRow MENU_ONCE_WHOLE = {ANM_ONCE, 0, 0};
inline constexpr stMenuAnimRow MENU_HIDE_WHOLE = {ANM_HIDE_AT_END, 0, 0};

// Starts segment `row` of the file the sprite holds, one frame a frame.
inline void PlayRow(clSpriteAnime& sprite, const stMenuAnimRow& row)
{
    sprite.setAnime(row.mode, row.first, row.count, 1);
}

// Reads animation file `file` and starts segment `row` of it.
inline void PlayFile(clSpriteAnime& sprite, int file, const stMenuAnimRow& row)
{
    sprite.setAnime(file, row.mode, row.first, row.count, 1);
}

// Empties the parts / gives them their own images back.
inline void EmptyParts(clSpriteAnime& sprite, std::span<const int> parts)
{
    for (int part : parts) {
        sprite.setImageReplace(part, MENU_EMPTY_IMAGE);
    }
}
inline void RestoreParts(clSpriteAnime& sprite, std::span<const int> parts)
{
    for (int part : parts) {
        sprite.setImageReplace(part, 0);
    }
}

// A bike type or course taken from a linked cabinet's 3-bit field, kept to the five
// entries of the tables it indexes.
inline int MenuTableIndex(int value) { return value < 0 ? 0 : (value > 4 ? 4 : value); }

// Whether the sprite's segment has run to its end. A file that did not load counts as
// ended, so a screen missing a picture file goes on rather than waiting for ever.
inline bool SegmentEnded(const clSpriteAnime& sprite) { return sprite.isBound() || !sprite; }
