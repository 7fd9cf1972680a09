#include "debug/clSeqDebugGostel.h"

#include "common/seq/clSeqControl.h"
#include "debug/DebugKeys.h"

void clSeqDebugGostel::run(void*)
{
    for (;;) {
        if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
            nsDebugKeys::backToTop();
            kill();
        }
        yield();
    }
}

void seqDebugGostel(clFiberManager& manager)
{
    clSeqDebugGostel* scene = nullptr;
    if (manager.createFiber(&scene, nullptr)) {
        manager.appendDrawList(scene);
    }
}
