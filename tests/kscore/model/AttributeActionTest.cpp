/*
 * Runs undoable actions on plain bytes through a reference that knows their width, and checks what
 * Execute writes and what Undo puts back.
 */
#include "kscore/model/AttributeAction.h"

#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/model/ModelTestSupport.h"

namespace {

using AttributeActionTest = ModelTest;

TEST_F(AttributeActionTest, UndoRestoresTheValueReplacedWhenTheActionWasLastDone)
{
    BYTE byte = 10;
    AttributeValueRef value(kImpl8, &byte);
    const COMPtr<IAction> action(new AttributeAction(value, WidenValue(kImpl8, 10), WidenValue(kImpl8, 20)));
    SHORT flags = 0;
    // Something else wrote the value after the action was made.
    byte = 30;
    // Execute notes the 30 it finds before writing 20, so Undo returns to 30 and not to the 10
    // given at construction. Each later Execute notes the value afresh.
    EXPECT_EQ(action->Execute(&flags), S_OK);
    EXPECT_EQ(byte, 20);
    action->Undo(&flags);
    EXPECT_EQ(byte, 30);
    byte = 40;
    action->Execute(&flags);
    EXPECT_EQ(byte, 20);
    action->Undo(&flags);
    EXPECT_EQ(byte, 40);
}

TEST_F(AttributeActionTest, PackedValuesAreStoredInTheReferencesWidth)
{
    struct Case
    {
        DWORD width;
        DWORD packed;
        DWORD stored;
    };
    // Narrow widths keep the low part of the packed value: 0x12341234 is stored as 0x1234.
    const Case cases[] = {
        {kImpl8, 0x9B9B9B9B, 0x9B},
        {kImpl16, 0x12341234, 0x1234},
        {kImpl32, 0xDEADBEEF, 0xDEADBEEF},
    };
    for (const Case &c : cases)
    {
        // Aligned because the same bytes are also used as a 32-bit value.
        alignas(4) BYTE bytes[4] = {};
        const COMPtr<IAction> action(new AttributeAction(AttributeValueRef(c.width, bytes), 0, c.packed));
        SHORT flags = 0;
        action->Execute(&flags);
        EXPECT_EQ(AttributeValueRef(c.width, bytes).Stored(), c.stored) << "width code " << c.width;
        action->Undo(&flags);
        EXPECT_EQ(AttributeValueRef(c.width, bytes).Stored(), 0u) << "width code " << c.width;
    }
}

} // namespace
