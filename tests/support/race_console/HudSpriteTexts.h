#pragma once

#include "tests/support/common/SpritePicture.h"

// What the race HUD's digit and letter sprites show, taken from the HUD's own tables:
// the speed, gear and revolution digits and the transmission of every meter; the digits
// of the rest time, the times, the lap and lap count, the position and riders count,
// the win count, the final and time-up positions and the time-attack board, with the
// times' marks, the slashes, the rank's blank second digit and the board's place marks;
// the start count's letters; and the finish's word.
const tSpriteTexts& HudSpriteTexts();

// The picture the tree's finish animation shows ("cons_goal_image").
inline constexpr int HUD_FINISH_IMAGE = 521;
