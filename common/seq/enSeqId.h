#pragma once

// The top-level sequences of the sequence controller's table.
enum enSeqId {
    SEQ_ID_TOP = 0,          // developer top menu
    SEQ_ID_VIEW = 1,         // viewer
    SEQ_ID_RUN = 2,          // free run
    SEQ_ID_TEST_RACE = 3,    // test race
    SEQ_ID_MAIN = 4,         // the game
    SEQ_ID_INITIALIZE = 5,   // input calibration
    SEQ_ID_TEST_MODE = 6,    // operator test mode
    SEQ_ID_JV_ERROR = 7,     // I/O board error screen
    SEQ_ID_DEBUG_VOSK = 8,
    SEQ_ID_DEBUG_DELGANO = 9,
    SEQ_ID_DEBUG_CALVETTI = 10,
    SEQ_ID_DEBUG_PERNOVA = 11,
    SEQ_ID_DEBUG_ORBISTEN = 12,
    SEQ_ID_DEBUG_GOSTEL = 13,
    SEQ_ID_MAX = 14,         // any id from here on ends the frame loop
};

class clFiberManager;

// An entry function: creates its sequence in a free slot and appends it to the draw list.
using tSeqCreator = void (*)(clFiberManager&);

// The entry functions indexed by enSeqId.
struct stSeqCreatorTable {
    tSeqCreator entry[SEQ_ID_MAX];
};
