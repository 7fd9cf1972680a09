#pragma once

#include "common/fbo.h"
#include "common/shader.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMask.h"

#include <memory>

class clSpriteManager;

// A picture animation shown through the shape of a mask animation: the picture is drawn
// into an off-screen target, then the mask's sprites are drawn with the alpha-mask
// shader, which takes the colour from the picture and the coverage from the mask.
// Main thread only.
class clSpriteMaskAnime {
public:
    clSpriteMaskAnime();

    // Starts both animations looping over their whole files.
    void init(int pictureAnime, int maskAnime);
    void update();
    // Draws what the manager holds so far, then the masked picture over it; the manager
    // is open again afterwards for the sprites above. Null: the graphic frame's normal list.
    void draw(clSpriteManager* manager);

    bool isActive() const { return m_active; }
    clSpriteAnime& getPicture() { return m_picture; }
    clSpriteAnime& getMask() { return m_mask; }

private:
    bool m_active = false;
    clSpriteAnime m_picture;
    clSpriteAnime m_mask;
    clFrameBufferObject m_target;
    clShader m_shader;
};

// One image of a picture animation masked by one image of a mask animation inside a
// single sprite, through the sprite manager's mask shader: two boxes take the places of
// the two images and give the masked sprite its placement.
class clSpriteMaskAnimeSimple {
public:
    clSpriteMaskAnimeSimple();
    ~clSpriteMaskAnimeSimple();
    clSpriteMaskAnimeSimple(const clSpriteMaskAnimeSimple&) = delete;
    clSpriteMaskAnimeSimple& operator=(const clSpriteMaskAnimeSimple&) = delete;

    void init(int pictureAnime, int maskAnime, int image, int maskImage);
    // Steps both animations and draws them, which places the two boxes.
    void update();
    void entry(clSpriteManager* manager);

    bool isActive() const { return m_active; }
    const clSpriteAnimeDummyBox& getPictureBox() const { return m_picture_box; }
    const clSpriteAnimeDummyBox& getMaskBox() const { return m_mask_box; }

private:
    bool m_active = false;
    clSpriteAnime m_picture;
    clSpriteAnime m_mask;
    clSpriteAnimeDummyBox m_picture_box;
    clSpriteAnimeDummyBox m_mask_box;
    std::unique_ptr<clSpriteMask> m_sprite_mask;
};
