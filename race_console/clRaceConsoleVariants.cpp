/*
 * Fills the slot tables of the console variants and switches their elements on race events. A race
 * constructor passes a mode and a build order to buildRace_, which has BuildElement make the
 * element for each slot number. The order affects construction only, since updating and drawing
 * follow the slot numbers. Events then reach elements by fixed slot, some through a cast to the
 * concrete type, so the slot mapping and those casts must change together. The tutorial has its
 * own small table with its own numbering.
 */
#include "race_console/clRaceConsoleVariants.h"

#include "race_console/clConsoleBackRivalMaker.h"
#include "race_console/clConsoleBarningTurnGage.h"
#include "race_console/clConsoleBurningTurnStart.h"
#include "race_console/clConsoleCaution.h"
#include "race_console/clConsoleGoalResult.h"
#include "race_console/clConsoleIncursion.h"
#include "race_console/clConsoleLapElements.h"
#include "race_console/clConsoleMap.h"
#include "race_console/clConsoleMonthlyRanking.h"
#include "race_console/clConsoleRank.h"
#include "race_console/clConsoleRivalMaker.h"
#include "race_console/clConsoleSpeedMeter.h"
#include "race_console/clConsoleStartCount.h"
#include "race_console/clConsoleTime.h"
#include "race_console/clConsoleTimeup.h"

namespace {

// The element of a race slot; the slots whose element the race does not show yet hold
// an empty one.
std::unique_ptr<clConsoleBase> BuildElement(int slot, emBikeID bikeID, clSpriteManager* spriteManager,
                                            emGameModeID mode)
{
    switch (slot) {
    case nsConsoleSlot::RIVAL_MAKER:
        return std::make_unique<clConsoleRivalMaker>(bikeID, spriteManager);
    case nsConsoleSlot::BACK_RIVAL_MAKER:
        return std::make_unique<clConsoleBackRivalMaker>(bikeID, spriteManager);
    case nsConsoleSlot::MAP:
        return std::make_unique<clConsoleMap>(bikeID, spriteManager);
    case nsConsoleSlot::INCURSION:
        return std::make_unique<clConsoleIncursion>(bikeID, spriteManager);
    case nsConsoleSlot::RANK:
        // The type in this slot depends on the mode, so a cast to clConsoleRank is valid only in a
        // console built with another mode than time attack.
        if (mode == GAME_MODE_TIME_ATTACK) {
            return std::make_unique<clConsoleMonthlyRanking>(bikeID, spriteManager);
        }
        return std::make_unique<clConsoleRank>(bikeID, spriteManager);
    case nsConsoleSlot::SPEED_METER:
        return std::make_unique<clConsoleSpeedMeter>(bikeID, spriteManager);
    case nsConsoleSlot::REST_TIME:
        return std::make_unique<clConsoleRestTime>(bikeID, spriteManager, mode);
    case nsConsoleSlot::TIME:
        return std::make_unique<clConsoleTime>(bikeID, spriteManager);
    case nsConsoleSlot::LAP:
        return std::make_unique<clConsoleLap>(bikeID, spriteManager);
    case nsConsoleSlot::CHANGE_LAP:
        return std::make_unique<clConsoleChangeLap>(bikeID, spriteManager);
    case nsConsoleSlot::START_COUNT:
        return std::make_unique<clConsoleStartCount>(bikeID, spriteManager);
    case nsConsoleSlot::GOAL_RESULT:
        return std::make_unique<clConsoleGoalResult>(bikeID, spriteManager);
    case nsConsoleSlot::TIMEUP:
        return std::make_unique<clConsoleTimeup>(bikeID, spriteManager);
    case nsConsoleSlot::GAGE:
        return std::make_unique<clConsoleBarningTurnGage>(bikeID, spriteManager);
    case nsConsoleSlot::BURNING_TURN_START:
        return std::make_unique<clConsoleBurningTurnStart>(bikeID, spriteManager);
    case nsConsoleSlot::CAUTION:
        return std::make_unique<clConsoleCaution>(bikeID, spriteManager);
    default:
        break;
    }
    // The sixteen race slots each have a case above, so the empty element is left for numbers
    // outside 0 to 15.
    return std::make_unique<clConsoleEmpty>(bikeID, spriteManager);
}

}  // namespace

std::unique_ptr<clConsoleBase> BuildRaceConsoleElement(int slot, emBikeID bikeID, clSpriteManager* spriteManager,
                                                       emGameModeID mode)
{
    return BuildElement(slot, bikeID, spriteManager, mode);
}

void clRaceConsoleRaceBase::buildRace_(emBikeID bikeID, emGameModeID mode, std::initializer_list<int> order)
{
    // Capturing by reference is fine here because build_ calls the lambda before it returns and
    // does not keep it. The order must name each slot from 0 to 15 once, as a slot left out would
    // stay null and break the loops over the table.
    build_(nsConsoleSlot::RACE_SLOT_COUNT, order,
           [&](int slot) { return BuildElement(slot, bikeID, m_sprite_manager, mode); });
}

void clRaceConsoleRaceBase::setGoal()
{
    // Marks the elements first, then shows the goal result in place of the time-up. Neither of
    // those two slots is in GoalEraseList, so the last call cannot hide what was just shown.
    setGoalAll_(false);
    setVisible_(nsConsoleSlot::GOAL_RESULT, true);
    setVisible_(nsConsoleSlot::TIMEUP, false);
    hideGoalErase_();
}

void clRaceConsoleRaceBase::setTimeup()
{
    // The mirror of setGoal: the elements also get the time-up flag, and the time-up element is
    // shown instead of the goal result.
    setGoalAll_(true);
    setVisible_(nsConsoleSlot::GOAL_RESULT, false);
    setVisible_(nsConsoleSlot::TIMEUP, true);
    hideGoalErase_();
}

void clRaceConsoleRaceBase::startCountDown()
{
    // Only this element is switched on; the others wait for setStart. The single race's setStart
    // skips this slot, while the time attack and battle ones set its flags again.
    clConsoleBase* count = getSlot(nsConsoleSlot::START_COUNT);
    count->m_visible = true;
    count->m_started = true;
}

bool clRaceConsoleRaceBase::isGoalFinish()
{
    // The cast holds because buildRace_ puts a clConsoleGoalResult in this slot in each mode. It
    // is asked after a time-up too, although it is hidden then.
    return static_cast<clConsoleGoalResult*>(getSlot(nsConsoleSlot::GOAL_RESULT))->isEnd();
}

clRaceSingleConsole::clRaceSingleConsole(emBikeID bikeID, clSpriteManager* spriteManager)
    : clRaceConsoleRaceBase(spriteManager)
{
    buildRace_(bikeID, GAME_MODE_SINGLE, {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 0, 1, 10, 11, 2, 12});
}

void clRaceSingleConsole::setGuestIncursion()
{
    // Valid because this console is built with GAME_MODE_SINGLE, which puts a clConsoleRank in the
    // slot. The other variants keep the empty base version of this call.
    static_cast<clConsoleRank*>(getSlot(nsConsoleSlot::RANK))->setGuestIncursion();
}

clRaceTimeAttackConsole::clRaceTimeAttackConsole(emBikeID bikeID, clSpriteManager* spriteManager)
    : clRaceConsoleRaceBase(spriteManager)
{
    buildRace_(bikeID, GAME_MODE_TIME_ATTACK, {0, 1, 4, 5, 6, 3, 7, 8, 9, 10, 11, 13, 14, 15, 2, 12});
}

clRaceBattleConsole::clRaceBattleConsole(emBikeID bikeID, clSpriteManager* spriteManager)
    : clRaceConsoleRaceBase(spriteManager)
{
    // Built with the single-race mode, so the battle gets the clConsoleRank element and a rest
    // time that counts as in a single race.
    buildRace_(bikeID, GAME_MODE_SINGLE, {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 0, 1, 10, 11, 2, 12});
}

clRaceTutorialConsole::clRaceTutorialConsole(emBikeID bikeID, clSpriteManager* spriteManager)
    : clRaceConsoleInterface(spriteManager)
{
    // These slot numbers are the tutorial's own: the speed meter is 0 here but 4 in a race, so the
    // nsConsoleSlot constants must not be used on this table. The return type is spelled out
    // because the three branches return different pointer types.
    build_(nsConsoleSlot::TUTORIAL_SLOT_COUNT, {0, 1, 2}, [&](int slot) -> std::unique_ptr<clConsoleBase> {
        switch (slot) {
        case 0:
            return std::make_unique<clConsoleSpeedMeter>(bikeID, spriteManager);
        case 1:
            return std::make_unique<clConsoleBarningTurnGage>(bikeID, spriteManager);
        default:
            return std::make_unique<clConsoleBurningTurnStart>(bikeID, spriteManager);
        }
    });
}

void clRaceTutorialConsole::endAll_(bool timeup)
{
    // Hides the whole table directly, as hideGoalErase_ works with race slot numbers. With nothing
    // left to show, isGoalFinish is simply true.
    setGoalAll_(timeup);
    for (auto& console : m_consoles) {
        console->m_visible = false;
    }
}
