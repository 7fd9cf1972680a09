#include "race_console/BattleWin.h"

namespace nsBattleWin {

namespace {
constexpr nsConsoleAnime::stRow ClipMany = {ANM_ONCE, 1, 199};
constexpr nsConsoleAnime::stRow ClipFew = {ANM_ONCE, 201, 199};
constexpr nsConsoleAnime::stRow ClipOne = {ANM_ONCE, 401, 199};
constexpr int VOICE_ONE = 208;
constexpr int VOICE_MANY = 209;
}  // namespace

stShown forWins(int wins)
{
    if (wins < 0) {
        return {ClipFew, 0, 0, VOICE_MANY};
    }
    if (wins > 99) {
        return {ClipMany, 9, 9, VOICE_MANY};
    }
    if (wins >= 10) {
        return {ClipMany, (wins / 10) % 10, wins % 10, VOICE_MANY};
    }
    if (wins == 1) {
        return {ClipOne, 0, 1, VOICE_ONE};
    }
    return {ClipFew, 0, wins, VOICE_MANY};
}

int show(clSpriteAnime& anime, int wins)
{
    const stShown shown = forWins(wins);
    nsConsoleAnime::play(anime, shown.clip);
    anime.setImageReplace(PART_TENS, WIN_DIGIT_ZERO + shown.tens);
    anime.setImageReplace(PART_UNITS, WIN_DIGIT_ZERO + shown.units);
    return shown.voice;
}

}  // namespace nsBattleWin
