#include <benchmark/benchmark.h>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "tests/support/ModelFileWriter.h"
#include "tests/support/ProgramData.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int CHAIN_BONES = 29;  // with the skin node: a 30-node object

bool OpenWindow()
{
    static const bool window = InitSystem(false);
    return window;
}

void SetUpView()
{
    glViewport(0, 0, 1360, 768);
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    glpackOrtho(-40.0, 40.0, -22.5, 22.5, -10.0, 10.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
}

// One frame of a skinned figure: a 30-node object (a chain of 29 bones skinning 28
// quads) stepped one frame along its motion, posed, skinned and drawn with the
// generated programs, then finished by GL. Under Xvfb with Mesa's llvmpipe, so the
// figure covers the whole pipeline on the CPU.
void BM_PoseAndDrawSkinnedObject(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteModelFile(work.path(), "chain.mdl", SkinnedChainModel(CHAIN_BONES));
    WriteMotionFile(work.path(), "wave.mtn", ChainWaveMotion(CHAIN_BONES));
    mmCreateTextureControler();
    {
        clDrawManager manager;
        clDrawObject object("chain.mdl", true, false, false);
        clDrawMotion* motion = object.createMotion("wave.mtn", 0.0f, 0.0f);
        SetUpView();
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            motion->shiftFrameToEnd();
            if (motion->m_frame >= motion->m_end) {
                motion->setFrameToStart();
            }
            object.setMotion(motion);
            object.effectMotion();
            object.draw(false, true, 0.0f, 0.0f);
            glFinish();
        }
        object.destroyMotion(motion);
    }
    mmDestoryTextureControler();
}
BENCHMARK(BM_PoseAndDrawSkinnedObject)->Unit(benchmark::kMicrosecond);

// Posing only (motion lookup, blending, matrices and skinning), without GL.
void BM_PoseSkinnedObject(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteModelFile(work.path(), "chain.mdl", SkinnedChainModel(CHAIN_BONES));
    WriteMotionFile(work.path(), "wave.mtn", ChainWaveMotion(CHAIN_BONES));
    mmCreateTextureControler();
    {
        clDrawManager manager;
        clDrawObject object("chain.mdl", true, false, false);
        clDrawMotion* motion = object.createMotion("wave.mtn", 0.0f, 0.0f);
        for (auto _ : state) {
            motion->shiftFrameToEnd();
            if (motion->m_frame >= motion->m_end) {
                motion->setFrameToStart();
            }
            object.setMotion(motion);
            object.effectMotion();
            benchmark::ClobberMemory();
        }
        object.destroyMotion(motion);
    }
    mmDestoryTextureControler();
}
BENCHMARK(BM_PoseSkinnedObject)->Unit(benchmark::kMicrosecond);

// One frame of 1000 quad copies: every part placed anew, uploaded and drawn in one call.
void BM_PlaceAndDrawQuadCopies(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteModelFile(work.path(), "quad.mdl", QuadModel());
    mmCreateTextureControler();
    {
        clDrawManager manager;
        constexpr int PARTS = 1000;
        clDrawPrimitiveVBO quads("quad.mdl", PARTS, true);
        SetUpView();
        float phase = 0.0f;
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            phase += 0.01f;
            for (int part = 0; part < PARTS; ++part) {
                nsSystem::nsMath::clMatrix44f place = nsSystem::nsMath::clMatrix44f::identity();
                place.m[12] = static_cast<float>(part % 40) * 2.0f - 39.0f + phase;
                place.m[13] = static_cast<float>(part / 40) * 1.8f - 22.0f;
                quads.setMatrix(part, place);
            }
            quads.draw();
            glFinish();
        }
    }
    mmDestoryTextureControler();
}
BENCHMARK(BM_PlaceAndDrawQuadCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
