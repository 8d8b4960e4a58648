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

// Every replaceable form is replaced, each pair over malloc and free. A runtime that provides the forms
// left out itself (AddressSanitizer's does) would otherwise hand out blocks that the replaced delete frees
// with free, and would make allocations that go uncounted.
namespace {
void *Counted(std::size_t size, std::size_t alignment = 0) noexcept
{
    ++gAllocations;
    ++tThreadAllocations;
    if (size == 0)
        size = 1;
    if (alignment == 0)
        return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void *CountedOrThrow(std::size_t size, std::size_t alignment = 0)
{
    if (void *p = Counted(size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace

void *operator new(std::size_t size)
{
    return CountedOrThrow(size);
}
void *operator new[](std::size_t size)
{
    return CountedOrThrow(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return Counted(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return Counted(size);
}
void *operator new(std::size_t size, std::align_val_t alignment)
{
    return CountedOrThrow(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return CountedOrThrow(size, static_cast<std::size_t>(alignment));
}
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return Counted(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return Counted(size, static_cast<std::size_t>(alignment));
}

void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}
