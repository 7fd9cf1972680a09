#pragma once

#include "seq/continue/clLinkedContinueThread.h"

class clFiberManager;

// The continue offer after a linked battle that ended by time-up: no winner; the four
// seats' bikes stand in losers' poses round the course's continue spot, this cabinet's
// in front, the others in seat order behind it. The camera starts where the other
// continues' winner zoom ends.
class clSeqContinueTimeUp : public clLinkedContinueThread {
public:
    clSeqContinueTimeUp();

private:
    void introduce_() override;
};

// Null when no sequence slot is free.
clFiber* seqContinueTimeUp(clFiberManager& manager);
