// The race HUD's GL elements per frame, under Xvfb: the course map (the map model and
// the dots into render target 13, then the masked draw) and the rival markers of seven
// rivals with their back markers. Each iteration ends with glFinish, so that the wall
// time includes the GL work and the CPU time shows what the program itself spends.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/glpack.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleBackRivalMaker.h"
#include "race_console/clConsoleMap.h"
#include "race_console/clConsoleRivalMaker.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/race_console/RunnerField.h"

namespace {

constexpr int RIVALS = 7;

// The window, the graphic frame, the HUD's fixtures and a race of seven rivals around
// the player: four ahead, three a few points behind.
struct stStage {
    stStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        LinkProgramData(dir.path());
        WriteRaceConsoleAnimations(dir.path());
        WriteRaceConsoleImages(dir.path());
        WriteCourseMapModels(dir.path());
        stack = std::make_unique<GraphicFrameStack>();
        draw = std::make_unique<clDrawManager>();
        field = std::make_unique<clRunnerField>(dir.path(), work);
        field->setPlayer(0.0f, 0.0f, 0.0f);
        clLap::searchStLap(0)->point = 20;
        for (int rival = 1; rival <= RIVALS; ++rival) {
            const bool ahead = rival <= 4;
            const float z = ahead ? 150.0f * static_cast<float>(rival) : -40.0f * static_cast<float>(rival);
            field->place(rival, 30.0f * static_cast<float>(rival - 4), 0.0f, z).point = ahead ? 20 + rival : 20 - rival;
        }
    }
    TempWorkDir dir;
    std::unique_ptr<GraphicFrameStack> stack;
    std::unique_ptr<clDrawManager> draw;
    clWorkSpace work;
    std::unique_ptr<clRunnerField> field;
};

stStage& Stage()
{
    static stStage stage;
    return stage;
}

void ChaseView()
{
    glViewport(0, 0, 1360, 768);
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    glupackPerspective(60.0, 1360.0 / 768.0, 1.0, 5000.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glpackRotatef(180.0f, 0.0f, 1.0f, 0.0f);
}

void BM_CourseMapFrame(benchmark::State& state)
{
    stStage& stage = Stage();
    clConsoleMap map(BIKE_NAKED, nullptr);
    map.m_visible = true;
    map.m_started = true;
    map.m_param.posture = stage.work.getPlayer()->getMatrix();
    for (auto _ : state) {
        map.update();
        map.draw();
        glFinish();
    }
}
BENCHMARK(BM_CourseMapFrame);

void BM_RivalMarkersFrame(benchmark::State& state)
{
    Stage();
    clSpriteManager list(64);
    clConsoleRivalMaker front(BIKE_NAKED, nullptr);
    clConsoleBackRivalMaker back(BIKE_NAKED, &list);
    front.m_visible = true;
    back.m_visible = true;
    for (auto _ : state) {
        front.update();
        back.update();
        ChaseView();
        front.draw();
        list.begin();
        back.draw();
        list.end();
        list.draw();
        glFinish();
    }
    state.counters["markers"] = front.getDrawnCount();
    state.counters["back_sprites"] = static_cast<double>(list.getFramePackets().size());
}
BENCHMARK(BM_RivalMarkersFrame);

}  // namespace
