#pragma once

#include <vector>

#include "tests/support/seq/NameEntryDataTree.h"

// The animation files of the linked cabinets' screens and of the developer menus'
// entry and story screens, their parts laid out on the screen: the battle information's stage across the top, its seat
// markers along the middle (the panel of a seat hangs at its marker's anchor) and the panel's parts in a small block
// under the anchor.
std::vector<stMenuAnimationFixture> LinkScreenAnimations();
// The pictures those screens put into the files' parts.
std::vector<int> LinkScreenImages();
// Parts that stand in for a place and are never drawn.
std::vector<int> LinkScreenAnchorParts();
