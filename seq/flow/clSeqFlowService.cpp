/*
 * Forwards the flow service's calls to the boot sequence, the error display, the front overlays
 * and the main flow's counter, without state of its own here.
 */
#include "seq/flow/clSeqFlowService.h"

#include "seq/boot/seqBoot.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/front/clErrorDisp.h"
#include "seq/front/clFrontDispObject.h"

void clSeqFlowService::boot(clStartUpSteps& rest) { seqBoot(rest); }

bool clSeqFlowService::isClockError() const { return clErrorDisp::isClockError(); }

std::unique_ptr<clFrontDisp> clSeqFlowService::createFrontDisp() { return std::make_unique<clFrontDispObject>(); }

// Starts again at 0 with each child the flow creates.
unsigned int clSeqFlowService::getSeqCount() const { return GetSeqMainSeqCount(); }

void clSeqFlowService::clearBootErrors()
{
    clErrorDisp::setBackupError(false);
    clErrorDisp::setClockError(false);
}
