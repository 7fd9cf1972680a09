// The program's own sequence table: what each top-level id starts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/io/clCoin.h"
#include "common/seq/clFiberManager.h"
#include "debug/clSeqDebugCalvetti.h"
#include "debug/clSeqDebugOrbisten.h"
#include "debug/clSeqInitializeThread.h"
#include "debug/clSeqTestRaceThread.h"
#include "debug/clSeqTop.h"
#include "debug/clSeqView.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/seqJVError.h"
#include "seqCreatorList.h"
#include "testmode/seqTestMode.h"

namespace {

struct stEntryCase {
    enSeqId id;
    const char* what;
    std::function<bool(clFiber*)> made;
};

}  // namespace

// The entries that build a race world (the free run, 2, and the bike ride test, 8) need
// the program's work space and course; their own tests start them through the controller.
TEST(SequenceTable, EachScreenAndMenuEntryStartsItsOwnSequence)
{
    const stEntryCase cases[] = {
        {SEQ_ID_MAIN, "the game flow", [](clFiber* f) { return dynamic_cast<clSeqMainThread*>(f) != nullptr; }},
        {SEQ_ID_JV_ERROR, "the I/O board error screen",
         [](clFiber* f) { return dynamic_cast<clSeqJVErrorThread*>(f) != nullptr; }},
        {SEQ_ID_INITIALIZE, "the calibration",
         [](clFiber* f) { return dynamic_cast<clSeqInitializeThread*>(f) != nullptr; }},
        {SEQ_ID_TEST_MODE, "the test mode", [](clFiber* f) { return dynamic_cast<clSeqTestMode*>(f) != nullptr; }},
        {SEQ_ID_TOP, "the developer menu", [](clFiber* f) { return dynamic_cast<clSeqTop*>(f) != nullptr; }},
        {SEQ_ID_VIEW, "the viewer", [](clFiber* f) { return dynamic_cast<clSeqView*>(f) != nullptr; }},
        {SEQ_ID_DEBUG_CALVETTI, "the vehicle test menu",
         [](clFiber* f) { return dynamic_cast<clSeqDebugCalvetti*>(f) != nullptr; }},
        {SEQ_ID_TEST_RACE, "the test race set-up",
         [](clFiber* f) { return dynamic_cast<clSeqTestRaceThread*>(f) != nullptr; }},
        {SEQ_ID_DEBUG_ORBISTEN, "the race test menu",
         [](clFiber* f) { return dynamic_cast<clSeqDebugOrbisten*>(f) != nullptr; }},
    };
    clCoin::create();
    for (const stEntryCase& c : cases) {
        auto manager = std::make_unique<clFiberManager>();
        seqCreatorList.entry[c.id](*manager);
        // The draw list is filled from its second entry on.
        clFiber* made = manager->getDrawListEntry(1);
        EXPECT_TRUE(made != nullptr && c.made(made)) << c.what;
        EXPECT_EQ(manager->getDrawListEntry(2), nullptr) << c.what;
    }
    clCoin::destroy();
}
