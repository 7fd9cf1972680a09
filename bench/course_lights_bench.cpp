#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clLightTail.h"
#include "effect/clLightTailManager.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/CourseLightTreeWriter.h"
#include "tests/support/effect/GroundPose.h"
#include "tests/support/race/DataTree.h"

namespace {

constexpr int FACTORY = 4;

// The one window of the process, opened once; the benchmarks need it (run under Xvfb).
bool LampWindow(benchmark::State& state)
{
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
    }
    return window;
}

// Looking down on the factory's racing loop from high above, every lamp in view.
void LookDownOnTheCourse()
{
    const stTreeLoop loop = TreeLineLoop(FACTORY);
    clMMVIEW::active = nullptr;
    glViewport(0, 0, 1360, 768);
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    glupackPerspective(60.0, 1360.0 / 768.0, 1.0, 80000.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glupackLookAt(loop.x, loop.radius * 2.5, loop.z + 1.0, loop.x, 0.0, loop.z, 0.0, 1.0, 0.0);
}

// A scene on the factory course: the work space, the tables and the effect manager.
struct stLampScene {
    TempWorkDir work;
    std::unique_ptr<GraphicFrameStack> stack;
    std::unique_ptr<clDrawManager> manager;
    std::unique_ptr<clWorkSpace> space;
    std::unique_ptr<clEffectManager> effects;

    stLampScene()
    {
        LinkProgramData(work.path());
        WriteCourseLightTree(work.path());
        mmCreateTextureControler();
        stack = std::make_unique<GraphicFrameStack>();
        manager = std::make_unique<clDrawManager>();
        space = std::make_unique<clWorkSpace>();
        space->setCourse(FACTORY);
        effects = std::make_unique<clEffectManager>(FACTORY, false);
        LookDownOnTheCourse();
    }
    ~stLampScene()
    {
        effects.reset();
        space.reset();
        manager.reset();
        stack.reset();
        mmDestoryTextureControler();
    }
};

// A frame of the factory's 1,282 course lamps: every lamp and its twin placed facing
// the camera and the five kinds drawn, finished by GL (Mesa's llvmpipe under Xvfb).
void BM_CourseLampsPlacedAndDrawn(benchmark::State& state)
{
    if (!LampWindow(state)) {
        return;
    }
    stLampScene scene;
    clCourseLightManager lamps;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        lamps.draw();
        glFinish();
    }
}
BENCHMARK(BM_CourseLampsPlacedAndDrawn)->Unit(benchmark::kMicrosecond);

// A trail pass with 1,100 sources: lamps round the factory's loop, each drawn into its
// layer, and both layers fed back faded, finished by GL.
void BM_TrailPassOf1100Sources(benchmark::State& state)
{
    if (!LampWindow(state)) {
        return;
    }
    stLampScene scene;
    WriteModelFile(scene.work.path(), "lamp.bin", LampSpriteModel({1.0f, 0.8f, 0.4f, 1.0f}));
    clDrawObject lamp("lamp.bin", false, false, false);
    clLightTailManager& tails = *scene.effects->m_light_tails;
    for (int i = 0; i < clLightTailManager::TAIL_MAX; ++i) {
        clLightTail* tail = tails.createTail(lamp);
        const std::array<float, 3> at = TreeLampPosition(FACTORY, i, clLightTailManager::TAIL_MAX);
        tail->update(PoseAt(at[0], at[1], at[2]));
        tail->setLayer(i % 2);
    }
    for (auto _ : state) {
        tails.drawTail();
        glFinish();
    }
}
BENCHMARK(BM_TrailPassOf1100Sources)->Unit(benchmark::kMicrosecond);

}  // namespace
