#pragma once

#include "race/clWorkSpace.h"
#include "race_console/clRaceConsoleInterface.h"

// The slots that the race events address by number.
namespace nsConsoleSlot {
inline constexpr int RIVAL_MAKER = 0;
inline constexpr int BACK_RIVAL_MAKER = 1;
inline constexpr int INCURSION = 2;
inline constexpr int RANK = 3;
inline constexpr int SPEED_METER = 4;
inline constexpr int REST_TIME = 5;
inline constexpr int TIME = 6;
inline constexpr int MAP = 7;
inline constexpr int LAP = 8;
inline constexpr int CHANGE_LAP = 9;
inline constexpr int GAGE = 10;
inline constexpr int BURNING_TURN_START = 11;
inline constexpr int CAUTION = 12;
inline constexpr int START_COUNT = 13;
inline constexpr int GOAL_RESULT = 14;
inline constexpr int TIMEUP = 15;
inline constexpr int RACE_SLOT_COUNT = 16;
inline constexpr int TUTORIAL_SLOT_COUNT = 3;
}  // namespace nsConsoleSlot

// The element the race variants build in `slot` (an empty one where the race shows none
// yet); the rest-time element counts in `mode`.
std::unique_ptr<clConsoleBase> BuildRaceConsoleElement(int slot, emBikeID bikeID, clSpriteManager* spriteManager,
                                                       emGameModeID mode);

// What the three race variants share: sixteen slots, the goal and time-up switches and
// the countdown.
class clRaceConsoleRaceBase : public clRaceConsoleInterface {
public:
    using clRaceConsoleInterface::clRaceConsoleInterface;
    void setGoal() override;
    void setTimeup() override;
    void startCountDown() override;
    bool isGoalFinish() override;

protected:
    // The race elements, built in `order`; the rest-time element counts in `mode`.
    void buildRace_(emBikeID bikeID, emGameModeID mode, std::initializer_list<int> order);
};

class clRaceSingleConsole : public clRaceConsoleRaceBase {
public:
    clRaceSingleConsole(emBikeID bikeID, clSpriteManager* spriteManager);
    // The start count keeps the flags the countdown gave it.
    void setStart() override { startAll_(nsConsoleSlot::START_COUNT); }
    void setGuestIncursion() override;
};

class clRaceTimeAttackConsole : public clRaceConsoleRaceBase {
public:
    clRaceTimeAttackConsole(emBikeID bikeID, clSpriteManager* spriteManager);
    void setStart() override { startAll_(-1); }
};

class clRaceBattleConsole : public clRaceConsoleRaceBase {
public:
    clRaceBattleConsole(emBikeID bikeID, clSpriteManager* spriteManager);
    void setStart() override { startAll_(-1); }
};

// The tutorial shows only the speed meter, the gauge and the start prompt.
class clRaceTutorialConsole : public clRaceConsoleInterface {
public:
    clRaceTutorialConsole(emBikeID bikeID, clSpriteManager* spriteManager);
    void setStart() override { startAll_(-1); }
    void setGoal() override { endAll_(false); }
    void setTimeup() override { endAll_(true); }
    void startCountDown() override {}
    bool isGoalFinish() override { return true; }

private:
    void endAll_(bool timeup);
};
