#include <benchmark/benchmark.h>

#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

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

// The skinned figure of the first two benchmarks: a 30-node object (a chain of 29
// bones skinning 28 quads) with a wave motion, in a working folder of its own.
class SkinnedChainScene {
public:
    SkinnedChainScene()
    {
        LinkProgramData(m_work.path());
        WriteModelFile(m_work.path(), "chain.mdl", SkinnedChainModel(CHAIN_BONES));
        WriteMotionFile(m_work.path(), "wave.mtn", ChainWaveMotion(CHAIN_BONES));
        mmCreateTextureControler();
        m_manager = std::make_unique<clDrawManager>();
        m_object = std::make_unique<clDrawObject>("chain.mdl", true, false, false);
        m_motion = m_object->createMotion("wave.mtn", 0.0f, 0.0f);
    }
    ~SkinnedChainScene()
    {
        m_object->destroyMotion(m_motion);
        m_object.reset();
        m_manager.reset();
        mmDestoryTextureControler();
    }

    // Steps the motion one frame (wrapping at its end) and poses the object by it.
    void pose()
    {
        m_motion->shiftFrameToEnd();
        if (m_motion->m_frame >= m_motion->m_end) {
            m_motion->setFrameToStart();
        }
        m_object->setMotion(m_motion);
        m_object->effectMotion();
    }
    clDrawObject& object() { return *m_object; }

private:
    TempWorkDir m_work;
    std::unique_ptr<clDrawManager> m_manager;
    std::unique_ptr<clDrawObject> m_object;
    clDrawMotion* m_motion = nullptr;
};

// One frame of the skinned figure: stepped, posed, skinned and drawn with the generated
// programs, then finished by GL. Under Xvfb with Mesa's llvmpipe, so the figure covers
// the whole pipeline on the CPU.
void BM_PoseAndDrawSkinnedObject(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    SkinnedChainScene scene;
    SetUpView();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.pose();
        scene.object().draw(false, true, 0.0f, 0.0f);
        glFinish();
    }
}
BENCHMARK(BM_PoseAndDrawSkinnedObject)->Unit(benchmark::kMicrosecond);

// Posing only (motion lookup, blending, matrices and skinning), without GL.
void BM_PoseSkinnedObject(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    SkinnedChainScene scene;
    for (auto _ : state) {
        scene.pose();
        benchmark::ClobberMemory();
    }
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
