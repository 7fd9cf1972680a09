/*
 * Fills the shared choice screen with the race mode question; the overrides keep running music
 * going, announce the decision by voice and store the chosen mode in the work space.
 */
#include "seq/seqModeSelect.h"

#include "race/clWorkSpace.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"

namespace {

const stChoiceScreenValues Values = {
    &stSeqTimer::m_mode_select,
    {655, 1010, 1092, 1093},  // "sel_2sel_bg_mode", "sel_2sel_title_mode", single race, time attack
    {1617, 1481},             // "sel_2sel_menu_decide_single", "sel_2sel_menu_decide_ta"
    1135,                     // "sel_title_frame_nk_1"
    1065,                     // "sel_title_game_mode"
    clSeqModeSelectThread::PROMPT_VOICE,
};

}  // namespace

clSeqModeSelectThread::clSeqModeSelectThread() : clChoiceScreenThread(Values) {}

void clSeqModeSelectThread::startMusic_()
{
    // Looping is set only together with a new tune, so music that already plays keeps its own
    // setting.
    if (!nsAudio::SNDStreamIsPlaying()) {
        nsAudio::SNDStreamSetLoop(true);
        PlayMusic(MAIN_TUNE);
    }
}

void clSeqModeSelectThread::decide_(int choice)
{
    LampSelect();
    // An early decision can fall into the prompt, which is stopped so that the two voices do not
    // overlap.
    StopOneshot(PROMPT_VOICE);
    PlayOneshot(DECISION_VOICE[choice]);
    EnableMenuInput(false);
}

void clSeqModeSelectThread::writeResult_(int choice)
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setGameMode(choice == 0 ? GAME_MODE_SINGLE : GAME_MODE_TIME_ATTACK);
    }
}

clSeqModeSelectThread* seqModeSelect(clFiberManager& manager) { return CreateScreen<clSeqModeSelectThread>(manager); }
