#include "platform/HugePageHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

HugePageMode HugePageModeOf(std::string_view setting)
{
    if (setting.find("[always]") != std::string_view::npos)
        return HugePageMode::Always;
    if (setting.find("[madvise]") != std::string_view::npos)
        return HugePageMode::Advised;
    return HugePageMode::Never;
}

HugePageMode SystemHugePageMode()
{
    static const HugePageMode mode = [] {
        // A kernel built without huge pages has no such file: it gives none.
        std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string setting;
        std::getline(file, setting);
        return HugePageModeOf(setting);
    }();
    return mode;
}

bool UsersOwnHeapSetting(const char *tunables, const char *topPad)
{
    if (topPad)
        return true;
    const std::string_view given = tunables ? tunables : "";
    return given.find("glibc.malloc.hugetlb=") != std::string_view::npos ||
           given.find("glibc.malloc.top_pad=") != std::string_view::npos;
}

namespace {

// The C library's own step, put back as the outermost growth ends (the user set none: else no growth acts).
constexpr int kLibraryTopPad = 128 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// A step is a few huge pages at least, and never more than the work could sensibly take in one.
constexpr std::size_t kSmallestStep = 4 * kHugePage;
constexpr std::size_t kLargestStep = std::size_t(1) << 30;

std::mutex gGrowthLock;
int gDepth = 0;
std::atomic<bool> gActing{false};
// Where the heap ended when it was last advised (or when the growth began).
std::atomic<char *> gAdvisedEnd{nullptr};

bool HeapMayGrowInHugePages()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' allocators stand in for the C library's: its heap is not where the objects are.
    return false;
#else
    static const bool allowed =
        SystemHugePageMode() != HugePageMode::Never &&
        !UsersOwnHeapSetting(std::getenv("GLIBC_TUNABLES"), std::getenv("MALLOC_TOP_PAD_"));
    return allowed;
#endif
}

char *HeapEnd()
{
    return static_cast<char *>(sbrk(0));
}

} // namespace

void AdviseHugePages(void *data, std::size_t size)
{
    if (!data || size < kHugePage || !HeapMayGrowInHugePages() ||
        SystemHugePageMode() != HugePageMode::Advised)
        return;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (from < to)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

HugePageHeapGrowth::HugePageHeapGrowth(std::size_t expectedBytes)
{
    const std::lock_guard<std::mutex> lock(gGrowthLock);
    if (gDepth++ > 0 || !HeapMayGrowInHugePages())
        return;
    mOutermost = true;
    const std::size_t step =
        std::clamp((expectedBytes + kHugePage - 1) / kHugePage * kHugePage, kSmallestStep, kLargestStep);
    // The next growth of the heap takes the whole step at once; the memory the heap holds already is left as
    // it is (what of it is used has its pages).
    mallopt(M_TOP_PAD, static_cast<int>(step));
    gAdvisedEnd.store(HeapEnd());
    gActing.store(true);
}

HugePageHeapGrowth::~HugePageHeapGrowth()
{
    const std::lock_guard<std::mutex> lock(gGrowthLock);
    --gDepth;
    if (!mOutermost)
        return;
    gActing.store(false);
    mallopt(M_TOP_PAD, kLibraryTopPad);
}

void HugePageHeapGrowth::Keep()
{
    if (!gActing.load(std::memory_order_relaxed))
        return;
    char *const end = HeapEnd();
    char *const advised = gAdvisedEnd.load(std::memory_order_relaxed);
    if (end == advised)
        return;
    const std::lock_guard<std::mutex> lock(gGrowthLock);
    if (!gActing.load())
        return;
    char *const from = gAdvisedEnd.load();
    // Where every region gets huge pages the steps alone let them fit; a heap that shrank is advised from
    // where it ends now.
    if (SystemHugePageMode() == HugePageMode::Advised && end > from)
    {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        char *const start = reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(from) & ~(page - 1));
        madvise(start, static_cast<std::size_t>(end - start), MADV_HUGEPAGE);
    }
    gAdvisedEnd.store(end);
}

bool HugePageHeapGrowth::Acting()
{
    return gActing.load();
}
