#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

#include "common/system/clAppSystem.h"
#include "race/clGhostManager.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"

namespace {

// A time-attack race's ghost store in a save area of its own.
struct stGhostStore {
    stGhostStore()
    {
        MakeSaveArea(folder.path().string());
        WriteDataFile(folder.path().string(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
        manager.emplace(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_TIME_ATTACK);
    }
    TempWorkDir folder;
    std::optional<clGhostManager> manager;
};

}  // namespace

// One race frame of the recording, every frame's steering a new key (the worst case: a
// key appended each frame). A fresh store every 100,000 frames keeps the recording to a
// race's length or so.
static void BM_GhostRecordFrame(benchmark::State& state)
{
    stGhostStore store;
    int frame = 0;
    for (auto _ : state) {
        store.manager->record(static_cast<float>(frame & 1), 1.0f, 0.0f, true, false, false);
        if (++frame == 100000) {
            state.PauseTiming();
            store.manager.emplace(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_TIME_ATTACK);
            frame = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GhostRecordFrame);

// One race frame of the recording with the inputs unchanged (no key).
static void BM_GhostRecordSteadyFrame(benchmark::State& state)
{
    stGhostStore store;
    for (auto _ : state) {
        store.manager->record(0.5f, 1.0f, 0.0f, true, false, false);
    }
    benchmark::DoNotOptimize(store.manager->getRecordKeys().size());
}
BENCHMARK(BM_GhostRecordSteadyFrame);

// One frame of the key walk over a 2000-key ghost (a key every 3 frames), replayed from
// frame 0 again after its last key.
static void BM_GhostKeyWalkFrame(benchmark::State& state)
{
    stGhostStore store;
    WriteSavedGhost(store.folder.path().string(), "walk.bin", SampleGhost(2000, 1, 3));
    if (!store.manager->loadBestGhost("walk.bin", false, 0) || store.manager->getBestDataLength() != 2000) {
        state.SkipWithError("the 2000-key ghost did not load");
        return;
    }
    const int frames = 2000 * 3;
    int index = 0;
    int frame = 0;
    stKeyData key;
    for (auto _ : state) {
        index = store.manager->getKeyData(index, frame, 0, &key);
        benchmark::DoNotOptimize(key);
        frame = frame + 1 == frames ? 0 : frame + 1;
    }
}
BENCHMARK(BM_GhostKeyWalkFrame);
