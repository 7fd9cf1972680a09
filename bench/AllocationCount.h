#pragma once
// Counts the program's own heap allocations (operator new), for benchmarks that must show
// a frame allocating nothing. The GL driver and the C libraries allocate with malloc and
// are not counted. Every benchmark executable links the counting operator new and delete
// (`AllocationCount.cpp`), except in a sanitizer build.

#include <cstdint>

namespace nsAllocationCount {

// The allocations made so far by the whole process.
uint64_t Total();
// False in a sanitizer build, whose own operator new stays in place: Total() stays 0.
bool Counting();

}  // namespace nsAllocationCount

