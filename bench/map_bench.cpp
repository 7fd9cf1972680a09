/*
 * Times the per-frame cost of two parts of a course: choosing the nearest lights and animating the
 * lamps of a wheel. Each benchmark first makes sure of the GL window, then writes its own data
 * into a temporary folder, builds the objects that use it and loops over single frames. The window
 * is shared by both, while the folder and the objects last for one call.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "race/map/clFerrisWheel.h"
#include "race/map/clMapLight.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/FerrisWheelWriter.h"
#include "tests/support/race/MapScriptWriter.h"

namespace {

bool OpenWindow()
{
    // The static local runs InitSystem on the first call only; later calls get the same result, so
    // a failed start is not tried again.
    static const bool window = InitSystem(false);
    return window;
}

// One frame's choice of the four lights nearest the camera among a course's 200, read
// from a light script, with the camera moving along the course.
void BM_MapLightSetup(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    TempWorkDir work;
    constexpr int LIGHTS = 200;
    stMapLightFixture set;
    for (int i = 0; i < LIGHTS; ++i) {
        const float angle = static_cast<float>(i) * 0.0314159f;
        // 200 steps of 0.0314159 rad make 6.28318, one full turn, so the lights stand evenly on a
        // circle of radius 3000, about 94 units apart.
        set.lights.push_back({{3000.0f * std::cos(angle), 40.0f, 3000.0f * std::sin(angle)}, {1.0f, 0.9f, 0.8f}, 0.5f});
    }
    WriteMapLightCommon(work.path());
    WriteMapLightSet(work.path(), 0, set);
    clLightControl lights;
    clMapLight map(0, false);
    float along = 0.0f;
    for (auto _ : state) {
        // At radius 3000 a step of 0.01 rad is 30 units, so the camera passes a light about every
        // three frames and the nearest four keep changing.
        along += 0.01f;
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        // The view moves the world by the camera's negated position, which puts the camera on the
        // lights' circle at height 10.
        glpackTranslatef(-3000.0f * std::cos(along), -10.0f, -3000.0f * std::sin(along));
        map.setup();
        benchmark::DoNotOptimize(lights.m_light[LIGHT_GROUP_2][3].position[0]);
    }
    state.counters["lights"] = static_cast<double>(map.m_list.size());
}
BENCHMARK(BM_MapLightSetup)->Unit(benchmark::kMicrosecond);

// One frame of a wheel of 8 spokes × 16 lamps: the next pattern frame recoloured,
// uploaded and drawn with the wheel, then finished by GL (Mesa's llvmpipe under Xvfb).
void BM_FerrisWheelUpdateAndDraw(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteModelFile(work.path(), "ferris_wheel.bin", FerrisWheelModel());
    WriteFerrisPattern(work.path(), FerrisPatternBytes(64, 8, 16, [](int f, int d, int l) {
                           // The top bit follows the parity of f + d + l, so it flips for every
                           // lamp from one frame to the next: f = 1, d = 0, l = 2 gives 0x83, and
                           // f = 2 gives 0x00.
                           return static_cast<std::uint8_t>(((f + d + l) % 2 != 0 ? 0x80 : 0) | (f + l) % 4);
                       }));
    mmCreateTextureControler();
    {
        // The inner block destroys the wheel, then the manager, before the texture controller
        // goes.
        clDrawManager manager;
        clFerrisWheel wheel;
        wheel.init();
        glViewport(0, 0, 1360, 768);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        // 800 by 451.76 has the viewport's 1360:768 shape, so the wheel is not stretched.
        glpackOrtho(-400.0, 400.0, -225.88, 225.88, -1000.0, 1000.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            wheel.update();
            wheel.draw();
            glFinish();
        }
        state.counters["lamps"] = wheel.getDirections() * wheel.getLamps();
    }
    mmDestoryTextureControler();
}
BENCHMARK(BM_FerrisWheelUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
