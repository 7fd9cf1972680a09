#pragma once

#include "common/seq/clFiber.h"

class clFiberManager;

// The result screen as the developers' screen menu names it: it draws nothing and ends on
// its first turn, so the menu shows its list again at once.
class clSeqResultThread : public clFiber {
public:
    void run(void*) {}
};

// Null when no sequence slot is free.
clFiber* seqResult(clFiberManager& manager);
