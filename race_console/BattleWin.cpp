/*
 * Turns a count of battle wins and a final position into sprite clips, digit pictures and a voice.
 * One function maps a count to all it shows, and the win counter plays that clip at once but holds
 * the voice back for some updates. The position animation must be started, which also loads its
 * pictures, before it is played.
 */
#include "race_console/BattleWin.h"

#include <algorithm>

#include "common/sprite/clImageResourceManager.h"

namespace nsBattleWin {

namespace {
constexpr nsConsoleAnime::stRow ClipMany = {ANM_ONCE, 1, 199};
constexpr nsConsoleAnime::stRow ClipFew = {ANM_ONCE, 201, 199};
constexpr nsConsoleAnime::stRow ClipOne = {ANM_ONCE, 401, 199};
constexpr int VOICE_ONE = 208;
constexpr int VOICE_MANY = 209;
constexpr int POSITION_ANIME = 24;
constexpr int WIN_ANIME = 67;
constexpr int POSITION_FRAME_PART = 630;
constexpr int POSITION_PART = 524;
constexpr nsConsoleAnime::stRow PositionFirst = {ANM_ONCE, 1, 199};
constexpr nsConsoleAnime::stRow PositionOther = {ANM_ONCE, 301, 199};

void LoadImage(int image)
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(image, false);
    }
}
}  // namespace

stShown forWins(int wins)
{
    if (wins < 0) {
        return {ClipFew, 0, 0, VOICE_MANY};
    }
    // Two digit parts hold no more than 99, so a larger count stays at 9 and 9.
    if (wins > 99) {
        return {ClipMany, 9, 9, VOICE_MANY};
    }
    // 42 wins give tens 4 and units 2.
    if (wins >= 10) {
        return {ClipMany, (wins / 10) % 10, wins % 10, VOICE_MANY};
    }
    if (wins == 1) {
        return {ClipOne, 0, 1, VOICE_ONE};
    }
    return {ClipFew, 0, wins, VOICE_MANY};
}

void startPosition(clSpriteAnime& anime, int frame)
{
    anime.setAnime(POSITION_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
    anime.setImageReplace(POSITION_FRAME_PART, frame);
    anime.loadSprite();
    for (int image : RankReplaceID) {
        LoadImage(image);
    }
}

void playPosition(clSpriteAnime& anime, int rank)
{
    nsConsoleAnime::play(anime, rank != 0 ? PositionOther : PositionFirst);
    // A rank of 12 shows the ninth picture, 531.
    anime.setImageReplace(POSITION_PART, RankReplaceID[std::clamp(rank, 0, 8)]);
}

void loadNextWinDigits(int wins)
{
    const int next = wins + 1;
    // From 99 on both digits are 9, so one picture is enough.
    if (next > 98) {
        LoadImage(WIN_DIGIT_ZERO + 9);
    } else if (next > 1) {
        // 41 wins make the next count 42 and load pictures 72 and 70.
        LoadImage(WIN_DIGIT_ZERO + (next / 10) % 10);
        LoadImage(WIN_DIGIT_ZERO + next % 10);
    }
}

clWinCount::clWinCount(clSpriteManager* spriteManager) : m_anime(spriteManager)
{
    m_anime.setAnime(WIN_ANIME, ANM_HIDE_AT_END, 0, 1, 1);
    m_anime.loadSprite();
}

void clWinCount::show(int wins)
{
    const stShown shown = forWins(wins);
    nsConsoleAnime::play(m_anime, shown.clip);
    m_anime.setImageReplace(PART_TENS, WIN_DIGIT_ZERO + shown.tens);
    m_anime.setImageReplace(PART_UNITS, WIN_DIGIT_ZERO + shown.units);
    m_voice = shown.voice;
    m_voice_timer = 0;
    m_shown = true;
}

void clWinCount::update(bool timeUp)
{
    if (!m_shown) {
        return;
    }
    m_anime.update();
    // While the time is up the counter stands still; the equality lets the voice sound once per
    // show.
    if (!timeUp && ++m_voice_timer == VOICE_UPDATES) {
        nsConsoleAnime::playOneshot(m_voice);
    }
}

void clWinCount::draw()
{
    if (m_shown) {
        m_anime.draw();
    }
}

}  // namespace nsBattleWin
