#pragma once

#include <map>
#include <string>

#include "tests/support/common/Picture.h"

// What a player reads on the sprites cut from the tree's images: by sprite, named as the
// animation files name it (an image id, or −row for a row of the image UV table), the
// text it shows. An empty text shows nothing, whatever the picture's field (a blank
// place of a number, a shadow).
using tSpriteTexts = std::map<int, std::string>;

// A rectangle of a picture in pixels, from its top-left corner.
struct stCellBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Whether rows of the image UV table cut image `id` into cells.
bool IsCutIntoCells(int id);
// The image a sprite is cut from, and the cell it cuts, in the pixels of the image's
// real size: a row's rectangle, or a whole image.
int ImageOfSprite(int sprite);
stCellBox CellOfSprite(int sprite);
// Where the sprite's text or name lies in its cell, in the cell's pixels: the whole
// cell, or where a smaller cell lies inside it (the table has one such pair), the widest
// strip of it beside that one.
stCellBox TextBoxOfSprite(int sprite);
// The part of the sprite's cell that shows anything, in the cell's pixels: the plate of
// its text in `texts` (of one character when the text is empty), or the whole cell.
stCellBox VisibleBoxOfSprite(int sprite, const tSpriteTexts& texts);

// The picture of image `id` in its real size on `field`, showing what each sprite cut
// from it stands for: an image the UV table cuts into cells draws every cell on its
// own (a smaller cell inside another over it), as its text in `texts` or else named
// "uv_" and its row in a light frame; an image with a text in `texts` shows that text;
// any other image its file name in a light frame (see LabelledPicture). A text's cell is
// clear but for the text's plate, whatever the field.
stPicture SpritePicture(int id, const tSpriteTexts& texts, stPicture::tRGBA field);

// Draws `text` in the pixel font, white on a dark plate, centred in `box` and at most
// TEXT_HEIGHT_SHARE of its height (so that the digits of a number laid out closer than
// their pictures' width stay apart), in whole pixels a font pixel; nothing when the box
// is too small for one.
inline constexpr float TEXT_HEIGHT_SHARE = 0.6f;
void DrawCellText(stPicture& picture, const stCellBox& box, const std::string& text);
// A light frame round `box` and `name` inside it at the top left, as large as fits (up
// to four pixels a font pixel); a name too long for the box is shortened to its part
// after an underscore that fits, and left out when none does.
void DrawNamedCell(stPicture& picture, const stCellBox& box, const std::string& name);

// The `length` characters of the text sprite `sprite` shows, read from `picture` where
// the sprite's cell shows over `drawn` (scaled, not turned): each font pixel read at its
// centre, lit when white. A character that matches none within `tolerance` font pixels
// reads as '?'.
std::string ReadSpriteText(const stPicture& picture, const stCellBox& drawn, int sprite, int length, int tolerance = 0);
