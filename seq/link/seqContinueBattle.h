#pragma once

#include "seq/continue/clLinkedContinueThread.h"

class clFiberManager;

// The continue offer after a linked battle this cabinet's player did not win: the
// winner (the highest seat in first place) in the winner's pose at the course's
// continue spot, this cabinet's bike beside it and the other two further back; the
// camera zooms on the winner and moves to this cabinet's bike before the countdown. The
// screen's end clears this cabinet's part in the battle.
//
// When this cabinet is itself the winner (a tie the flow let through), the third other
// seat takes the winner's empty place.
class clSeqContinueBattle : public clLinkedContinueThread {
public:
    clSeqContinueBattle();
    ~clSeqContinueBattle() override;

private:
    void introduce_() override;
};

// Null when no sequence slot is free.
clFiber* seqContinueBattle(clFiberManager& manager);
