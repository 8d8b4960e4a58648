#include "platform/HugePageHeap.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

std::string HugePageHeapTunables(const char *current)
{
    const std::string held = current ? current : "";
    // A value the user gave (hugetlb=0 among them) is theirs; so is anything else the variable holds.
    if (held.find("glibc.malloc.hugetlb=") != std::string::npos)
        return {};
    return held.empty() ? std::string(kHugePageHeapTunable) : held + ":" + kHugePageHeapTunable;
}

namespace {

// Whether a heap that asks for huge pages gets them: the system's setting is "always" or "madvise".
bool SystemOffersHugePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(setting, line) && line.find("[never]") == std::string::npos;
}

} // namespace

void RestartWithHugePageHeap(char **argv)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' allocators stand in for the C library's and never read the setting.
    (void)argv;
#else
    // A process started with raised rights has the variable taken from it as it starts: it would restart
    // for ever.
    if (!argv || !argv[0] || getauxval(AT_SECURE) != 0 || !SystemOffersHugePages())
        return;
    const char *current = std::getenv("GLIBC_TUNABLES");
    const std::string before = current ? current : "";
    const std::string tunables = HugePageHeapTunables(current);
    if (tunables.empty())
        return;
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    execv("/proc/self/exe", argv);
    // Not restarted: the program goes on as it is, with the variable as it found it.
    if (current)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#endif
}
