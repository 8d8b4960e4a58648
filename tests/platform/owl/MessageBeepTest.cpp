// The warning sound is counted once for every beep asked for, whatever its type.

#include "platform/owl/MessageBeep.h"
#include "platform/owl/WindowMessages.h"
#include "tests/platform/owl/OwlTestSupport.h"

namespace {
using MessageBeepTest = OwlTest;

TEST_F(MessageBeepTest, EveryBeepIsCounted)
{
    struct Case
    {
        const char *name;
        std::vector<UINT> types;
    };
    const Case cases[] = {
        {"none", {}},
        {"one exclamation", {MB_ICONEXCLAMATION}},
        {"three of two types", {MB_OK, MB_ICONEXCLAMATION, MB_OK}},
    };
    for (const Case &c : cases)
    {
        const unsigned before = MessageBeepCount();
        for (UINT type : c.types)
            EXPECT_TRUE(MessageBeep(type)) << c.name;
        EXPECT_EQ(MessageBeepCount() - before, c.types.size()) << c.name;
    }
}
} // namespace
