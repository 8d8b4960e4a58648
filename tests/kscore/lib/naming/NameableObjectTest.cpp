// The plain nameable object: its name, its rename action and its persisted form.

#include "tests/kscore/lib/naming/NamingTestObjects.h"
#include "tests/zafcore/messages/MessageTestSupport.h"

#include "kscore/lib/naming/StreamShorthands.h"

#include <gtest/gtest.h>

using namespace naming_test;

TEST(NameableObject, ARenameIsUndoable)
{
    COMPtr<TestNamed> object = MakeNamed("Front", 4);
    ORX::String back("Back");
    COMPtr<IAction> action(object->MakeRenameAction(&back));
    ASSERT_TRUE(action);
    EXPECT_EQ(object->Text(), "Front") << "making the action renames nothing";
    // The flags pointer may be null for both Execute and Undo.
    action->Execute(nullptr);
    EXPECT_EQ(object->Text(), "Back");
    action->Undo(nullptr);
    EXPECT_EQ(object->Text(), "Front");
    // A null name is refused and leaves the present name in place.
    EXPECT_EQ(object->SetName(nullptr), E_POINTER);
    EXPECT_EQ(object->Text(), "Front");
}

TEST(NameableObject, TheNameIsSavedAfterVersionOne)
{
    TestFramework();
    COMPtr<TestNamed> object = MakeNamed("Übergang", 4);
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    EXPECT_EQ(object->SaveName(stream.get()), S_OK);
    COMPtr<IBinOutStream> expected = NewMemoryStream();
    // The expected bytes come from the same stream helpers, so the test fixes the order, version
    // number 1 first and then the name, but not how the stream encodes a string.
    WriteUInt32(expected.get(), 1);
    WriteString(expected.get(), "Übergang");
    EXPECT_BYTES(DataBytes(stream.get()), DataBytes(expected.get()));
}

TEST(NameableObject, VersionsZeroAndOneReadAndANewerOneThrows)
{
    TestFramework();
    // SaveName writes version 1. Version 0 reads with the same layout, and 2 stands for data from
    // a newer program.
    for (DWORD version : {0u, 1u, 2u})
    {
        const Bytes bytes = CompleteStream([version](IBinOutStream *out) {
            WriteUInt32(out, version);
            WriteString(out, "Side Light");
        });
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in);
        BinInStreamReader reader(in.get());
        // Starts with a name other than the saved one, so that a load without effect would be
        // noticed.
        COMPtr<TestNamed> object = MakeNamed("before", 4);
        if (version >= 2)
        {
            // The throw comes before the object takes the name, so a refused load leaves it as it
            // was.
            EXPECT_THROW(object->LoadName(reader), NeedAppUpdate);
            EXPECT_EQ(object->Text(), "before");
            continue;
        }
        object->LoadName(reader);
        EXPECT_EQ(object->Text(), "Side Light") << "version " << version;
    }
}
