#pragma once

#include "seq/util/clChoiceScreenThread.h"

class clFiberManager;

// The mode select at the start of every credit: single race (choice 0) or time attack
// (choice 1), written into the work space as game mode 0 or 2. The main tune starts
// unless music already plays, and plays on afterwards.
class clSeqModeSelectThread : public clChoiceScreenThread {
public:
    static constexpr int MAIN_TUNE = 11;
    static constexpr int PROMPT_VOICE = 147;
    static constexpr int DECISION_VOICE[2] = {162, 163};

    clSeqModeSelectThread();

private:
    void startMusic_() override;
    void decide_(int choice) override;
    void writeResult_(int choice) override;
};

// Null when no sequence slot is free.
clSeqModeSelectThread* seqModeSelect(clFiberManager& manager);
