/*
 * Runs one of three end-of-race displays, chosen by the game mode when the element is built; the
 * pointers to the other two stay null. The first update() that sees the goal flag starts the
 * chosen display, and update(), draw() and isEnd() hand their work on to it. In a battle that
 * display is stBattleGoal, which keeps two counters side by side: `state` for the whole sequence
 * and `subState` for how long the position stays on screen.
 */
#include "race_console/clConsoleGoalResult.h"

#include <algorithm>

#include "race_console/ConsoleAnime.h"
#include "race_console/clResultFinish.h"
#include "race_console/clResultTimeAttack.h"

namespace {

constexpr int HOLD_FRAMES = 100;
constexpr int VOICE_FRAMES = 20;
// The rank counts from 0, so the 2nd place, rank 1, plays 231. Rank 0 takes the winner's branch
// and never adds to this base.
constexpr int LOSE_VOICE_ZERO = 230;  // 231..233 for the 2nd to 4th place
constexpr int WIN_VOICE = 217;
constexpr int WIN_CHEER_FRAMES = 80;
constexpr int WIN_CHEER = 230;
constexpr int BATTLE_POSITION_FRAME = 628;

}  // namespace

// --- battle ---

stBattleGoal::stBattleGoal(clSpriteManager* spriteManager) : rankAnime(spriteManager), win(spriteManager)
{
    nsBattleWin::startPosition(rankAnime, BATTLE_POSITION_FRAME);
    nsBattleWin::loadNextWinDigits(clWorkSpace::getInstance()->getBattleWin());
}

// The rank is fixed here: 0 is the win, and anything else ends after the position has been held.
void stBattleGoal::start(int finalRank)
{
    state = 2;
    subState = 1;
    nsBattleWin::playPosition(rankAnime, finalRank);
    holdTimer = HOLD_FRAMES;
    rank = finalRank;
}

void stBattleGoal::update()
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    bool ended = false;
    if (state == 2) {
        // Counts only in state 2, so both of the winner's sounds have to fall due before the win
        // count appears and moves the state to 3.
        goalFrames += work.isGoal() ? 1 : 0;
        if (rank != 0) {
            if (goalFrames == VOICE_FRAMES && rank <= 3) {
                nsConsoleAnime::playOneshot(LOSE_VOICE_ZERO + rank);
            }
            // Tested before subState advances below, so a loser ends one update after the 100 held
            // ones are over.
            ended = subState == 3;
        } else {
            if (goalFrames == VOICE_FRAMES) {
                nsConsoleAnime::playOneshot(WIN_VOICE);
            } else if (goalFrames == WIN_CHEER_FRAMES) {
                nsConsoleAnime::playOneshot(WIN_CHEER);
            }
            if (rankAnime.isBound()) {
                win.show(work.getBattleWin());
                state = 3;
            }
        }
    } else if (state == 3 && win.isShown() && win.isBound()) {
        // The win count must have been shown as well as have reached its end before the battle is
        // over.
        state = 4;
    }
    if (ended) {
        state = 4;
    } else if (subState == 1 && rankAnime.isBound()) {
        subState = 2;
    } else if (subState == 2 && --holdTimer <= 0) {
        subState = 3;
    }
    rankAnime.update();
    win.update(work.isTimeUp());
}

void stBattleGoal::draw()
{
    // After a win the position stays up for its hold time while the win count is already
    // appearing.
    if (subState == 1 || subState == 2) {
        rankAnime.draw();
    }
    win.draw();
}

// --- goal result ---

struct clConsoleGoalResult::stPimpl {
    int state = 0;
    emGameModeID gameMode = GAME_MODE_SINGLE;
    std::unique_ptr<clResultFinish> finish;
    std::unique_ptr<clResultTimeAttack> timeAttack;
    std::unique_ptr<stBattleGoal> battle;
};

clConsoleGoalResult::clConsoleGoalResult(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.gameMode = clWorkSpace::getInstance()->getGameMode();
    if (p.gameMode == GAME_MODE_TIME_ATTACK) {
        p.timeAttack = std::make_unique<clResultTimeAttack>(spriteManager);
    } else if (p.gameMode == GAME_MODE_BATTLE) {
        p.battle = std::make_unique<stBattleGoal>(spriteManager);
    } else {
        // Every mode other than time attack and battle gets the finish animation, so exactly one
        // of the three pointers is set, as the last branches below rely on.
        p.finish = std::make_unique<clResultFinish>(spriteManager);
    }
}

clConsoleGoalResult::~clConsoleGoalResult() = default;

void clConsoleGoalResult::update()
{
    stPimpl& p = *m_pimpl;
    // `state` works as a latch: the goal flag may stay set, but the display is started once.
    if (p.state == 0 && m_goal) {
        if (p.timeAttack) {
            p.timeAttack->m_state = clResultTimeAttack::FINISH;
            p.timeAttack->m_finish.start();
        } else if (p.battle) {
            // The rank is taken at the moment of the goal; later changes to it do not reach the
            // battle display.
            p.battle->start(clWorkSpace::getInstance()->getRank());
        } else {
            p.finish->start();
        }
        p.state = 1;
    }
    // The display is updated before the goal too, though draw() shows nothing until it has been
    // started.
    if (p.timeAttack) {
        p.timeAttack->update();
    } else if (p.battle) {
        p.battle->update();
    } else {
        p.finish->update();
    }
}

void clConsoleGoalResult::draw()
{
    stPimpl& p = *m_pimpl;
    if (!m_visible || p.state != 1) {
        return;
    }
    if (p.timeAttack) {
        p.timeAttack->draw();
    } else if (p.battle) {
        p.battle->draw();
    } else {
        p.finish->draw();
    }
}

bool clConsoleGoalResult::isEnd() const
{
    const stPimpl& p = *m_pimpl;
    if (p.timeAttack) {
        return p.timeAttack->m_state == clResultTimeAttack::ENDED;
    }
    if (p.battle) {
        return p.battle->state == 4;
    }
    return p.finish->m_state == clResultFinish::ENDED;
}

// Null unless the race's mode uses this display; the same holds for the two getters below.
const clResultFinish* clConsoleGoalResult::getFinish() const { return m_pimpl->finish.get(); }
const clResultTimeAttack* clConsoleGoalResult::getTimeAttack() const { return m_pimpl->timeAttack.get(); }
const stBattleGoal* clConsoleGoalResult::getBattle() const { return m_pimpl->battle.get(); }
