#pragma once

#include "tests/support/common/SpritePicture.h"

// What the digit sprites of the screens and front overlays show, taken from their own
// tables: the menu countdown's, the credit prompt's and the continue screen's digits
// and the name entry's place digits (whose shadow pictures show nothing), and the blank
// second fonts of the lower ranking bars; with the race HUD's (HudSpriteTexts), whose
// win digits the front's join-in notice shares.
const tSpriteTexts& ScreenSpriteTexts();
