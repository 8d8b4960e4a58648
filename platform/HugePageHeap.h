#pragma once
// The heap in transparent huge pages while one large piece of work makes its objects.
//
// The fixture library's first use makes tens of thousands of small objects, a hundred megabytes and more.
// Taken four kilobytes at a time, every page is a fault of its own, and where faults are dear (a virtual
// machine: some 15 µs each) those faults cost the user more than making the objects does; two megabytes at a
// time they cost next to nothing. The C library's heap grows a little at a time and asks for no huge pages.
// While a HugePageHeapGrowth lives, the heap grows in steps of the work's expected size, and each step is
// advised for huge pages before the work's objects are made in it (Keep, called as the work goes on). It
// concerns this process alone: the program is never started again for it, and nothing it starts inherits a
// setting.
//
// Where it does nothing: a system that gives no huge pages ("never"), a sanitizer's heap (not the C
// library's), and a heap the user set up themself (GLIBC_TUNABLES holding glibc.malloc.hugetlb or
// glibc.malloc.top_pad, or MALLOC_TOP_PAD_): their setting stands. Where the system gives huge pages to
// every region ("always") the heap still grows in the large steps, which is what lets whole huge pages fit in
// it, and needs no advice.
//
// One thread's work at a time (the window's thread); growths may nest (a progress that serves the window
// system and so starts the rest of the same work): the outermost one sets and ends the steps.

#include <cstddef>
#include <string_view>

// What the system does with memory advised for huge pages, from its setting
// (/sys/kernel/mm/transparent_hugepage/enabled, the chosen word in brackets: "always [madvise] never").
enum class HugePageMode
{
    Never,
    Advised,
    Always
};
HugePageMode HugePageModeOf(std::string_view setting);
// The system's, read once.
HugePageMode SystemHugePageMode();

// Whether the user set the C library's heap up themself in what they gave the program (GLIBC_TUNABLES and
// MALLOC_TOP_PAD_ as the program found them; null: not set), so that the growth leaves it as they set it.
bool UsersOwnHeapSetting(const char *tunables, const char *topPad);

// Advises the memory of one large block (a file's bytes read whole) for huge pages before it is written, on
// the same conditions as a growth: the whole huge pages that lie within it.
void AdviseHugePages(void *data, std::size_t size);

class HugePageHeapGrowth
{
public:
    // expectedBytes: about what the work makes; the heap grows in steps of it (at least a few megabytes).
    explicit HugePageHeapGrowth(std::size_t expectedBytes);
    ~HugePageHeapGrowth();
    HugePageHeapGrowth(const HugePageHeapGrowth &) = delete;
    HugePageHeapGrowth &operator=(const HugePageHeapGrowth &) = delete;

    // Advises what the heap grew by since the last call, before much of it is used: call it as often as the
    // work makes a few objects. Costs no system call while the heap has not grown; nothing while no growth
    // lives.
    static void Keep();
    // Whether a growth lives and acts (the system, the heap and the user's settings allow it).
    static bool Acting();

private:
    bool mOutermost = false;
};
