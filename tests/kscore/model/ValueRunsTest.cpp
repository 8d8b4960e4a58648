// The value runs of a layout: values of one width that lie back to back join, everything else starts a
// new run, and a layout whose values share bytes has no runs to merge by.

#include "kscore/model/ValueRuns.h"

#include "kscore/model/AttributeTypes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct RunsCase
{
    const char *name;
    // {byte offset, Impl code} of each descriptor, in descriptor order.
    std::vector<std::pair<DWORD, DWORD>> values;
    bool usable;
    DWORD end;
    // {offset, count, impl} of each run.
    std::vector<ValueRuns::Run> runs;
};

std::string Describe(const std::vector<ValueRuns::Run> &runs)
{
    std::string text;
    for (const ValueRuns::Run &r : runs)
        text += "{" + std::to_string(r.offset) + "," + std::to_string(r.count) + "," +
                std::to_string(r.impl) + "}";
    return text;
}

TEST(ValueRunsTest, ValuesOfOneWidthBackToBackFormOneRun)
{
    const RunsCase cases[] = {
        {"no values", {}, true, 0, {}},
        {"8-bit values in a row", {{0, kImpl8}, {1, kImpl8}, {2, kImpl8}}, true, 3, {{0, 3, kImpl8}}},
        {"descriptors out of byte order", {{2, kImpl8}, {0, kImpl8}, {1, kImpl8}}, true, 3, {{0, 3, kImpl8}}},
        {"a gap starts a new run", {{0, kImpl8}, {2, kImpl8}}, true, 3, {{0, 1, kImpl8}, {2, 1, kImpl8}}},
        {"widths change",
         {{0, kImpl8}, {1, kImpl16}, {3, kImpl16}, {5, kImpl32}, {9, kImpl8}},
         true,
         10,
         {{0, 1, kImpl8}, {1, 2, kImpl16}, {5, 1, kImpl32}, {9, 1, kImpl8}}},
        {"codes without a value are left out",
         {{0, kImpl8}, {1, 4}, {3, 5}, {7, kImpl8}},
         true,
         8,
         {{0, 1, kImpl8}, {7, 1, kImpl8}}},
        {"a 16-bit value over an 8-bit one", {{0, kImpl8}, {1, kImpl8}, {1, kImpl16}}, false, 0, {}},
        {"two values at one offset", {{4, kImpl8}, {4, kImpl8}}, false, 0, {}},
    };
    for (const RunsCase &c : cases)
    {
        std::vector<AttributeDescriptor> descriptors(c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i)
        {
            descriptors[i].mByteOffset = c.values[i].first;
            descriptors[i].mImpl = c.values[i].second;
        }
        const ValueRuns runs(descriptors.data(), static_cast<DWORD>(descriptors.size()));
        EXPECT_EQ(runs.Usable(), c.usable) << c.name;
        EXPECT_EQ(runs.End(), c.end) << c.name;
        EXPECT_EQ(Describe(runs.Runs()), Describe(c.runs)) << c.name;
    }
}

} // namespace
