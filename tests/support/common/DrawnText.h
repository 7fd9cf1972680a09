#pragma once

#include <string>
#include <vector>

#include "tests/support/common/SpritePicture.h"
#include "tests/support/common/SpriteProbe.h"

// The sprite a probed sprite shows, named as the animation files name it: its image id,
// or −row for the row of the image UV table whose rectangle it shows; 0 for none.
int SpriteOf(const stProbedSprite& sprite);

// What a player reads on a drawn frame: the texts of `texts` the unturned `sprites`
// show, each read back from `picture` (the frame as drawn, from the screen's top-left
// corner) where its sprite lies, in lines from the top (texts whose plates share a top
// edge), each left to right. A gap wider than half a text's height reads as a space.
std::vector<std::string> ReadDrawnTexts(const stPicture& picture, const std::vector<stProbedSprite>& sprites,
                                        const tSpriteTexts& texts);
