// One drawn frame of the ranking screen (the course under the line camera with the bars
// of a page) and of the name entry's open letter board, at 1360 × 768: the screen's turn,
// its drawing and both sprite lists drawn, finished on the GPU. Needs a GL window (run
// under Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "common/sprite/clSpriteManager.h"
#include "race/ranking/clRankingDataManager.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/seqNameEntry.h"
#include "seq/seqRanking.h"
#include "seq/util/clMenuWindow.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/RankingDataTree.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

constexpr int COURSE = 1;

// The window and the menu screens' data tree in a folder of its own, with the screens'
// times long enough for any run.
struct stMenuStage {
    stMenuStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        PrepareScreenFolder(dir.path());
        WriteSeqDataTree(dir.path());
        WriteSeqTimers(dir.path().string(), {{"name_entry", 999.0}, {"ranking", 999.0}});
        {
            clCPUSetUp setUp(COURSE, clCPUSetUp::MODE_NORMAL, false);
            WriteRankingCourseView(dir.path(), COURSE, setUp.getLineData(false).point);
        }
        rankings = std::make_unique<clRankingDataManager>();
        harness = std::make_unique<ScreenHarness>();
        lights = std::make_unique<clLightControl>();
        draw = std::make_unique<clDrawManager>();
    }
    TempWorkDir dir;
    std::unique_ptr<clRankingDataManager> rankings;
    std::unique_ptr<ScreenHarness> harness;
    std::unique_ptr<clLightControl> lights;
    std::unique_ptr<clDrawManager> draw;
};

stMenuStage& Stage()
{
    static stMenuStage stage;
    return stage;
}

// One frame of the harness with the sprite lists drawn and the GPU finished.
void DrawnFrame(ScreenHarness& h)
{
    h.frame();
    clGraphicFrame::getInstance()->getSpriteManager()->draw();
    glFinish();
}

void BM_RankingFrame(benchmark::State& state)
{
    ScreenHarness& h = *Stage().harness;
    h.work().setCourse(COURSE);
    h.work().setTAMonthRanking(11);
    h.work().setTARanking(-1);
    seqRankingTA(h.manager(), 1);
    h.frames(60);
    for (auto _ : state) {
        DrawnFrame(h);
    }
    h.manager().killAll();
    h.frames(3);
}
BENCHMARK(BM_RankingFrame)->Unit(benchmark::kMillisecond);

void BM_NameEntryBoardFrame(benchmark::State& state)
{
    ScreenHarness& h = *Stage().harness;
    h.work().setName(clEntryName::blank());
    h.work().setTAMonthRanking(0);
    clSeqNameEntryThread* screen = seqNameEntryTA(h.manager());
    h.runUntil([&] { return screen->getWindow().getState() == clMenuWindow::WINDOW_OPEN; });
    for (auto _ : state) {
        DrawnFrame(h);
    }
    h.manager().killAll();
    h.frames(3);
}
BENCHMARK(BM_NameEntryBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
