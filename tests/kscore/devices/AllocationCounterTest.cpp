// The allocation counter the real-time tests rely on: every form of new is counted once, and each block
// goes back through the delete that matches it, under whichever runtime provides the forms it left out.

#include "bench/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace {
struct alignas(64) Wide
{
    std::uint8_t bytes[64];
};

// Each block passes through here so the compiler cannot drop a new and its delete as a pair.
void *volatile gSeen = nullptr;
template <typename T> T *Seen(T *p)
{
    gSeen = p;
    return p;
}
} // namespace

TEST(AllocationCounter, EveryFormOfNewCountsOneAllocationAndFreesThroughItsDelete)
{
    const struct
    {
        const char *form;
        void (*allocateAndFree)();
    } cases[] = {
        {"new", [] { delete Seen(new int(1)); }},
        {"new[]", [] { delete[] Seen(new int[4]); }},
        {"nothrow new", [] { delete Seen(new (std::nothrow) int(1)); }},
        {"nothrow new[]", [] { delete[] Seen(new (std::nothrow) int[4]); }},
        {"aligned new", [] { delete Seen(new Wide{}); }},
        {"aligned new[]", [] { delete[] Seen(new Wide[2]); }},
        {"aligned nothrow new", [] { delete Seen(new (std::nothrow) Wide{}); }},
    };
    for (const auto &c : cases)
    {
        const long before = ThreadAllocationCount();
        c.allocateAndFree();
        EXPECT_EQ(ThreadAllocationCount() - before, 1) << c.form;
    }
}
