#pragma once

#include <string>
#include <vector>

#include "common/sprite/SpriteFontTables.h"
#include "tests/support/common/Picture.h"
#include "tests/support/common/SpriteProbe.h"

// What a player reads on the glyphs of sprite font `font` drawn into `picture` (the frame
// as drawn, from the screen's top-left corner), the tree's font pages written in the
// Letter style (FontImageWriter): the letter of each unturned glyph sprite of `sprites`
// cut from the font's pages, read back from the picture where its sprite lies as a
// full-width code shows it (each font pixel at its centre, lit when light), in lines
// from the top (glyphs that share a top edge), each left to right. A glyph that shows
// no letter reads as a space, one that matches none as '?'.
std::vector<std::string> ReadDrawnGlyphs(const stPicture& picture, const std::vector<stProbedSprite>& sprites,
                                         FONT_ID font);
