/*
 * Shows the final position and then the battle win count, using two linked state machines.
 * m_rank_state takes the position picture from playing through a hold to done, and m_state turns
 * that into the phases the scene polls. Both advance only in update, so it must run each frame
 * while the scene waits.
 */
#include "race_console/clResultConsole.h"

namespace {

constexpr int HOLD_FRAMES = 100;
// Animations the goal scene shows next, loaded now so that their images are ready.
constexpr int PreloadAnime[] = {66, 30};
// The frame of the position picture: battle, first loop, first loop with a guest, later loops.
constexpr int FRAME_BATTLE = 628;
constexpr int FRAME_SINGLE = 630;
constexpr int FRAME_GUEST = 631;
constexpr int FRAME_CLEARED = 629;

int PositionFrame(const clWorkSpace& work, emGameModeID mode)
{
    if (mode == GAME_MODE_BATTLE) {
        return FRAME_BATTLE;
    }
    // A later loop takes precedence over a guest, so the guest frame appears only on the first
    // loop.
    if (work.getSingleLoop() > 0) {
        return FRAME_CLEARED;
    }
    return work.getGuestIncursion() ? FRAME_GUEST : FRAME_SINGLE;
}

}  // namespace

clResultConsole::clResultConsole(emGameModeID mode, int rank, int battleWin)
    : m_game_mode(mode), m_rank(rank), m_battle_win(battleWin), m_win(nullptr)
{
    for (int file : PreloadAnime) {
        clSpriteAnime preload;
        preload.setAnime(file, ANM_LOOP, 0, 0, 1);
        preload.loadSprite();
    }
    const clWorkSpace& work = *clWorkSpace::getInstance();
    nsBattleWin::startPosition(m_rank_anime, PositionFrame(work, mode));
    nsBattleWin::loadNextWinDigits(work.getBattleWin());
}

void clResultConsole::setStart()
{
    m_state = POSITION;
    m_rank_state = RANK_PLAYING;
    nsBattleWin::playPosition(m_rank_anime, m_rank);
    // Set now but counted down only once the animation has ended and the state is RANK_HOLDING.
    m_rank_hold = HOLD_FRAMES;
}

void clResultConsole::setStartBonus()
{
    // Rank 0 is first place. Without a won battle there is nothing to count, so the phase ends at
    // once and a scene waiting on isFinishBonus moves on.
    if (m_game_mode != GAME_MODE_BATTLE || m_rank != 0) {
        m_state = WINS_ENDED;
        return;
    }
    m_win.show(m_battle_win);
    m_state = WINS;
}

void clResultConsole::update()
{
    // Tested before the rank state advances, so RANK_DONE is acted on one update later. With a
    // hold of 100, the 100th update after the hold begins reaches RANK_DONE and the 101st reports
    // the finish.
    if (m_state == POSITION && m_rank_state == RANK_DONE) {
        m_state = POSITION_ENDED;
    } else if (m_state == WINS && m_win.isShown() && m_win.isBound()) {
        m_state = WINS_ENDED;
    }
    if (m_rank_state == RANK_PLAYING && m_rank_anime.isBound()) {
        m_rank_state = RANK_HOLDING;
    } else if (m_rank_state == RANK_HOLDING && --m_rank_hold <= 0) {
        m_rank_state = RANK_DONE;
    }
    m_rank_anime.update();
    m_win.update(clWorkSpace::getInstance()->isTimeUp());
}

void clResultConsole::draw()
{
    if (m_rank_state == RANK_PLAYING || m_rank_state == RANK_HOLDING) {
        m_rank_anime.draw();
    }
    m_win.draw();
}
