#pragma once

#include "audio/clAudioService.h"
#include "race/clWorkSpaceService.h"
#include "seq/flow/clSeqFlowService.h"
#include "seq/util/clMenuManagerService.h"
#include "seq/util/clSeqUtilService.h"

// The services main.cpp registers for the program's whole run, registered for as long
// as this lives.
struct stProgramServices {
    nsAudio::clAudioService sound;
    clWorkSpaceService race;
    clMenuManagerService menus;
    clSeqUtilService sequences;
    clSeqFlowService flow;
};
