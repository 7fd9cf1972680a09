#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "race/clWorkSpace.h"
#include "race_console/BattleWin.h"

// The final position and, after a won battle, the count of battle wins, in the goal
// scenes after a race. The scene calls `setStart`, waits for `isFinish`, calls
// `setStartBonus` and waits for `isFinishBonus`. Draws into the graphic frame's normal
// sprite list; reads the race work space, which must exist while it is built and runs.
class clResultConsole {
public:
    clResultConsole(emGameModeID mode, int rank, int battleWin);
    clResultConsole(const clResultConsole&) = delete;
    clResultConsole& operator=(const clResultConsole&) = delete;

    void setStart();
    void setStartBonus();
    void update();
    void draw();
    bool isFinish() const { return m_state == POSITION_ENDED; }
    bool isFinishBonus() const { return m_state == WINS_ENDED; }
    const nsBattleWin::clWinCount& getWinCount() const { return m_win; }

private:
    enum { BUILT = 0, POSITION = 2, POSITION_ENDED = 3, WINS = 4, WINS_ENDED = 5 };
    enum { RANK_IDLE = 0, RANK_PLAYING = 1, RANK_HOLDING = 2, RANK_DONE = 3 };

    int m_state = BUILT;
    emGameModeID m_game_mode;
    int m_rank;
    int m_battle_win;
    int m_rank_state = RANK_IDLE;
    int m_rank_hold = 0;
    clSpriteAnime m_rank_anime;
    nsBattleWin::clWinCount m_win;
};
