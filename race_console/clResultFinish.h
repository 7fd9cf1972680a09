#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMaskAnime.h"

// The finish animation at the goal: a masked picture under a second animation, played
// once. States: 0 idle, 1 playing, 2 ended (the owner moves it to 2 once `anime` ended).
class clResultFinish {
public:
    static constexpr int IDLE = 0;
    static constexpr int PLAYING = 1;
    static constexpr int ENDED = 2;

    explicit clResultFinish(clSpriteManager* spriteManager);
    void start();
    // Ends once the animation reached its end, then advances both.
    void update();
    void draw();

    int m_state = IDLE;
    clSpriteManager* m_sprite_manager;
    clSpriteMaskAnime m_mask;
    clSpriteAnime m_anime;
};
