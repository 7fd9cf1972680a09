#pragma once

#include <memory>

#include "common/sprite/clSpriteAnime.h"
#include "race/clWorkSpace.h"
#include "race_console/BattleWin.h"
#include "race_console/clConsoleBase.h"

class clResultFinish;
class clResultTimeAttack;

// The battle's end: the final position, then, after a win, the count of battle wins with
// its voice twenty updates after it appears (none after a time-up). States: 2 showing
// the position, 3 showing the wins, 4 ended.
struct stBattleGoal {
    explicit stBattleGoal(clSpriteManager* spriteManager);
    void start(int rank);
    void update();
    void draw();

    int state = 0;
    int rank = 0;
    int goalFrames = 0;
    int subState = 0;
    int holdTimer = 0;
    clSpriteAnime rankAnime;
    nsBattleWin::clWinCount win;
};

// The end of the race once the goal flag is set: the finish animation in the single
// race, the position and battle wins in the battle, the result board in the time attack.
// Reads the race work space, which must exist while it is built and updated.
class clConsoleGoalResult : public clConsoleBase {
public:
    clConsoleGoalResult(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleGoalResult() override;
    void update() override;
    void draw() override;
    bool isEnd() const;

    const clResultFinish* getFinish() const;
    const clResultTimeAttack* getTimeAttack() const;
    const stBattleGoal* getBattle() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
