#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
// Plain data: no constructor runs for it, so it is safe in allocations a thread makes while it starts.
thread_local long tThreadAllocations = 0;
} // namespace

long AllocationCount()
{
    return gAllocations.load();
}

long ThreadAllocationCount()
{
    return tThreadAllocations;
}

void *operator new(std::size_t size)
{
    ++gAllocations;
    ++tThreadAllocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
