/*
 * Plays the finish animation together with its masked picture. The constructor loads the three
 * animations at frame 0, start sets them going from frame 1, and update ends the state once
 * m_anime has run out.
 */
#include "race_console/clResultFinish.h"

namespace {
constexpr int PICTURE_ANIME = 22;
constexpr int MASK_ANIME = 23;
constexpr int FINISH_ANIME = 21;
}  // namespace

clResultFinish::clResultFinish(clSpriteManager* spriteManager) : m_sprite_manager(spriteManager), m_anime(spriteManager)
{
    m_mask.init(PICTURE_ANIME, MASK_ANIME);
    for (clSpriteAnime* anime : {&m_mask.getPicture(), &m_mask.getMask()}) {
        anime->setAnime(ANM_HIDE_AT_END, 0, 0, 1);
        anime->loadSprite();
    }
    m_anime.setAnime(FINISH_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
    m_anime.loadSprite();
}

void clResultFinish::start()
{
    m_state = PLAYING;
    for (clSpriteAnime* anime : {&m_mask.getPicture(), &m_mask.getMask(), &m_anime}) {
        anime->setAnime(ANM_ONCE, 1, 0, 1);
    }
}

void clResultFinish::update()
{
    // Only m_anime decides the end; the mask pair is not asked. The test precedes the advance, so
    // the end is noticed on the following update.
    if (m_state == PLAYING && m_anime.isBound()) {
        m_state = ENDED;
    }
    m_anime.update();
    m_mask.update();
}

void clResultFinish::draw()
{
    // Nothing is drawn when idle or ended, so owners can call this in any state.
    if (m_state == PLAYING) {
        m_mask.draw(m_sprite_manager);
        m_anime.draw();
    }
}
