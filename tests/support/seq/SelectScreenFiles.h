#pragma once

#include <vector>

#include "tests/support/seq/NameEntryDataTree.h"

// The animation files of the bike and course select screens, their parts laid out on
// the screen, and the images the screens put into those parts.

// The bike select: the header anchors at the top (title left, timer right), the
// background's parts small at the bottom right, the frame whose resting part covers
// the left half of the screen (FRAME_COVER_WIDTH wide, for bike 0's frame picture) and
// whose other parts stand at the top right, the plate's parts at the right.
inline constexpr float FRAME_COVER_WIDTH = 680.0f;
// The course select: panel place p (showing course 4, 2, 0, 3, 1 for p = 0..4) at
// x = 60 + 260 p along the bottom half, each course's parts at its place in every file,
// the message, the last-clear pictures, the decision panel and the anchors above.
std::vector<stMenuAnimationFixture> SelectScreenAnimations();
std::vector<int> SelectScreenImages();
