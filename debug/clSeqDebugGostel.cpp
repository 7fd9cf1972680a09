/*
 * Checks the leave key once per turn; a press requests the top menu and then kills the fiber.
 */
#include "debug/clSeqDebugGostel.h"

#include "common/seq/clSeqControl.h"
#include "debug/DebugKeys.h"
#include "seq/util/ScreenFactory.h"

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

void seqDebugGostel(clFiberManager& manager) { CreateScreen<clSeqDebugGostel>(manager); }
