#pragma once

#include "seq/util/clChoiceScreenThread.h"

class clFiberManager;

// The ghost select of a time attack: race with the ghost of the recorded run (choice 0,
// also the choice when time runs out) or without it (choice 1). The music stops as the
// screen ends, whatever was chosen.
class clSeqGhostSelectThread : public clChoiceScreenThread {
public:
    static constexpr int PROMPT_VOICE = 151;

    clSeqGhostSelectThread();

private:
    void decide_(int choice) override;
    void writeResult_(int choice) override;
};

// Null when no sequence slot is free.
clSeqGhostSelectThread* seqGhostSelect(clFiberManager& manager);
