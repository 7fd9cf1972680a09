// The fiber hand-off lies on every frame's path: one round trip per live sequence.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/seq/clFiberManager.h"
#include "common/system/nsThreadConf.h"

namespace {

class YieldingFiber : public clFiber {
public:
    void run(void*)
    {
        for (;;) {
            yield();
        }
    }
};

// Pins the calling (main) thread and every live sequence as the cabinet does: all on
// the main thread's CPU.
void PinLikeTheCabinet(clFiberManager& manager)
{
    pthread_t self = pthread_self();
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_MAIN, &self);
    for (int i = 1; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
        if (clFiber* fiber = manager.getDrawListEntry(i)) {
            if (pthread_t* thread = fiber->getPThreadT()) {
                nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_FLOW_CHILD, thread);
            }
        }
    }
}

// Gives the main thread back every CPU the process was given, no more.
void Unpin()
{
    pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &nsThreadConf::givenCpus());
}

void BM_FiberHandOffRoundTrip(benchmark::State& state)
{
    auto manager = std::make_unique<clFiberManager>();
    YieldingFiber* fiber = nullptr;
    manager->createFiber(&fiber, nullptr);
    manager->appendDrawList(fiber);
    manager->run();  // the first turn
    if (state.range(0) != 0) {
        PinLikeTheCabinet(*manager);
    }
    for (auto _ : state) {
        manager->run();
    }
    manager->killAll();
    manager->run();
    manager->run();
    Unpin();
}
BENCHMARK(BM_FiberHandOffRoundTrip)->Arg(1)->Arg(0)->ArgName("pinned")->UseRealTime();

void BM_FrameWith64Sequences(benchmark::State& state)
{
    auto manager = std::make_unique<clFiberManager>();
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        YieldingFiber* fiber = nullptr;
        manager->createFiber(&fiber, nullptr);
        manager->appendDrawList(fiber);
    }
    manager->run();
    PinLikeTheCabinet(*manager);
    for (auto _ : state) {
        manager->run();
        manager->drawList();
    }
    manager->killAll();
    manager->run();
    manager->run();
    Unpin();
}
BENCHMARK(BM_FrameWith64Sequences)->UseRealTime();

}  // namespace
