// The two halves of the hand-over between the signal thread and the game thread: the
// copy of every node's records on each tick and the game's once-a-frame take-over.

#include <benchmark/benchmark.h>

#include "common/jvs/j8jvio.h"

namespace {

void BM_SignalTickCopy(benchmark::State& state)
{
    for (auto _ : state) {
        j8JvioService2();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SignalTickCopy);

void BM_GameFrameHandOver(benchmark::State& state)
{
    for (auto _ : state) {
        j8JvioService2();
        j8JvioClearTestSwitch();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GameFrameHandOver);

}  // namespace
