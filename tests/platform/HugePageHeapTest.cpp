#include "platform/HugePageHeap.h"

#include <gtest/gtest.h>

// What GLIBC_TUNABLES becomes as the program restarts for its heap: the setting added after whatever the
// variable holds; nothing (no restart) when the setting is there, whichever value the user gave it.
TEST(HugePageHeapTest, TheSettingJoinsTheUsersOwnAndAValueOfTheirsStands)
{
    struct Case
    {
        const char *current;
        std::string restartWith;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=1", ""},
        {"glibc.malloc.hugetlb=0", ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HugePageHeapTunables(c.current), c.restartWith) << (c.current ? c.current : "(not set)");
}
