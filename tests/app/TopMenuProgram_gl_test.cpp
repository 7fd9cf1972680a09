// The whole program started on the developer top menu ("-seq 0"), with the program's own
// sequence table: the menu is drawn over the screen, and deciding its "End" row ends the
// program through its whole shut-down with status 0.
#include <gtest/gtest.h>

#include "common/app/AppMain.h"
#include "common/seq/clSeqControl.h"
#include "seqCreatorList.h"
#include "tests/app/ProgramServices.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

constexpr int STICK_DOWN = 0x20000000;
constexpr int DECIDE = 0x2;
constexpr int ROWS_TO_END = 13;  // selectable rows from "Run [COURSE]" down to "End"
constexpr int SETTLE_FRAMES = 5;
constexpr int FRAME_LIMIT = 200;

struct stRun {
    FakeInputDevice* input = nullptr;
    int frames = 0;
    int titleBarPixels = 0;
    bool hooked = false;
};
stRun* l_run = nullptr;

// After every drawn frame: the panel's title bar counted once, then the stick down to
// "End" a press at a time and decide there.
void OnDrawnFrame()
{
    stRun& run = *l_run;
    const int frame = run.frames++;
    if (frame == SETTLE_FRAMES) {
        const stPicture bar = ReadScreenRegion(0, 20, 300, 17);
        run.titleBarPixels = CountPixels(bar, [](const auto& p) { return p[0] == 0 && p[1] == 0 && p[2] == 255; });
    }
    run.input->release(~0);
    const int step = frame - SETTLE_FRAMES;
    if (step >= 0 && step < 2 * ROWS_TO_END && step % 2 == 0) {
        run.input->press(STICK_DOWN);
    } else if (step == 2 * ROWS_TO_END) {
        run.input->press(DECIDE);
    } else if (frame > FRAME_LIMIT) {
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
    }
}

// The top menu as the table makes it, the frame hook set once the loop exists.
void HookedTop(clFiberManager& manager)
{
    if (!l_run->hooked) {
        l_run->hooked = true;
        clSeqControl::getInstance()->setDrawnFrameHook(&OnDrawnFrame);
    }
    seqCreatorList.entry[SEQ_ID_TOP](manager);
}

TEST(TopMenuProgram, TheProgramStartedOnTheTopMenuEndsOnItsEndRow)
{
    TempFolder folder;
    WriteGameDataTree(folder.path());
    MakeSaveArea(folder.path().string());
    ScopedChdir chdir(folder.path());
    FakeShell shell;
    FakeClock frames;
    FakeInputDevice input;
    stRun run;
    run.input = &input;
    l_run = &run;
    int status = -1;
    {
        stProgramServices services;
        stSeqCreatorTable table = seqCreatorList;
        table.entry[SEQ_ID_TOP] = &HookedTop;
        const char* argv[] = {"a.elf", "-window", "-seq", "0"};
        stAppClocks clocks;
        clocks.frames = &frames;
        status = AppMain(4, argv, table, clocks);
    }
    l_run = nullptr;
    EXPECT_EQ(status, 0);
    // The bar's blue, the title's letters (the developers' console, shown in a developer
    // sequence) drawn over part of it.
    EXPECT_GT(run.titleBarPixels, 260 * 13) << "the top menu's panel, not a placeholder";
    EXPECT_LT(run.frames, FRAME_LIMIT) << "ended by its End row";
}

}  // namespace
