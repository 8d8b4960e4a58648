#include "platform/HugePageHeap.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

TEST(HugePageHeapTest, TheSystemsSettingIsTheWordInBrackets)
{
    struct Case
    {
        const char *setting;
        HugePageMode mode;
    };
    const Case cases[] = {
        {"always [madvise] never", HugePageMode::Advised},
        {"[always] madvise never", HugePageMode::Always},
        {"always madvise [never]", HugePageMode::Never},
        // A kernel without huge pages has no such file.
        {"", HugePageMode::Never},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HugePageModeOf(c.setting), c.mode) << c.setting;
}

// A heap the user set up (its huge pages or its growth) is left as they set it; other settings of theirs
// leave it to the program.
TEST(HugePageHeapTest, AHeapTheUserSetUpIsTheirs)
{
    struct Case
    {
        const char *tunables;
        const char *topPad;
        bool theirs;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"", nullptr, false},
        {"glibc.malloc.tcache_count=0", nullptr, false},
        {"glibc.malloc.hugetlb=0", nullptr, true},
        {"glibc.malloc.hugetlb=1", nullptr, true},
        {"glibc.malloc.arena_max=2:glibc.malloc.top_pad=65536", nullptr, true},
        {nullptr, "1048576", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsersOwnHeapSetting(c.tunables, c.topPad), c.theirs)
            << (c.tunables ? c.tunables : "(not set)") << " / " << (c.topPad ? c.topPad : "(not set)");
}

namespace {

// Whether a mapping of the process that holds the address carries the kernel's flag for memory advised for
// huge pages ("hg").
bool AdvisedForHugePages(const void *address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::istringstream maps(ReadFile("/proc/self/smaps"));
    bool holds = false;
    for (std::string line; std::getline(maps, line);)
    {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < line.find(' '))
        {
            const std::uintptr_t from = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
            const std::uintptr_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
            holds = from <= at && at < to;
        }
        else if (holds && line.starts_with("VmFlags:"))
            return (line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

} // namespace

// While a growth lives, the heap grows by the work's whole expected size at once, and (where the system gives
// huge pages to advised memory) what it grew by is advised before the work uses it; as the growth ends the
// heap grows a little at a time again. A system without huge pages, a sanitizer's heap or the user's own
// settings leave the heap as the C library has it.
TEST(HugePageHeapTest, TheHeapGrowsInOneAdvisedStepWhileTheWorkMakesItsObjects)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' heap is no program break that grows.
    const bool libraryHeap = false;
    const bool grows = false;
    const bool advised = false;
#else
    const bool libraryHeap = true;
    std::ifstream system("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string offered;
    std::getline(system, offered);
    // Not when whoever runs the test set the heap up themself.
    const bool theirs = UsersOwnHeapSetting(std::getenv("GLIBC_TUNABLES"), std::getenv("MALLOC_TOP_PAD_"));
    const bool grows = !theirs && (offered.find("[always]") != std::string::npos ||
                                   offered.find("[madvise]") != std::string::npos);
    const bool advised = grows && offered.find("[madvise]") != std::string::npos;
#endif

    constexpr std::size_t kExpected = 64u << 20;
    constexpr std::size_t kObject = 1000;
    // The work makes 16 MB more than the heap holds free, whatever the tests before left there (a large
    // block freed raises the C library's mapping threshold, and the next such block stays in the heap), so
    // that the heap must grow while the growth lives.
    const std::size_t kMade = (16u << 20) + (libraryHeap ? mallinfo2().fordblks : 0);
    std::vector<std::unique_ptr<char[]>> objects;
    objects.reserve(kMade / kObject);
    char *const before = static_cast<char *>(sbrk(0));
    {
        const HugePageHeapGrowth growth(kExpected);
        EXPECT_EQ(HugePageHeapGrowth::Acting(), grows);
        {
            // A growth within it (the rest of the work started from within) changes nothing.
            const HugePageHeapGrowth inner(1);
        }
        EXPECT_EQ(HugePageHeapGrowth::Acting(), grows);
        for (std::size_t made = 0; made < kMade; made += kObject)
        {
            objects.push_back(std::make_unique<char[]>(kObject));
            HugePageHeapGrowth::Keep();
        }
    }
    EXPECT_FALSE(HugePageHeapGrowth::Acting());
    char *const after = static_cast<char *>(sbrk(0));
    // Whatever free memory the heap held before was used first; the rest came in one step of the whole size.
    if (grows)
        EXPECT_GE(static_cast<std::size_t>(after - before), kExpected);
    else
        EXPECT_LT(static_cast<std::size_t>(after - before), kExpected);
    EXPECT_EQ(AdvisedForHugePages(objects.back().get()), advised);

    // Grown a little at a time again as the growth has ended: once what is left of the step is used, the
    // heap grows by far less than a step.
    if (!libraryHeap)
        return;
    std::vector<std::unique_ptr<char[]>> later;
    char *end = static_cast<char *>(sbrk(0));
    std::size_t grewBy = 0;
    for (std::size_t made = 0; grewBy == 0 && made < 2 * kExpected; made += kObject)
    {
        later.push_back(std::make_unique<char[]>(kObject));
        if (char *const now = static_cast<char *>(sbrk(0)); now != end)
        {
            grewBy = static_cast<std::size_t>(now - end);
            end = now;
        }
    }
    EXPECT_GT(grewBy, 0u);
    EXPECT_LT(grewBy, kExpected / 4);
}

// A file's bytes read whole into one large block: the block is advised for huge pages before they are
// written, on a system that gives huge pages to memory that asks (and not for a sanitizer's heap or a user's
// own).
TEST(HugePageHeapTest, ALargeBlockIsAdvisedForHugePagesBeforeItIsWritten)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const bool advised = false;
#else
    std::ifstream system("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string offered;
    std::getline(system, offered);
    const bool advised = offered.find("[madvise]") != std::string::npos &&
                         !UsersOwnHeapSetting(std::getenv("GLIBC_TUNABLES"), std::getenv("MALLOC_TOP_PAD_"));
#endif
    constexpr std::size_t kSize = 24u << 20;
    std::vector<unsigned char> bytes;
    bytes.reserve(kSize);
    AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(kSize);
    EXPECT_EQ(AdvisedForHugePages(bytes.data() + kSize / 2), advised);
    // Nothing for what is not there, or too small to hold a huge page.
    AdviseHugePages(nullptr, kSize);
    unsigned char small[4096];
    AdviseHugePages(small, sizeof small);
    EXPECT_FALSE(AdvisedForHugePages(small));
}
