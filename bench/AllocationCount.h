#pragma once
// Counts the program's own heap allocations (operator new), for benchmarks that must show
// a frame allocating nothing. The C libraries allocate with malloc and are not counted;
// the GL driver's shader compiler (Mesa's LLVM) uses operator new whenever a drawing state
// is first met, which is left out while a FrameAllocations counts. Every benchmark
// executable links the counting operator new and delete (`AllocationCount.cpp`), except in
// a sanitizer build.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace nsAllocationCount {

// The allocations made so far by the whole process.
uint64_t Total();
// False in a sanitizer build, whose own operator new stays in place: Total() stays 0.
bool Counting();
// Sets `state`'s "allocations/frame": the allocations since Total() read `before`, less
// the `untimed` ones made between frames, over its iterations; nothing when not counting.
void ReportPerFrame(benchmark::State& state, uint64_t before, uint64_t untimed = 0);

// The program's allocations over a benchmark's frames, from construction to report(). While
// one exists, an allocation with the GL driver on its stack is not counted (finding that
// walks the stack, so only frames pay for it).
class FrameAllocations {
public:
    FrameAllocations();
    ~FrameAllocations();
    FrameAllocations(const FrameAllocations&) = delete;
    FrameAllocations& operator=(const FrameAllocations&) = delete;

    // What is allocated from pause() to resume() is not the frames' (a scene restarted
    // between them).
    void pause();
    void resume();
    // Sets "allocations/frame" as ReportPerFrame does.
    void report(benchmark::State& state) const;

private:
    uint64_t m_start;
    uint64_t m_paused_at = 0;
    uint64_t m_untimed = 0;
};

}  // namespace nsAllocationCount

