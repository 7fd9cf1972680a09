/*
 * Starts the result screen's fiber through CreateScreen and returns its pointer.
 */
#include "seq/seqResult.h"

#include "seq/util/ScreenFactory.h"

clFiber* seqResult(clFiberManager& manager) { return CreateScreen<clSeqResultThread>(manager); }
