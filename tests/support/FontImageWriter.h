#pragma once

#include <string>

#include "common/sprite/SpriteFontTables.h"

// Writes the page images of a sprite font under `root`, at the paths of the image
// table, in the table's real sizes: 32-bit images in which every cell that holds a
// glyph is opaque white with a one-pixel transparent frame, and everything else is
// transparent, so that each drawn character reads back as a framed white box.
void WriteFontImages(const std::string& root, FONT_ID font);
