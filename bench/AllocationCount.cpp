#include "bench/AllocationCount.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};
// FrameAllocations alive: allocations the GL driver makes are left out.
std::atomic<bool> g_driver_left_out{false};

#ifndef ALLOCATION_COUNT_OFF
// The stack walk itself may allocate (the unwinder's first use): that one is not asked about.
thread_local bool t_walking = false;

constexpr const char* DRIVER_LIBRARIES[] = {"libLLVM", "swrast_dri", "libgallium", "libGLX_mesa", "libglapi"};
constexpr int STACK_DEPTH = 48;

bool InDriverLibrary(void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return false;
    }
    for (const char* library : DRIVER_LIBRARIES) {
        if (std::strstr(info.dli_fname, library) != nullptr) {
            return true;
        }
    }
    return false;
}

bool MadeByDriver()
{
    if (!g_driver_left_out.load(std::memory_order_relaxed) || t_walking) {
        return false;
    }
    t_walking = true;
    void* stack[STACK_DEPTH];
    const int depth = backtrace(stack, STACK_DEPTH);
    bool driver = false;
    for (int i = 1; i < depth && !driver; ++i) {
        driver = InDriverLibrary(stack[i]);
    }
    t_walking = false;
    return driver;
}

// Out of line: the operator new that calls it stays a plain malloc to the compiler, which
// checks that what it returns goes back through free.
[[gnu::noinline]] void CountAllocation()
{
    if (!MadeByDriver()) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

#endif  // !ALLOCATION_COUNT_OFF

}  // namespace

uint64_t nsAllocationCount::Total()
{
    return g_allocations.load(std::memory_order_relaxed);
}

bool nsAllocationCount::Counting()
{
#ifdef ALLOCATION_COUNT_OFF
    return false;
#else
    return true;
#endif
}

void nsAllocationCount::ReportPerFrame(benchmark::State& state, uint64_t before, uint64_t untimed)
{
    if (Counting()) {
        state.counters["allocations/frame"] =
            benchmark::Counter(static_cast<double>(Total() - before - untimed), benchmark::Counter::kAvgIterations);
    }
}

nsAllocationCount::FrameAllocations::FrameAllocations() : m_start(Total())
{
    g_driver_left_out.store(true, std::memory_order_relaxed);
}

nsAllocationCount::FrameAllocations::~FrameAllocations() { g_driver_left_out.store(false, std::memory_order_relaxed); }

void nsAllocationCount::FrameAllocations::pause() { m_paused_at = Total(); }

void nsAllocationCount::FrameAllocations::resume() { m_untimed += Total() - m_paused_at; }

void nsAllocationCount::FrameAllocations::report(benchmark::State& state) const
{
    ReportPerFrame(state, m_start, m_untimed);
}

// A sanitizer's own operator new and delete stay in place.
#ifndef ALLOCATION_COUNT_OFF

void* operator new(std::size_t size)
{
    CountAllocation();
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

#endif  // !ALLOCATION_COUNT_OFF
