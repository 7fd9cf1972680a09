#pragma once

#include "race_console/ConsoleAnime.h"

class clSpriteManager;

// How a final position and a count of battle wins show at the end of a race. The goal
// result and the result console share it.
namespace nsBattleWin {

struct stShown {
    nsConsoleAnime::stRow clip;
    int tens;
    int units;
    int voice;
};

// Digit images 68..77 for 0..9, shown on parts 68 (tens) and 71 (units).
inline constexpr int WIN_DIGIT_ZERO = 68;
inline constexpr int PART_TENS = 68;
inline constexpr int PART_UNITS = 71;
// The final position's pictures, of positions 1..9.
inline constexpr int RankReplaceID[] = {523, 524, 525, 526, 527, 528, 529, 530, 531};
// The voice plays on this update of the shown count.
inline constexpr int VOICE_UPDATES = 20;

stShown forWins(int wins);

// The final-position animation (file 24) in mode 2 with its part 630 showing `frame`,
// and the position pictures loaded.
void startPosition(clSpriteAnime& anime, int frame);
// Plays the position clip of 0-based `rank` (clamped to the nine pictures).
void playPosition(clSpriteAnime& anime, int rank);
// Loads the digit pictures of `wins` + 1, the count a won battle will show.
void loadNextWinDigits(int wins);

// The win count: its clip and digits, and its voice on the twentieth update after it
// appears unless the time ran out.
class clWinCount {
public:
    explicit clWinCount(clSpriteManager* spriteManager);
    void show(int wins);
    void update(bool timeUp);
    void draw();
    bool isShown() const { return m_shown; }
    bool isBound() const { return m_anime.isBound(); }
    const clSpriteAnime& getAnime() const { return m_anime; }

private:
    clSpriteAnime m_anime;
    bool m_shown = false;
    int m_voice = 0;
    int m_voice_timer = 0;
};

}  // namespace nsBattleWin
