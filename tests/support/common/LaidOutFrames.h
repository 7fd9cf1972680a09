#pragma once

#include <vector>

#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/SpritePicture.h"

// Animation frames laid out for a player to read, as a screen's own artwork would be:
// each line of parts left to right at its place on the screen, every part as high as the
// line, a number's digits side by side in reading order.

// A part of a line: its image number in the file (an image id, which the program may
// replace, or −row to show a row of the image UV table itself) and the sprite the
// program shows on it (an image id or −row, whose cell, or the plate of its text, gives
// the part's size; 0 for an object the program draws there at its own size, such as a
// text, which takes the line's height of room).
struct stLaidPart {
    int part;
    int sample;
};

// Parts shown on frames firstFrame .. endFrame − 1, the first one's top-left corner at
// (x, y) on the screen.
struct stAnimationLine {
    int firstFrame;
    int endFrame;
    float x;
    float y;
    float height;
    std::vector<stLaidPart> parts;
};

// `count` frames; frame f shows the parts of every line whose frames hold f. `texts` says
// which samples show a text (their plate, not their whole cell, fills the line's height).
std::vector<tAnmFixtureFrame> LaidOutFrames(int count, const std::vector<stAnimationLine>& lines,
                                            const tSpriteTexts& texts);
