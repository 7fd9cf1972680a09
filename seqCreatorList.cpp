#include "seqCreatorList.h"

#include "common/seq/seqDummy.h"
#include "debug/clSeqDebugDelganoRoot.h"
#include "debug/clSeqDebugGostel.h"
#include "debug/clSeqDebugOrbisten.h"
#include "debug/clSeqDebugPernova.h"
#include "debug/clSeqDebugVosk.h"
#include "debug/clSeqInitializeThread.h"
#include "debug/clSeqRun.h"
#include "debug/clSeqTestRaceThread.h"
#include "debug/clSeqTop.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/seqJVError.h"
#include "testmode/seqTestMode.h"

namespace {

// Screens that are not built yet stand in as placeholders showing their entry's name.
template <const char* Name>
void Placeholder(clFiberManager& manager)
{
    seqDummy(manager, Name);
}

constexpr char kView[] = "seqView";
constexpr char kCalvetti[] = "seqDebugCalvetti";

// A screen's own factory as an entry function.
template <auto FACTORY>
void Entry(clFiberManager& manager)
{
    FACTORY(manager);
}

}  // namespace

const stSeqCreatorTable seqCreatorList = {{
    &Entry<seqTop>,
    &Placeholder<kView>,
    &Entry<seqRun>,
    &Entry<seqTestRace>,
    &Entry<seqMain>,
    &Entry<seqInitialize>,
    &Entry<seqTestMode>,
    &Entry<seqJVError>,
    &Entry<seqDebugVosk>,
    &Entry<seqDebugDelgano>,
    &Placeholder<kCalvetti>,
    &Entry<seqDebugPernova>,
    &Entry<seqDebugOrbisten>,
    &Entry<seqDebugGostel>,
}};
