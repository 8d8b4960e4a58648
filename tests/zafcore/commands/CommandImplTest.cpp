// A command's own face: its texts, bitmap, accelerator and the shortcut texts of its accelerator.

#include "tests/zafcore/commands/CommandTestSupport.h"

#include "zaf/client/ShortcutKey.h"
#include "zafcore/commands/CommandImpl.h"

using namespace commandtest;

// The high word of an accelerator holds the key and the low word its modifiers. 0x005A0003 has key
// 0x5A, the letter Z, and modifier bits 1 and 2, so it reads "Ctrl+Shift+Z"; 0x00530005 combines
// bit 1 with bit 4 for Alt. Bits 8 and 0x10 change how the key is read: with bit 8 the key 0x000C
// means F12, not a character code.
TEST_F(CommandTest, AcceleratorWordsSplitIntoModifiersAndKeyAndReadAsShortcutTexts)
{
    struct Case
    {
        DWORD accelerator;
        const char *text;
    };
    // Zero and a key that has no text, such as 0x002D0010, both read as the empty string, while a
    // key without modifiers still has a text.
    const Case cases[] = {
        {0x004F0001, "Ctrl+O"}, {0x005A0003, "Ctrl+Shift+Z"}, {0x00040008, "F4"}, {0x002E0010, "Delete"},
        {0x002D0010, ""},       {0x00530005, "Ctrl+Alt+S"},   {0x00000000, ""},   {0x000C0009, "Ctrl+F12"},
        {0x00010000, "A"},
    };
    for (const Case &c : cases)
    {
        COMPtr<IZAFCommand> command = Make(1, u"File|Open", c.accelerator);
        DWORD accelerator = 0;
        ASSERT_EQ(command->GetAccelerator(&accelerator), S_OK);
        EXPECT_EQ(accelerator, c.accelerator) << c.text;
        EXPECT_EQ(ShortcutKey::FromAccelerator(accelerator).GetText().narrow(), c.text)
            << std::hex << c.accelerator;

        // Zero goes in first, so that the value read back must come from SetAccelerator and not
        // from the creation above.
        ASSERT_EQ(command->SetAccelerator(0), S_OK);
        ASSERT_EQ(command->SetAccelerator(c.accelerator), S_OK);
        ASSERT_EQ(command->GetAccelerator(&accelerator), S_OK);
        EXPECT_EQ(accelerator, c.accelerator) << "set again: " << c.text;
    }
}

TEST_F(CommandTest, SettersReplaceTheTextsAndGetInfoSkipsMissingOutArguments)
{
    // The address of a local stands for the bitmap. The test only compares it, so a unique
    // non-null value is enough.
    int bitmapObject = 0;
    HANDLE bitmap = &bitmapObject;
    COMPtr<IZAFCommand> command;
    ASSERT_EQ(commands->CreateCommand(5, u"Edit|Cut", 0, bitmap, u"one", u"two", u"Cut", u"Cut the selection",
                                      nullptr, command.put()),
              S_OK);
    CommandImpl *impl = CommandImpl::From(command.get());
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->Caption(), "Cut");
    EXPECT_EQ(impl->Description(), "Cut the selection");
    EXPECT_EQ(impl->MenuPath(), "Edit|Cut");

    HANDLE gotBitmap = nullptr;
    ORX::String text1;
    ORX::String text2;
    ASSERT_EQ(command->GetInfo(&gotBitmap, &text1, &text2), S_OK);
    EXPECT_EQ(gotBitmap, bitmap);
    EXPECT_EQ(text1, "one");
    EXPECT_EQ(text2, "two");

    // A null text empties its field instead of leaving it as it was: the first extra text goes
    // from "one" to "" while the second becomes "VIEWS".
    ASSERT_EQ(command->SetExtraTexts(nullptr, u"VIEWS"), S_OK);
    ASSERT_EQ(command->SetBitmap(nullptr), S_OK);
    ASSERT_EQ(command->SetCaption(nullptr), S_OK);
    ASSERT_EQ(command->SetDescription(u"Cut it"), S_OK);
    ASSERT_EQ(command->SetMenuPath(u"Edit|Cu&t^DATA"), S_OK);
    text2.clear();
    ASSERT_EQ(command->GetInfo(nullptr, nullptr, &text2), S_OK);
    EXPECT_EQ(text2, "VIEWS");
    ASSERT_EQ(command->GetInfo(&gotBitmap, &text1, nullptr), S_OK);
    EXPECT_EQ(gotBitmap, nullptr);
    EXPECT_EQ(text1, "");
    EXPECT_EQ(impl->Caption(), "");
    EXPECT_EQ(impl->MenuPath(), "Edit|Cu&t^DATA");
    ORX::String status;
    ASSERT_EQ(commands->GetStatusText(IdOf(command.get()), &status), S_OK);
    EXPECT_EQ(status, "Cut it");
}

TEST_F(CommandTest, ACommandAnswersItsOwnInterfaceAndIUnknownOnly)
{
    COMPtr<IZAFCommand> command = Make(1, u"A");
    COMPtr<IZAFCommand> again = QueryAs<IZAFCommand>(command.get());
    EXPECT_EQ(again.get(), command.get());
    // COM tells objects apart by their IUnknown pointer, so asking for IID_IUnknown must give the
    // same address as the direct cast.
    COMPtr<IUnknown> identity(command.get(), IID_IUnknown);
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(command.get()));
    EXPECT_FALSE(QueryAs<IZAFCommandClass>(command.get()));
}
