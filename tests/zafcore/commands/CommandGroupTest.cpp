// Command groups: the category stamped into message ids, the handler and context given to commands
// that have none, and the references a group holds.

#include "tests/zafcore/commands/CommandTestSupport.h"

#include "tests/zafcore/ZafTestObjects.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/commands/CommandImpl.h"

using namespace commandtest;

namespace {
constexpr GUID kCategory = MakeGuid("{2B1D6E0C-5A71-4C39-9D0E-6F1A2C3B4D5E}");
constexpr GUID kOtherCategory = MakeGuid("{7C0E1F2A-3B4C-4D5E-8F60-718293A4B5C6}");

// Asks the factory for the number it assigns to a guid, so the expectations follow the running
// process and do not rely on a fixed value.
WORD categoryOf(const GUID &guid)
{
    WORD category = 0;
    GetDynamicIdFactory()->GetId(&guid, &category);
    return category;
}
} // namespace

TEST_F(CommandTest, AGroupStampsItsCategoryIntoMessageIdsWithoutOne)
{
    categoryOf(kOtherCategory); // so that the tested category is not 0
    const DWORD category = categoryOf(kCategory);
    // With category 0 a stamped id would equal the plain one, 0 << 16 | 5 being 5, and the cases
    // below could not tell the two groups apart.
    ASSERT_NE(category, 0u);
    COMPtr<IZAFCommandGroup> group;
    ASSERT_EQ(groups->CreateGroup(&kCategory, nullptr, nullptr, group.put()), S_OK);
    COMPtr<IZAFCommandGroup> plain;
    ASSERT_EQ(groups->CreateGroup(nullptr, nullptr, nullptr, plain.put()), S_OK);

    struct Case
    {
        DWORD messageId;
        DWORD inGroup;
        DWORD inPlainGroup;
    };
    // Only ids whose high word is 0 get the category. If it were 1, then 5 would become 0x10005
    // and 0xFFFF would become 0x1FFFF, while 0x10000 already has a high word and stays. The group
    // made without a category changes none of them.
    const Case cases[] = {
        {5, category << 16 | 5, 5},
        {0, category << 16, 0},
        {0xFFFF, category << 16 | 0xFFFF, 0xFFFF},
        {0x10000, 0x10000, 0x10000},
        {0x800E0003, 0x800E0003, 0x800E0003},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case &c : cases)
    {
        // Each group gets its own command, because the stamp changes the message id kept for the
        // command and would spoil a second check on the same one.
        COMPtr<IZAFCommand> command = Make(c.messageId, u"Item");
        COMPtr<IZAFCommand> other = Make(c.messageId, u"Item");
        ASSERT_EQ(group->AddCommand(command.get()), S_OK);
        ASSERT_EQ(plain->AddCommand(other.get()), S_OK);
        DWORD messageId = 0;
        commands->GetMessageId(IdOf(command.get()), &messageId);
        EXPECT_EQ(messageId, c.inGroup) << std::hex << c.messageId;
        commands->GetMessageId(IdOf(other.get()), &messageId);
        EXPECT_EQ(messageId, c.inPlainGroup) << std::hex << c.messageId;
    }
}

TEST_F(CommandTest, AGroupRefusesACommandTwiceAndCommandsItDidNotMake)
{
    COMPtr<IZAFCommandGroup> group;
    ASSERT_EQ(groups->CreateGroup(nullptr, nullptr, nullptr, group.put()), S_OK);
    COMPtr<IZAFCommand> command = Make(1, u"A");
    EXPECT_EQ(group->AddCommand(command.get()), S_OK);
    // A repeated add is reported as a failure, distinct from the E_POINTER given for null.
    EXPECT_EQ(group->AddCommand(command.get()), E_FAIL);
    EXPECT_EQ(group->AddCommand(nullptr), E_POINTER);
    EXPECT_EQ(group->Reserved4(nullptr), S_OK);
}

TEST_F(CommandTest, ACommandWithoutHandlerRunsItsGroupsHandler)
{
    COMPtr<RecordingCommandHandler> groupHandler(new RecordingCommandHandler);
    COMPtr<RecordingCommandHandler> ownHandler(new RecordingCommandHandler);
    COMPtr<IZAFCommandGroup> group;
    ASSERT_EQ(groups->CreateGroup(nullptr, groupHandler.get(), nullptr, group.put()), S_OK);
    // Made without a handler, so running it must fall back to the group's handler. The next
    // command brings its own, which takes precedence over the group's.
    COMPtr<IZAFCommand> bare = Make(0x800E0000, u"Edit|&Undo^UNDO");
    COMPtr<IZAFCommand> own = Make(0x800E0001, u"Edit|&Redo^UNDO", 0, ownHandler.get());
    group->AddCommand(bare.get());
    group->AddCommand(own.get());

    commands->ExecuteCommand(IdOf(bare.get()));
    commands->ExecuteCommand(IdOf(own.get()));
    // Each handler sees exactly one call, so the fallback neither replaces a command's own handler
    // nor runs in addition to it. The ids arrive unchanged, as the group has no category.
    EXPECT_EQ(groupHandler->calls, std::vector<std::string>{"execute:" + std::to_string(0x800E0000)});
    EXPECT_EQ(ownHandler->calls, std::vector<std::string>{"execute:" + std::to_string(0x800E0001)});
}

TEST_F(CommandTest, ACommandKeepsTheContextOfTheFirstGroupItJoins)
{
    // Only the addresses of these objects matter, as context identities. They are declared ahead
    // of the groups so that they outlive them.
    TestController view;
    TestController document;
    COMPtr<IZAFCommandGroup> viewGroup;
    COMPtr<IZAFCommandGroup> documentGroup;
    ASSERT_EQ(groups->CreateGroup(nullptr, nullptr, &view, viewGroup.put()), S_OK);
    ASSERT_EQ(groups->CreateGroup(nullptr, nullptr, &document, documentGroup.put()), S_OK);
    COMPtr<IZAFCommand> command = Make(1, u"Edit|Cut");
    viewGroup->AddCommand(command.get());
    // Joining a second group must not replace the context: the command already took &view from the
    // first one, and that is what is read back below.
    documentGroup->AddCommand(command.get());
    EXPECT_EQ(CommandImpl::From(command.get())->ContextIdentity(), static_cast<IUnknown *>(&view));
}

TEST_F(CommandTest, AGroupHoldsItsCommandsUntilItIsReleased)
{
    COMPtr<IZAFCommandGroup> group;
    ASSERT_EQ(groups->CreateGroup(&kCategory, nullptr, nullptr, group.put()), S_OK);
    COMPtr<IZAFCommand> command = Make(1, u"A");
    const DWORD id = IdOf(command.get());
    group->AddCommand(command.get());
    // Drops the test's pointer, leaving the group as the holder that keeps the id valid.
    command.reset();
    EXPECT_EQ(commands->IsValidCommand(id), S_OK);
    // Releasing the group releases the commands it holds, and as nothing else refers to this one,
    // its id becomes invalid.
    group.reset();
    EXPECT_EQ(commands->IsValidCommand(id), S_FALSE);
}

TEST_F(CommandTest, TheGroupClassAnswersItsFaces)
{
    ClassId id = 0;
    ASSERT_EQ(groups->GetClassId(&id), S_OK);
    EXPECT_EQ(id, 0x80000014u);
    ORX::String name;
    groups->GetClassName(&name);
    EXPECT_EQ(name, "class CommandGroupClass");
    // Category, handler and context may all be null, as other tests here rely on; the out pointer
    // is the one argument that may not.
    EXPECT_EQ(groups->CreateGroup(nullptr, nullptr, nullptr, nullptr), E_POINTER);
}
