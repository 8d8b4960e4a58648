// The level changes of the adjust commands on one value of each width: percentages held to 0..100, raw
// steps held to the width's range, a 32-bit value left alone by a raw step, and amounts or factors at the
// ends of the 32-bit range.

#include "kscore/engine/ChannelOperators.h"
#include "kscore/model/AttributeTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Each row runs alone: a value of the row's width gets its start, one operator changes it, and the
// result is read back as a percentage, as the stored number, or as both. The two are checked apart
// because one percentage is a different number at each width: 100 % is 255 in 8 bits and 65535 in
// 16.
TEST(ChannelOperatorsTest, EachOperatorChangesOneValueOfItsWidth)
{
    struct Case
    {
        const char *name;
        std::function<void(AttributeValueRef &)> apply;
        DWORD width;
        bool startAsPercent;
        DWORD start;
        LONG percent; // expected percentage; -1: not checked
        DWORD stored; // expected stored value
    };
    // The inner lambda copies amount and dmx because it is called after fixed has returned. With
    // dmx true the amount is a raw step, otherwise it is in percentage points.
    const auto fixed = [](LONG amount, bool dmx) {
        return [=](AttributeValueRef &v) { ChnlOp::AdjustFixed(amount, dmx).Apply(v); };
    };
    const auto relative = [](LONG factor) {
        return [=](AttributeValueRef &v) { ChnlOp::AdjustRelative(factor).Apply(v); };
    };
    const auto set = [](DWORD value, bool dmx) {
        return [=](AttributeValueRef &v) { ChnlOp::SetToValue(value, dmx).Apply(v); };
    };
    // 40 % plus 10 is 50 %, in 16 bits 32767.5, stored as 32768; half of 61 % is 30.5 and reads
    // back as 30. In the INT_MAX rows the plain sum or product does not fit a LONG (50 + INT_MAX),
    // yet 100 % is expected.
    const Case cases[] = {
        {"+10 % at 95 %", fixed(10, false), kImpl8, true, 95, 100, 255},
        {"-10 % at 5 %", fixed(-10, false), kImpl8, true, 5, 0, 0},
        {"+10 % at 40 % in 16 bits", fixed(10, false), kImpl16, true, 40, 50, 32768},
        {"+10 DMX at 250", fixed(10, true), kImpl8, false, 250, -1, 255},
        {"-10 DMX at 5 in 16 bits", fixed(-10, true), kImpl16, false, 5, -1, 0},
        {"+10 DMX leaves 32 bits", fixed(10, true), kImpl32, false, 0x12345678, -1, 0x12345678},
        {"the lowest amount at 50 %", fixed(INT_MIN, false), kImpl8, true, 50, 0, 0},
        {"the highest amount at 50 %", fixed(INT_MAX, false), kImpl8, true, 50, 100, 255},
        {"x50 % halves 61 %", relative(50), kImpl8, true, 61, 30, -1u},
        {"x100 % keeps 61 %", relative(100), kImpl8, true, 61, 61, -1u},
        {"x0 % clears 61 %", relative(0), kImpl8, true, 61, 0, 0},
        {"x150 % of 80 % is held at 100 %", relative(150), kImpl8, true, 80, 100, 255},
        {"the highest factor of 80 %", relative(INT_MAX), kImpl8, true, 80, 100, 255},
        {"a negative factor gives 0", relative(-50), kImpl16, true, 80, 0, 0},
        {"100 % in 16 bits", set(100, false), kImpl16, false, 0, 100, 65535},
        {"128 DMX in 8 bits", set(128, true), kImpl8, false, 0, -1, 128},
        {"300 DMX in 8 bits is held", set(300, true), kImpl8, false, 7, -1, 255},
        {"250 % is 100 %", set(250, false), kImpl8, false, 0, 100, 255},
        {"0 % in 32 bits", set(0, false), kImpl32, false, 0xFFFFFFFF, 0, 0},
    };
    for (const Case &c : cases)
    {
        // Four bytes fit the widest value, and a new zeroed buffer per row keeps one result out of
        // the next.
        BYTE bytes[4] = {};
        AttributeValueRef value(c.width, bytes);
        if (c.startAsPercent)
            value.SetPercent(static_cast<LONG>(c.start));
        else
            value.SetRaw(c.start);
        c.apply(value);
        if (c.percent >= 0)
        {
            EXPECT_EQ(value.GetPercent(), c.percent) << c.name;
        }
        // -1u marks a stored value that is not compared, so a row cannot use this field to expect
        // 0xFFFFFFFF.
        if (c.stored != -1u)
        {
            EXPECT_EQ(value.Stored(), c.stored) << c.name;
        }
    }
}

} // namespace
