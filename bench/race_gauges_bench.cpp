// The race HUD's gauges and cut-in per frame: the burning-turn gauge's update and draw
// with its 70 wall-hit pieces alive, the caution signs' look-up on a sheet of 100
// stretches, and the boss cut-in's race step. Needs a GL window (run under Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleBarningTurnGage.h"
#include "race_console/clConsoleCaution.h"
#include "race_console/clCutIn.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race/LapRecords.h"
#include "tests/support/race_console/CautionSheetWriter.h"
#include "tests/support/race_console/DataTree.h"

namespace {

constexpr int PLAYER = 0;
constexpr int BOSS = 1;
constexpr int STRETCHES = 100;

// The window, the graphic frame, the HUD's fixtures, a sheet of 100 stretches on
// course 0 and the lap tracker with the player and the boss, in a folder of their own.
struct stGaugeStage {
    stGaugeStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        LinkProgramData(dir.path());
        WriteRaceConsoleAnimations(dir.path());
        std::vector<stCautionRecord> records;
        for (int i = 0; i < STRETCHES; ++i) {
            records.push_back({i * 10, i * 10 + 5, i % 2 == 0 ? "CRANK_L" : "SOFT_CURVE_R"});
        }
        WriteCautionSheet(dir.path(), 0, records);
        stack = std::make_unique<GraphicFrameStack>();
        laps = std::make_unique<LapRecords>(dir.path(), 2);
        work.setStart(true);
    }
    TempWorkDir dir;
    std::unique_ptr<GraphicFrameStack> stack;
    clWorkSpace work;
    std::unique_ptr<LapRecords> laps;
};

stGaugeStage& Stage()
{
    static stGaugeStage stage;
    return stage;
}

// A wall scraped every frame after the charge fell from the top: bursts keep all 70
// pieces flying.
void BM_GageFrameWithAllPieces(benchmark::State& state)
{
    Stage();
    clCarStatusBuilder record;
    record.boost(3, 300, 600, 900);
    clConsoleBarningTurnGage gage(BIKE_NAKED, nullptr, record.get());
    gage.m_started = true;
    gage.m_visible = true;
    for (int i = 0; i < 12; ++i) {
        gage.update();
    }
    gage.m_param.wallHit = true;
    gage.m_param.burningTurnPoint = 1000;
    gage.update();
    gage.m_param.burningTurnPoint = 0;
    while (gage.getLiveCount() < clConsoleBarningTurnGage::PIECE_MAX) {
        gage.update();
    }
    clSpriteManager& list = *clGraphicFrame::getInstance()->getSpriteManager();
    int live = 0;
    for (auto _ : state) {
        gage.update();
        list.begin();
        gage.draw();
        list.end();
        live += gage.getLiveCount();
    }
    state.counters["pieces"] = benchmark::Counter(static_cast<double>(live) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GageFrameWithAllPieces);

// The player rides round the sheet's thousand points, a sign changing every five.
void BM_CautionLookUp(benchmark::State& state)
{
    Stage();
    clConsoleCaution caution(BIKE_NAKED, nullptr);
    caution.m_started = true;
    int point = 0;
    for (auto _ : state) {
        Stage().laps->set(PLAYER, 1, point, 0);
        point = (point + 1) % (STRETCHES * 10);
        caution.update();
    }
    state.counters["stretches"] = static_cast<double>(caution.getStretches().size());
}
BENCHMARK(BM_CautionLookUp);

// The boss and the player trading places every frame, the checks run in full.
void BM_CutInRaceStep(benchmark::State& state)
{
    stGaugeStage& stage = Stage();
    stage.work.setTotalTime(1.0f);
    clCutIn cut(clCutIn::DATUM_BOTTOM, nullptr);
    int frame = 0;
    for (auto _ : state) {
        const bool ahead = (frame / 2) % 2 == 0;
        stage.laps->set(PLAYER, 1, ahead ? 60 : 40, ahead ? 0 : 1);
        stage.laps->set(BOSS, 1, 50, ahead ? 1 : 0);
        cut.update(PLAYER, BOSS, -1);
        cut.setMessage(-1, 0);
        ++frame;
    }
}
BENCHMARK(BM_CutInRaceStep);

}  // namespace
