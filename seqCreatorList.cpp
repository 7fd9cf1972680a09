/*
 * Builds the constant table that starts a top-level sequence by number: each slot holds a function
 * that passes the fibre manager on to one screen's factory.
 */
#include "seqCreatorList.h"

#include "debug/clSeqDebugCalvetti.h"
#include "debug/clSeqDebugDelganoRoot.h"
#include "debug/clSeqDebugGostel.h"
#include "debug/clSeqDebugOrbisten.h"
#include "debug/clSeqDebugPernova.h"
#include "debug/clSeqDebugVosk.h"
#include "debug/clSeqInitializeThread.h"
#include "debug/clSeqRun.h"
#include "debug/clSeqTestRaceThread.h"
#include "debug/clSeqTop.h"
#include "debug/clSeqView.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/seqJVError.h"
#include "testmode/seqTestMode.h"

namespace {

// A screen's own factory as an entry function.
template <auto FACTORY>
void Entry(clFiberManager& manager)
{
    FACTORY(manager);
}

}  // namespace

// Slots are matched by position alone: an entry inserted out of enSeqId order would shift the ones
// after it onto the wrong ids.
const stSeqCreatorTable seqCreatorList = {{
    &Entry<seqTop>,
    &Entry<seqView>,
    &Entry<seqRun>,
    &Entry<seqTestRace>,
    &Entry<seqMain>,
    &Entry<seqInitialize>,
    &Entry<seqTestMode>,
    &Entry<seqJVError>,
    &Entry<seqDebugVosk>,
    &Entry<seqDebugDelgano>,
    &Entry<seqDebugCalvetti>,
    &Entry<seqDebugPernova>,
    &Entry<seqDebugOrbisten>,
    &Entry<seqDebugGostel>,
}};
