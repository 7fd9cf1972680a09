#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMask.h"

// The title of the choice screens: a base strip and, where the base shows its anchor
// part, the title itself with the screen's name and a bike picture.
class clMenuTitle {
public:
    static constexpr int TITLE_ANIME = 134;
    static constexpr int BASE_ANIME = 142;
    static constexpr int ANCHOR_PART = 266;
    static constexpr int BIKE_PART = 1131;
    static constexpr int NAME_PART = 690;
    // The title's loop; a base file longer than LONG_BASE_FRAMES plays it once instead.
    static constexpr int LOOP_FIRST = 101;
    static constexpr int LOOP_FRAMES = 99;
    static constexpr int LONG_BASE_FRAMES = 200;

    // The title sprite looping its whole file.
    clMenuTitle();

    // Starts the base, shows `bikeImage` and `nameImage` in the title's parts, loads the
    // pictures of both and starts the title's loop.
    void setup(int bikeImage, int nameImage);
    // One frame: the base steps, the title restarts its loop when it has run through.
    void update();
    // The base, then the title where the base put its anchor.
    void draw();

    const clSpriteAnime& getTitle() const { return m_title; }
    const clSpriteAnime& getBase() const { return m_base; }

private:
    void loop_();

    clSpriteAnime m_title;
    clSpriteAnime m_base;
    clSpriteAnimeDummyBox m_anchor;
};
