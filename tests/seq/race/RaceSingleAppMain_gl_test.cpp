// The single race in the running program: AppMain, whose game entry starts the race on
// the synthetic data tree's loop, plays it in the real frame loop with its pacing and
// frame skipping, to its time-up and result; then the window is closed.
#include <gtest/gtest.h>

#include "seq/race/clSeqRaceSingleThread.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/AppMainRace.h"

namespace {

bool StartRace(clFiberManager& manager) { return seqRaceSingle(manager) != nullptr; }

}  // namespace

TEST(RaceSingleAppMain, TheGameEntryPlaysARaceToItsResultInTheFrameLoopAndTheProgramEndsInOrder)
{
    TempFolder folder;
    WriteRaceConsoleDataTree(folder.path());
    stCpuConfigFixture config;
    config.enemyMax = 5;
    WriteCpuConfigScripts(folder.path(), config);
    LinkProgramData(folder.path());
    ScopedChdir chdir(folder.path());
    FakeShell shell;
    FakeInputDevice input;
    stAppMainRace seen;
    testing::internal::CaptureStdout();
    const int status = PlayRaceInAppMain(&StartRace, input, seen);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.created);
    EXPECT_TRUE(seen.started);
    EXPECT_TRUE(seen.timeUp);
    EXPECT_TRUE(seen.ended);
    EXPECT_TRUE(seen.scenesGone);
}
