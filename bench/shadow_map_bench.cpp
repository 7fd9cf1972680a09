/*
 * Times shadow map setup for a fixed grid of casters at two map sizes. Each call builds its own
 * data folder, drawing objects and casters, sets the camera once, and times only the setup and the
 * wait for GL. The library may call the function repeatedly, so each call takes down what it made,
 * while the window stays open between calls.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/app/AppMain.h"
#include "common/draw/clConsole.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/GroundPose.h"
#include "tests/support/effect/ShadowTreeWriter.h"

namespace {

constexpr int CASTERS = 300;
constexpr float SPACING = 8.0f;

bool ShadowWindow(benchmark::State& state)
{
    // A function-local static opens the window on the first call only; later calls reuse the
    // result, even a failed one.
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
    }
    return window;
}

// The race camera at the origin looking along −z, tilted down a little.
void RaceCamera(clMMVIEW& view)
{
    view.setupView();
    view.setFrustum();
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glpackRotatef(15.0f, 1.0f, 0.0f, 0.0f);
    glpackTranslatef(0.0f, -30.0f, 0.0f);
}

// A frame's shadow maps of the race's size (256, blurred) with 300 main-light casters of
// the tree's shadow model in a grid, every other one behind the camera and so culled,
// finished by GL (Mesa's llvmpipe under Xvfb).
void BM_ShadowMapsOf300CastersHalfCulled(benchmark::State& state)
{
    if (!ShadowWindow(state)) {
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteShadowTree(work.path());
    mmCreateTextureControler();
    auto stack = std::make_unique<GraphicFrameStack>();
    auto manager = std::make_unique<clDrawManager>();
    clConsole::Init();
    {
        clMMVIEW view(0, 0, 1360, 768, 60.0f, 1.0f, 80000.0f);
        clShadowManager shadows(static_cast<int>(state.range(0)), nsShadow::SHADOW_PERSPECTIVE, true);
        std::vector<std::unique_ptr<clShadow>> casters;
        for (int i = 0; i < CASTERS; ++i) {
            // Casters come in pairs sharing x and mirrored in z: 0 and 1 stand at x -56, z -8 and
            // 8; 298 and 299 at x 56, z -80 and 80.
            const int place = i / 2;
            const float x = SPACING * static_cast<float>(place % 15 - 7);
            const float row = SPACING * static_cast<float>(place / 15 + 1);
            const float z = i % 2 == 0 ? -row : row;
            casters.push_back(std::make_unique<clShadow>(clShadow::BikeShadowModel[0], false, true));
            casters.back()->m_matrix = GroundPose(x, z, 0.0f);
            // The vector keeps ownership; its growth moves only the unique_ptrs, so the address
            // handed over here stays valid.
            shadows.add(casters.back().get());
        }
        RaceCamera(view);
        for (auto _ : state) {
            shadows.setupShadowMap();
            // Without this wait, the loop could time little more than issuing the commands.
            glFinish();
        }
        state.counters["drawn"] = shadows.getDrawnCount();
        casters.clear();
    }
    // Teardown runs in reverse order of creation, after the block has ended the view and shadows.
    clConsole::Quit();
    manager.reset();
    stack.reset();
    mmDestoryTextureControler();
}
BENCHMARK(BM_ShadowMapsOf300CastersHalfCulled)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
