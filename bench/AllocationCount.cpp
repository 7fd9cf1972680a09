#include "bench/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};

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

// A sanitizer's own operator new and delete stay in place.
#ifndef ALLOCATION_COUNT_OFF

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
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
