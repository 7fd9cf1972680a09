/*
 * Plays a base strip and a title sprite that follows it: the base is drawn first and leaves its
 * anchor part's position in m_anchor, from which the title takes its place.
 */
#include "seq/util/clMenuTitle.h"

#include "seq/util/MenuSprite.h"

clMenuTitle::clMenuTitle() { PlayFile(m_title, TITLE_ANIME, MENU_LOOP_WHOLE); }

void clMenuTitle::setup(int bikeImage, int nameImage)
{
    PlayFile(m_base, BASE_ANIME, MENU_LOOP_WHOLE);
    m_base.setImageReplace(ANCHOR_PART, &m_anchor);
    m_base.loadSprite();
    m_title.setImageReplace(BIKE_PART, bikeImage);
    m_title.setImageReplace(NAME_PART, nameImage);
    m_title.loadSprite();
    loop_();
    // The segment from frame 101 plays once here, replacing the whole-file loop started above.
    if (m_base.getFrames() > LONG_BASE_FRAMES) {
        m_base.setAnime(ANM_ONCE, LOOP_FIRST, LOOP_FRAMES, 1);
    }
}

void clMenuTitle::update()
{
    m_base.update();
    if (m_title.isBound()) {
        loop_();
    }
    m_title.update();
}

void clMenuTitle::draw()
{
    m_base.draw();
    m_title.setPosition(m_anchor.m_position[0], m_anchor.m_position[1]);
    m_title.draw();
}

void clMenuTitle::loop_() { m_title.setAnime(ANM_LOOP, LOOP_FIRST, LOOP_FRAMES, 1); }
