// The race HUD's frame: the single-race console's parameter fill from the riding bike,
// update and draw (all sixteen elements entering their sprites into the normal list),
// and the time-attack result board at its fullest. Needs a GL window (run under Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "race_console/clConsoleGoalResult.h"
#include "race_console/clRaceConsole.h"
#include "race_console/clResultTimeAttack.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// The window, the graphic frame and the HUD's fixtures in a folder of their own.
struct stHudStage {
    stHudStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        LinkProgramData(dir.path());
        WriteRaceConsoleAnimations(dir.path());
        MakeSaveArea(dir.path().string());
        stack = std::make_unique<GraphicFrameStack>();
    }
    TempWorkDir dir;
    std::unique_ptr<GraphicFrameStack> stack;
    clWorkSpace work;
};

stHudStage& Stage()
{
    static stHudStage stage;
    return stage;
}

void BM_SingleConsoleFrame(benchmark::State& state)
{
    stHudStage& stage = Stage();
    stage.work.setGameMode(GAME_MODE_SINGLE);
    const stRidePose start = RideStartPose();
    clPlayerBike bike(start.x, start.z, start.heading, 0);
    clRaceConsole console(clRaceConsole::TYPE_SINGLE, BIKE_NAKED);
    console.startCountDown();
    console.setStart();
    clSpriteManager& list = *clGraphicFrame::getInstance()->getSpriteManager();
    for (auto _ : state) {
        stConsoleUpdateParam param;
        param.setupPlayer(&bike);
        console.update(param);
        list.begin();
        console.draw();
        list.end();
        benchmark::DoNotOptimize(param);
    }
}
BENCHMARK(BM_SingleConsoleFrame);

// Drawing the board once every clip loops (three laps, a ranked time).
void BM_TimeAttackBoardFullest(benchmark::State& state)
{
    stHudStage& stage = Stage();
    stage.work.setGameMode(GAME_MODE_TIME_ATTACK);
    stage.work.setGoal(true);
    stage.work.setGoalTime(30.0f);
    clRankingDataManager rankings;
    clConsoleGoalResult result(BIKE_NAKED, nullptr);
    result.m_goal = true;
    result.m_visible = true;
    while (result.getTimeAttack()->m_state < clResultTimeAttack::HOLD) {
        result.update();
    }
    clSpriteManager& list = *clGraphicFrame::getInstance()->getSpriteManager();
    for (auto _ : state) {
        list.begin();
        result.draw();
        list.end();
    }
}
BENCHMARK(BM_TimeAttackBoardFullest);

}  // namespace
