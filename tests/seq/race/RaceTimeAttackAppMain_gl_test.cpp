// The time attack in the running program: AppMain, whose game entry starts the race on
// the synthetic data tree's loop with a best ghost in the save folders, plays it with its
// ghosts in the real frame loop with its pacing and frame skipping, to its time-up and
// result; then the window is closed.
#include <gtest/gtest.h>

#include "race/clWorkSpace.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/AppMainRace.h"

namespace {

// A time attack on the first course with its best ghost shown.
bool StartRace(clFiberManager& manager)
{
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.setGameMode(GAME_MODE_TIME_ATTACK);
    work.setCourse(0);
    work.setUseGhost(true);
    return seqRaceTimeAttack(manager) != nullptr;
}

}  // namespace

TEST(RaceTimeAttackAppMain, TheGameEntryPlaysATimeAttackWithGhostsToItsResultInTheFrameLoopAndTheProgramEndsInOrder)
{
    TempFolder folder;
    WriteRaceConsoleDataTree(folder.path());
    stCpuConfigFixture config;
    config.enemyMax = 0;
    WriteCpuConfigScripts(folder.path(), config);
    LinkProgramData(folder.path());
    MakeSaveArea(folder.path().string());
    WriteDataFile(folder.path().string(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
    WriteSavedGhost(folder.path().string(), BestGhostNames[0], SampleGhost(40, 5));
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
