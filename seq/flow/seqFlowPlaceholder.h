#pragma once

#include "common/seq/seqDummy.h"
#include "seq/flow/FlowChildren.h"

// The stand-in for a child of the game flow that is not built yet: it shows the child's
// name like the top-level placeholder, but ends by itself, so that an unattended flow
// goes on through its cycle: it fades in, holds HOLD_FRAMES (START cuts the hold short)
// and fades out, two seconds in all.
class clSeqFlowPlaceholderThread : public clSeqDummyThread {
public:
    static constexpr int HOLD_FRAMES = 80;

    void run(void* arg);
};

// Creates a placeholder showing `name`; null when no slot is free.
clFiber* seqFlowPlaceholder(clFiberManager& manager, const char* name);

// The placeholder of one child of the table, in the factory forms of the table.
template <emFlowChild CHILD>
clFiber* FlowPlaceholder(clFiberManager& manager);
template <emFlowChild CHILD>
clFiber* FlowPlaceholderWith(clFiberManager& manager, int)
{
    return FlowPlaceholder<CHILD>(manager);
}
