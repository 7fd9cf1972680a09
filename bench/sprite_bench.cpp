// A full normal sprite list per frame: registering and sorting its 255 entries (the
// sequences' side, no GL), and drawing them in batches of eight. Needs a GL window
// (run under Xvfb, or with SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "common/app/AppMain.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

namespace {

constexpr int SPRITES = 255;

// The window, the shader table and an image table whose images 5 to 12 have files.
struct stSpriteStage {
    stSpriteStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        for (int id = 5; id <= 12; ++id) {
            WriteImageFile(dir.path(), id, stDdsFixture{});
        }
        std::filesystem::create_symlink(std::filesystem::path(SourceRoot()) / "data" / "shader",
                                        dir.path() / "data" / "shader");
        mmCreateTextureControler();
        new clShaderManager();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    }
    TempWorkDir dir;
};

stSpriteStage& Stage()
{
    static stSpriteStage stage;
    return stage;
}

// Eight images in runs of `run` equal sprites, keys falling so that the sort has work.
void Register(clSpriteManager& manager, int run)
{
    manager.begin();
    for (int i = 0; i < SPRITES; ++i) {
        clSpriteEntry sprite;
        sprite.m_image_id = 5 + (i / run) % 8;
        sprite.m_x = static_cast<float>(i % 40) * 30.0f;
        sprite.m_y = static_cast<float>(i / 40) * 30.0f;
        sprite.m_scale_x = 28.0f / 256.0f;  // small: the batching, not the pixels, is measured
        sprite.m_scale_y = 28.0f / 256.0f;
        sprite.m_sort_key = static_cast<float>((SPRITES - i) / run);
        manager.entry(sprite);
    }
    manager.end();
}

void BM_RegisterAndSortFullList(benchmark::State& state)
{
    Stage();
    clSpriteManager manager(SPRITES);
    for (auto _ : state) {
        Register(manager, 8);
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_RegisterAndSortFullList)->Unit(benchmark::kMicrosecond);

// Runs of 8 equal sprites make full batches; runs of 1 make a batch per sprite.
void BM_DrawFullList(benchmark::State& state)
{
    Stage();
    clSpriteManager manager(SPRITES);
    Register(manager, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        manager.draw();
        glFinish();
    }
    state.counters["batches"] = manager.getDrawStats().batches;
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_DrawFullList)->Arg(8)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
