#include "kscore/lib/naming/DimmerNumber.h"

#include <gtest/gtest.h>

namespace {
TEST(DimmerNumber, ParsesUniverseAndDimmer)
{
    struct Case
    {
        const char *text;
        LONG index;
    };
    // Whatever names no dimmer of the eight universes is refused as -1, never wrapped into the next
    // universe, clamped or read as the first dimmer.
    const Case cases[] = {
        {"2:1", 512},    {"2:5", 516}, {"1:1", 0},    {"512", 511},  {"1", 0},
        {"8:512", 4095}, {"007", 6},   {"1:600", -1}, {"1:513", -1}, {"9:1", -1},
        {"0:5", -1},     {"0:0", -1},  {"5:0", -1},   {"600", -1},   {"513", -1},
        {"0", -1},       {"", -1},     {"1a", -1},    {" 5", -1},    {"-5", -1},
        {":", -1},       {"3:", -1},   {":7", -1},    {"1:2:3", -1}, {"99999999:1", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseDimmerNumber(c.text), c.index) << "text \"" << c.text << "\"";
}

TEST(DimmerNumber, TextAlwaysNamesTheUniverse)
{
    struct Case
    {
        LONG index;
        const char *text;
    };
    const Case cases[] = {{512, "2:1"}, {0, "1:1"}, {511, "1:512"}, {4095, "8:512"}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(DimmerNumberText(c.index), c.text) << "index " << c.index;
        EXPECT_EQ(ParseDimmerNumber(DimmerNumberText(c.index)), c.index) << "index " << c.index;
    }
}
} // namespace

namespace {
TEST(DimmerNumber, TheCheckedFormTakesOnlyPatchableAddresses)
{
    struct Case
    {
        std::string text;
        HRESULT result;
        LONG index;
    };
    const Case cases[] = {
        {"1:1", S_OK, 0},
        {"8:512", S_OK, 4095},
        {"2:1", S_OK, 512},
        {"01:007", S_OK, 6},
        {"0:1", E_INVALIDARG, -7},
        {"9:1", E_INVALIDARG, -7},
        {"1:0", E_INVALIDARG, -7},
        {"1:513", E_INVALIDARG, -7},
        {"", E_INVALIDARG, -7},
        {"1:", E_INVALIDARG, -7},
        {":1", E_INVALIDARG, -7},
        {"x:1", E_INVALIDARG, -7},
        {"1:1x", E_INVALIDARG, -7},
        {"1:1:1", E_INVALIDARG, -7},
        {" 1:1", E_INVALIDARG, -7},
        {"+1:1", E_INVALIDARG, -7},
        {"-1:1", E_INVALIDARG, -7},
        {"512", E_INVALIDARG, -7},
        {"1:" + std::string(40, '9'), E_INVALIDARG, -7},
        {std::string(40, '0') + "1:1", S_OK, 0},
        {"4294967297:1", E_INVALIDARG, -7},
        {"1:4294967297", E_INVALIDARG, -7},
    };
    for (const Case &c : cases)
    {
        LONG index = -7;
        EXPECT_EQ(ParseDimmerAddress(ORX::String(c.text), &index), c.result) << "text \"" << c.text << "\"";
        EXPECT_EQ(index, c.index) << "text \"" << c.text << "\"";
    }
}

TEST(DimmerNumber, OnlyTheUnpatchedMarkAndTheEightUniversesAreDimmerIndices)
{
    struct Case
    {
        LONG index;
        bool valid;
    };
    const Case cases[] = {{-1, true},    {0, true},   {4095, true},
                          {4096, false}, {-2, false}, {0x7FFFFFFF, false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsDimmerIndex(c.index), c.valid) << c.index;
}
} // namespace
