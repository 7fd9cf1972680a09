#include "seqCreatorList.h"

#include "common/seq/seqDummy.h"
#include "debug/clSeqDebugCalvetti.h"
#include "debug/clSeqDebugDelganoRoot.h"
#include "debug/clSeqDebugGostel.h"
#include "debug/clSeqDebugPernova.h"
#include "debug/clSeqInitializeThread.h"
#include "debug/clSeqTop.h"
#include "debug/clSeqView.h"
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

constexpr char kRun[] = "seqRun";
constexpr char kTestRace[] = "seqTestRace";
constexpr char kVosk[] = "seqDebugVosk";
constexpr char kOrbisten[] = "seqDebugOrbisten";

// A screen's own factory as an entry function.
template <auto FACTORY>
void Entry(clFiberManager& manager)
{
    FACTORY(manager);
}

}  // namespace

const stSeqCreatorTable seqCreatorList = {{
    &Entry<seqTop>,
    &Entry<seqView>,
    &Placeholder<kRun>,
    &Placeholder<kTestRace>,
    &Entry<seqMain>,
    &Entry<seqInitialize>,
    &Entry<seqTestMode>,
    &Entry<seqJVError>,
    &Placeholder<kVosk>,
    &Entry<seqDebugDelgano>,
    &Entry<seqDebugCalvetti>,
    &Entry<seqDebugPernova>,
    &Placeholder<kOrbisten>,
    &Entry<seqDebugGostel>,
}};
