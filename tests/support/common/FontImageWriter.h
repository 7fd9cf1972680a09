#pragma once

#include <string>

#include "common/sprite/SpriteFontTables.h"
#include "tests/support/common/SpritePicture.h"

// How the glyph cells of a written font look.
enum class enGlyphStyle {
    // Every cell that holds a glyph is opaque white with a one-pixel transparent frame,
    // so that each drawn character reads back as a framed white box.
    Box,
    // The characters of ASCII and their full-width forms, and the closing quotes a
    // record's time shows, are drawn as readable white letters where the sprite font
    // places them (the rest stay framed boxes).
    Letter,
};

// Writes the page images of a sprite font under `root`, at the paths of the image
// table, in the table's real sizes: 32-bit images, transparent outside the glyphs.
void WriteFontImages(const std::string& root, FONT_ID font, enGlyphStyle style = enGlyphStyle::Box);

// Where the Letter style draws the letter of `code` in a glyph cell of `font`, in the
// cell's pixels: the pixel font's five columns and seven rows stretched over it.
stCellBox GlyphLetterBox(const stFontData& font, unsigned code);
