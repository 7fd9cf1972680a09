#pragma once

#include <vector>

#include "tests/support/common/AnmWriter.h"

struct stMenuAnimationFixture {
    int id;
    std::vector<tAnmFixtureFrame> frames;
};

// The name entry screen's animation files: the record name row above the entry row,
// the board's 58 cells in their rows with the buttons under them, the rank
// announcement in the middle, the anchors of the title and the countdown, every file
// long enough for every segment the screen plays.
std::vector<stMenuAnimationFixture> NameEntryAnimations();
// The pictures the screen puts into those files' parts.
std::vector<int> NameEntryReplacementImages();
