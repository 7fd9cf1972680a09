// One race frame of eight CPU rivals round the ride oval with a stand-in player, in the
// single race's order: every rival's update, the rivals' hit tests, then each rival's
// hit movement, lap position, registration of the player and the other rivals and its
// slipstream tests; then the lap tracker's update. The player goes round at 180 km/h;
// the rivals lap the oval as long as the benchmark runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "race/clEnemy.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RivalField.h"
#include "tests/support/race/RivalFixtures.h"

namespace {

constexpr int RIVALS = 8;
constexpr float PLAYER_KMH = 180.0f;
// The player's postures of one lap of the oval, which the benchmark cycles through.
constexpr int PLAYER_FRAMES = 2700;

struct stRivalBench {
    TempWorkDir dir;
    clRivalWorld world{dir.path()};
    clRivalField field{world.setUp(), world.playerStart(), RIVALS};
    std::vector<clMatrix> player;
    int frame = 0;

    stRivalBench()
    {
        world.workSpace().setStart(true);
        world.workSpace().setTotalTime(10.0f);
        for (int i = 0; i < PLAYER_FRAMES; ++i) {
            player.push_back(world.alongTrack(PLAYER_KMH * clEnemy::KMH_TO_UNIT * static_cast<float>(i)));
        }
    }

    stFieldPlayer view() const
    {
        const clMatrix& m = player[static_cast<size_t>(frame)];
        return {m, {m.m[8], 0.0f, m.m[10]}, PLAYER_KMH};
    }
    void next() { frame = (frame + 1) % PLAYER_FRAMES; }
};

void BM_EightRivalsRaceFrame(benchmark::State& state)
{
    stRivalBench bench;
    for (auto _ : state) {
        const stFieldPlayer player = bench.view();
        bench.world.movePlayer(player.matrix);
        bench.field.update(bench.world.playerRunner());
        bench.field.checkHits(player);
        bench.field.revise(player);
        clRivalWorld::updateLaps();
        bench.next();
        benchmark::DoNotOptimize(bench.field.rival(0).getPostureMatrix());
    }
    state.counters["rival0_kmh"] = bench.field.rival(0).getKmh();
    state.SetItemsProcessed(state.iterations() * RIVALS);
}
BENCHMARK(BM_EightRivalsRaceFrame);

// The rivals' own step alone.
void BM_EightRivalsUpdate(benchmark::State& state)
{
    stRivalBench bench;
    for (auto _ : state) {
        const stFieldPlayer player = bench.view();
        bench.world.movePlayer(player.matrix);
        bench.field.update(bench.world.playerRunner());
        for (int i = 0; i < bench.field.size(); ++i) {
            bench.field.rival(i).hitMove();
        }
        bench.next();
        benchmark::DoNotOptimize(bench.field.rival(0).getPostureMatrix());
    }
    state.SetItemsProcessed(state.iterations() * RIVALS);
}
BENCHMARK(BM_EightRivalsUpdate);

}  // namespace
