/*
 * Checks the client command wrapper: what each constructor asks of the command class, how copies
 * share one framework command, and what the unoverridden hooks answer. The fake command class
 * writes each request as a line of text and logs each command as it is destroyed, so expectations
 * are plain string comparisons.
 */
#include "zaf/client/ZAFCommand.h"

#include "CommandFakes.h"
#include "tests/common/EnableRecorder.h"

namespace {
// Only the address of this variable is used, as a non-null module handle for the resource case.
int moduleTag;
} // namespace

TEST_F(ClientCommandTest, EachConstructorHandsItsValuesToTheCommandClass)
{
    PlainObject handler;
    int bitmap = 0;
    struct Case
    {
        const char *what;
        std::function<ZAFCommand()> make;
        std::string request;
    };
    const Case cases[] = {
        {"menu path alone", [] { return ZAFCommand("Window|-"); },
         "create 0 Window|- 00000000 null <null>|<null>|<null>|<null> null"},
        {"every value",
         [&] {
             // Key and modifiers are packed into one number, key in the high word: 'O' is 0x4F and
             // the modifier is 1, giving 004F0001. ShortcutKey(3, 'Z') gives 005A0003 in the same
             // way.
             return ZAFCommand(7, "File|&Open...^CREATE", 1, 'O', &bitmap, "one", "two", "Open",
                               "Open a file", &handler);
         },
         "create 7 File|&Open...^CREATE 004F0001 set one|two|Open|Open a file set"},
        {"a shortcut",
         [&] { return ZAFCommand(0x800E0001, u"Edit|&Redo^UNDO", ShortcutKey(3, 'Z'), nullptr, nullptr); },
         "create " + std::to_string(0x800E0001) +
             " Edit|&Redo^UNDO 005A0003 null <null>|<null>|<null>|<null> null"},
        {"a function key", [&] { return ZAFCommand(9, "Go", ShortcutKey(8, 5), &bitmap, &handler); },
         "create 9 Go 00050008 set <null>|<null>|<null>|<null> set"},
        {"a command resource", [&] { return ZAFCommand(7, &moduleTag, u"FileOpenCmd", &handler); },
         "resource 7 set FileOpenCmd set"},
    };
    for (const Case &c : cases)
    {
        // Cleared for each case so that index 0 is the request of this constructor alone.
        commandClass.requests.clear();
        ZAFCommand command = c.make();
        ASSERT_EQ(commandClass.requests.size(), 1u) << c.what;
        EXPECT_EQ(commandClass.requests[0], c.request) << c.what;
        EXPECT_EQ(command.GetCommand(), commandClass.made.back()) << c.what;
    }
}

TEST_F(ClientCommandTest, CopiesShareTheCommandAndTheLastOneReleasesIt)
{
    auto first = std::make_unique<ZAFCommand>("File|Close");
    IZAFCommand *command = first->GetCommand();
    ASSERT_NE(command, nullptr);
    ZAFCommand copy(*first);
    EXPECT_EQ(copy.GetCommand(), command);
    {
        // This is the second command made, and the wrapper holds its only reference, so the
        // assignment destroys it at once.
        ZAFCommand assigned("Other");
        assigned = copy;
        EXPECT_EQ(commandClass.log, std::vector<std::string>{"command 2"}) << "the assigned-over command";
    }
    first.reset();
    EXPECT_EQ(commandClass.log, std::vector<std::string>{"command 2"});
    // By now the copy is the last holder of command 1, as the first wrapper and the assigned one
    // are gone.
    copy = ZAFCommand("Third");
    EXPECT_EQ(commandClass.log, (std::vector<std::string>{"command 2", "command 1"}));
}

TEST_F(ClientCommandTest, TheDefaultHooksDoNothingAndEnable)
{
    ZAFCommand command("Edit|Cut");
    COMPtr<EnableRecorder> enabler(new EnableRecorder);
    EXPECT_EQ(command.Execute(), S_OK);
    EXPECT_EQ(command.Update(enabler.get()), S_OK);
    EXPECT_EQ(enabler->enables, std::vector<SHORT>{1});
    EXPECT_EQ(command.Update(nullptr), E_POINTER);
}
