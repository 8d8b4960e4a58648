// A library freed by the loader: its entry hears the detach first, then its exit routines tear its static
// objects down in the reverse order of their building; loaded again, it is built and torn down again.

#include "platform/Module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> gSteps;

void noteStep(const char *step)
{
    gSteps.emplace_back(step);
}

using SetProbeLog = void (*)(void (*)(const char *));

TEST(LibraryUnload, TheEntryDetachesThenTheExitRoutinesRunInReverse)
{
    struct Case
    {
        const char *name;
    };
    const Case loads[] = {{"first load"}, {"second load"}};
    for (const Case &c : loads)
    {
        gSteps.clear();
        HMODULE probe = LoadLibraryA(KESTRANE_EXIT_ORDER_PROBE);
        ASSERT_NE(probe, nullptr) << c.name << ": " << LastLoaderError();
        auto setLog = reinterpret_cast<SetProbeLog>(GetProcAddress(probe, "SetProbeLog"));
        ASSERT_NE(setLog, nullptr) << c.name;
        setLog(&noteStep);
        EXPECT_EQ(FreeLibrary(probe), TRUE) << c.name;
        EXPECT_EQ(gSteps, (std::vector<std::string>{"detach", "third", "second", "first"})) << c.name;
    }
}

TEST(LibraryUnload, OnlyTheLastFreeUnloads)
{
    gSteps.clear();
    HMODULE first = LoadLibraryA(KESTRANE_EXIT_ORDER_PROBE);
    HMODULE second = LoadLibraryA(KESTRANE_EXIT_ORDER_PROBE);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(second, first);
    reinterpret_cast<SetProbeLog>(GetProcAddress(first, "SetProbeLog"))(&noteStep);
    EXPECT_EQ(FreeLibrary(second), TRUE);
    EXPECT_TRUE(gSteps.empty()) << "still held by the first load";
    EXPECT_EQ(FreeLibrary(first), TRUE);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"detach", "third", "second", "first"}));
}
} // namespace
