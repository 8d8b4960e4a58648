// Command ids: the slot of a command in the process-wide table + 1000, slots of destroyed commands
// reused, and every id handed out routable as a window command id below the pop-up ids.

#include "tests/zafcore/commands/CommandTestSupport.h"

#include "zafcore/commands/CommandTable.h"

using namespace commandtest;

// Id 1000 is only handed out when the table is empty, so this test relies on earlier ones having
// released their commands, which TearDown checks. Four window ids belong to one command: 4000 to
// 4003 lead back to 1000, and 4004 is the first that leads to 1001.
TEST_F(CommandTest, TheFirstCommandIsId1000AndWindowId4000)
{
    COMPtr<IZAFCommand> first = Make(7, u"File|Open");
    EXPECT_EQ(IdOf(first.get()), 1000u);
    EXPECT_EQ(commands->WindowIdFromCommandId(1000), 4000u);
    EXPECT_EQ(commands->CommandIdFromWindowId(4003), 1000u);
    EXPECT_EQ(commands->CommandIdFromWindowId(4004), 1001u);
}

TEST_F(CommandTest, AReleasedCommandsIdGoesToTheNextNewCommand)
{
    COMPtr<IZAFCommand> a = Make(1, u"A");
    COMPtr<IZAFCommand> b = Make(2, u"B");
    COMPtr<IZAFCommand> c = Make(3, u"C");
    const DWORD released = IdOf(b.get());
    EXPECT_EQ(released, IdOf(a.get()) + 1);
    EXPECT_EQ(commands->IsValidCommand(released), S_OK);
    // This was the last reference, so the command is destroyed here and its slot becomes empty.
    b.reset();

    EXPECT_EQ(commands->IsValidCommand(released), S_FALSE);
    // An emptied slot still lies inside the table. Lookups therefore answer S_OK with a null
    // command and message id 0, unlike an id outside the table, which gets E_INVALIDARG. Callers
    // have to check the pointer as well as the result.
    COMPtr<IZAFCommand> emptied;
    EXPECT_EQ(commands->GetCommand(released, emptied.put()), S_OK);
    EXPECT_FALSE(emptied);
    DWORD messageId = 99;
    EXPECT_EQ(commands->GetMessageId(released, &messageId), S_OK);
    EXPECT_EQ(messageId, 0u);

    COMPtr<IZAFCommand> d = Make(4, u"D");
    EXPECT_EQ(IdOf(d.get()), released);
    EXPECT_EQ(commands->IsValidCommand(released), S_OK);
    EXPECT_EQ(commands->GetMessageId(released, &messageId), S_OK);
    EXPECT_EQ(messageId, 4u);
    EXPECT_EQ(IdOf(c.get()), released + 1) << "the others keep their ids";
}

TEST_F(CommandTest, IdsOutsideTheTableNameNoCommand)
{
    COMPtr<IZAFCommand> a = Make(1, u"A");
    // The id of a live command is at least 1000, so adding the number of slots always lands past
    // the last slot, whichever slot this command was given.
    const DWORD beyond = IdOf(a.get()) + CommandTable::Count();
    struct Case
    {
        const char *what;
        DWORD id;
    };
    const Case cases[] = {{"below the first id", 999}, {"zero", 0}, {"beyond the table", beyond}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(commands->IsValidCommand(c.id), S_FALSE) << c.what;
        EXPECT_EQ(commands->ExecuteCommand(c.id), E_INVALIDARG) << c.what;
        COMPtr<IZAFCommand> none;
        EXPECT_EQ(commands->GetCommand(c.id, none.put()), E_INVALIDARG) << c.what;
        EXPECT_FALSE(none) << c.what;
        // Starts at 99 so that the zero checked below must have been written by the failing call.
        DWORD messageId = 99;
        EXPECT_EQ(commands->GetMessageId(c.id, &messageId), E_INVALIDARG) << c.what;
        EXPECT_EQ(messageId, 0u) << c.what;
    }
}

TEST_F(CommandTest, EveryIdTheTableHandsOutIsRoutedBelowThePopupIds)
{
    DWORD first = 0;
    DWORD last = 0;
    ASSERT_EQ(commands->GetCommandIdRange(&first, &last), S_OK);
    EXPECT_EQ(first, 1000u);
    EXPECT_EQ(last, 4095u);
    // The last id still maps below the pop-up ids and the next one no longer does, so the range
    // cannot grow by even one id without colliding with them.
    EXPECT_LT(commands->WindowIdFromCommandId(last), ZafCommandId::FirstPopupWindowId);
    EXPECT_GE(commands->WindowIdFromCommandId(last + 1), ZafCommandId::FirstPopupWindowId);

    // Made in one update bracket: one notification instead of one for each command.
    commands->BeginUpdate();
    std::vector<COMPtr<IZAFCommand>> made;
    for (;;)
    {
        COMPtr<IZAFCommand> command;
        // Calls CreateCommand directly because Make expects success, and this loop ends with the
        // creation that fails.
        const HRESULT hr = commands->CreateCommand(0, u"X", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, command.put());
        if (hr != S_OK)
        {
            EXPECT_EQ(hr, E_OUTOFMEMORY);
            EXPECT_FALSE(command);
            break;
        }
        const DWORD id = IdOf(command.get());
        ASSERT_GE(id, first);
        ASSERT_LE(id, last);
        ASSERT_EQ(commands->CommandIdFromWindowId(commands->WindowIdFromCommandId(id)), id);
        // Holding a reference keeps the slot taken. Without it each command would die at the end
        // of its round, its id would be reused and the table would never fill.
        made.push_back(command);
        ASSERT_LE(made.size(), 4096u) << "the table never stops handing out ids";
    }
    // 4095 - 1000 + 1 = 3096 commands fit.
    EXPECT_EQ(made.size(), last - first + 1);
    EXPECT_EQ(IdOf(made.back().get()), last);

    // In a full table this is the only free slot, so the next command must get exactly this id.
    const DWORD freed = IdOf(made[10].get());
    made[10].reset();
    COMPtr<IZAFCommand> again = Make(0, u"Y");
    EXPECT_EQ(IdOf(again.get()), freed);
    // Everything is released before EndUpdate, so the removals fall inside the update bracket too,
    // and before TearDown looks for live commands.
    made.clear();
    again.reset();
    commands->EndUpdate();
}
