#pragma once

#include "common/seq/clFiber.h"

class clFiberManager;

// The empty developer scene: draws nothing and goes back to the top menu on button 8.
class clSeqDebugGostel final : public clFiber {
public:
    void run(void* arg);
};

// The entry of sequence 13.
void seqDebugGostel(clFiberManager& manager);
