/*
 * Sets up the shared choice screen for a yes-or-no question about the ghost and overrides two of
 * its steps: the decision shuts the menu input, and the result goes to the work space.
 */
#include "seq/seqGhostSelect.h"

#include "race/clWorkSpace.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuTables.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"

namespace {

stChoiceScreenValues Values()
{
    // Built for each new screen, because the title picture depends on the bike the player has at
    // that moment.
    return {
        &stSeqTimer::m_ghost_select,
        {487, 1095, 852, 852},  // the plate's own picture, "sel_2sel_title_ghost", "sel_2sel_mes_ghost" twice
        {0, 0},
        nsMenuTitle::BikeReplaceID[PlayerBike()],
        1418,  // "sel_title_traial_image"
        clSeqGhostSelectThread::PROMPT_VOICE,
    };
}

}  // namespace

clSeqGhostSelectThread::clSeqGhostSelectThread() : clChoiceScreenThread(Values()) {}

void clSeqGhostSelectThread::decide_(int)
{
    LampSelect();
    EnableMenuInput(false);
}

void clSeqGhostSelectThread::writeResult_(int choice)
{
    nsAudio::SNDStreamSetLoop(false);
    nsAudio::SNDStreamStop();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        // Choice 0 turns the ghost on and choice 1 turns it off.
        work->setUseGhost(choice == 0);
    }
}

clSeqGhostSelectThread* seqGhostSelect(clFiberManager& manager)
{
    return CreateScreen<clSeqGhostSelectThread>(manager);
}
