/*
 * Measures mesh drawing at the level of a single mesh and material, without a draw object. The
 * setup goes from window to program data, texture and texture controller, then to the manager,
 * material and mesh that use them. Each timed frame draws the grid, then ends the shaders and
 * releases the material and mesh buffers, so the next frame starts from the same state.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMesh.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

namespace {

// A frame of rigid models: the fixture box drawn `range(0)` times in a grid with the
// generated programs, as a draw object would draw it, then finished by GL. Run under
// Xvfb (Mesa's llvmpipe: a software rasteriser, so the figure is of the whole pipeline
// on the CPU).
void BM_DrawBoxesPerFrame(benchmark::State& state)
{
    // The library calls this function several times, for each argument and while it settles the
    // iteration count; the static opens the window once and remembers a failure.
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteDdsTexture(work.path().string(), "box.dds", stDdsFixture{.layout = enDdsLayout::DXT1});
    // The inner block destroys the manager, material and mesh before the controller is destroyed
    // below.
    mmCreateTextureControler();
    {
        clDrawManager manager;
        const CheckedModel model(BoxModel());
        const std::optional<MDLMaterial> record = model.root()->material(0);
        // The material and mesh are given addresses of `record`, `materials` and `box`, so these
        // are declared first and outlive them.
        clDrawMaterial material(&*model.root(), &*record, false, false);
        clDrawMaterial* materials[] = {&material};
        const MDLMesh box = *(*model.root()->topNodes().begin()).meshes().begin();
        clDrawMeshNorm mesh(materials, &box);

        const int count = static_cast<int>(state.range(0));
        glViewport(0, 0, 1360, 768);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glpackOrtho(-40.0, 40.0, -22.5, 22.5, -10.0, 10.0);
        glpackMatrixMode(GL_MODELVIEW);
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glpackLoadIdentity();
            manager.m_use_shader = true;
            for (int i = 0; i < count; ++i) {
                glpackPushMatrix();
                // 25 columns, 3 units apart: box 299 is in column 24, row 11, at (36, 13). From
                // box 375 on, y is 25 or more, above the view's top edge of 22.5.
                glpackTranslatef(static_cast<float>(i % 25) * 3.0f - 36.0f, static_cast<float>(i / 25) * 3.0f - 20.0f,
                                 0.0f);
                mesh.draw(false, 1.0f);
                glpackPopMatrix();
            }
            manager.endShaders();
            if (manager.m_material != nullptr) {
                // The local material dies before the manager, so the manager must not keep a
                // pointer to it.
                manager.m_material->cancel(true);
                manager.m_material = nullptr;
            }
            clMeshVBO::forcibly_cancel();
            // Waits for the rendering itself; otherwise mostly command submission would be timed.
            glFinish();
        }
        // `kIsRate` divides the total by the elapsed seconds: 300 boxes over 50 frames in 2 s give
        // 7,500.
        state.counters["meshes/s"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    }
    mmDestoryTextureControler();
}
BENCHMARK(BM_DrawBoxesPerFrame)->Arg(1)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
