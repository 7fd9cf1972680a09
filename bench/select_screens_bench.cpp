// One drawn frame of the course select (the course model into the supersampled
// 2048 × 2048 target, the two filter passes onto the 1360 × 768 window, the panels) and
// one of the bike select (the turntable's five bikes in two 3D passes between the
// sprite layers), on the fixture data, each finished with glFinish. Needs a GL window
// (run under Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMTEXCTRL.h"
#include "race/clEffBikeType.h"
#include "seq/seqBikeSelect.h"
#include "seq/seqCourseSelect.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/MenuSceneWriter.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

// The window and the screens' surroundings in a fixture folder.
struct stSelectStage {
    stSelectStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        PrepareScreenFolder(dir.path());
        WriteMenuScripts(dir.path());
        WriteCoursePreviewModels(dir.path());
        for (int bike = 0; bike < 5; ++bike) {
            for (int color : {0, 2, 3}) {
                WriteBikeModelFiles(dir.path(), clEffBikeType(bike).getModelType(), color);
            }
        }
        WriteSeqTimers(dir.path().string(), {{"bike_select", 99.0}, {"course_select", 99.0}});
        mmCreateTextureControler();
        draw = std::make_unique<clDrawManager>();
        lights = std::make_unique<clLightControl>();
    }
    TempWorkDir dir;
    std::unique_ptr<clDrawManager> draw;
    std::unique_ptr<clLightControl> lights;
};

stSelectStage& Stage()
{
    static stSelectStage stage;
    return stage;
}

template <class tScreen, class tOpen>
void MeasureFrame(benchmark::State& state, tOpen open, int settleFrames)
{
    Stage();
    ScreenHarness harness;
    tScreen* screen = open(harness);
    harness.frames(settleFrames);
    for (auto _ : state) {
        screen->draw();
        glFinish();
    }
}

void BM_CourseSelectFrame(benchmark::State& state)
{
    // By frame 90 the preview has faded in and is drawn in full.
    MeasureFrame<clSeqCourseSelectThread>(
        state,
        [](ScreenHarness& h) {
            h.work().setGameMode(GAME_MODE_TIME_ATTACK);
            return seqCourseSelect(h.manager());
        },
        90);
}
BENCHMARK(BM_CourseSelectFrame)->Unit(benchmark::kMillisecond);

void BM_BikeSelectFrame(benchmark::State& state)
{
    MeasureFrame<clSeqBikeSelectThread>(
        state, [](ScreenHarness& h) { return seqBikeSelect(h.manager()); }, 30);
}
BENCHMARK(BM_BikeSelectFrame)->Unit(benchmark::kMillisecond);

}  // namespace
