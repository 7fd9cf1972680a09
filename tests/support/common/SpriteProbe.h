#pragma once

#include <vector>

class clSpriteManager;

// One sprite a frame entered, as the sprite list holds it: the image (for an entry of
// the image UV table, the table's image with the entry's texture rectangle), the
// position of its first corner and its centre in screen pixels, its rotation (radians,
// of its top edge), its width and height (pixels, the scale applied), the texture
// rectangle and the colour multipliers and additions.
struct stProbedSprite {
    int image = -1;
    float x = 0.0f, y = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    float rotation = 0.0f;
    float width = 0.0f, height = 0.0f;
    float uvLeft = 0.0f, uvTop = 0.0f, uvRight = 0.0f, uvBottom = 0.0f;
    float modulate[4] = {};
    float offset[4] = {};
};

// The sprites entered into `list` since its frame began (the graphic frame's normal list
// when null), in list order.
std::vector<stProbedSprite> ProbeSprites(const clSpriteManager* list = nullptr);
// Those of `sprites` that show `image`.
std::vector<stProbedSprite> SpritesOfImage(const std::vector<stProbedSprite>& sprites, int image);
