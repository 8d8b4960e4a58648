/*
 * Tests macros, which are named lists of messages with a second text, a menu path and a shortcut.
 * Much of it concerns default names: each new or cloned macro takes the lowest free "Macro"
 * number, which depends on the names of the macros alive at that moment, so the tests must let go
 * of theirs for later ones to start at Macro1. The rest checks COM identity, message counting, the
 * stored form and how damaged streams are refused. newMacro makes a bare macro and furnishedMacro
 * one with every part filled in.
 */
#include "zafcore/messages/Macro.h"

#include "tests/zafcore/messages/MessageListSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zafcore/messages/BlockMessage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// A failed creation is returned as a null pointer, and the caller's pointer is the only thing that
// keeps the macro, and so its name, alive.
COMPtr<IMacro> newMacro()
{
    COMPtr<IMacro> macro;
    TestFramework()->CreateInstance(nullptr, 0x80000004, IMacro::iid, macro.putVoid());
    return macro;
}

ORX::String nameOf(IMacro *macro)
{
    ORX::String name;
    macro->GetName(&name);
    return name;
}

// A macro with a second text, a menu path, a shortcut and two messages.
COMPtr<IMacro> furnishedMacro()
{
    COMPtr<IMacro> macro = newMacro();
    COMPtr<IModifyMacro> modify = QueryAs<IModifyMacro>(macro.get());
    ORX::String second = "second";
    ORX::String path = "Macro|Lights up";
    modify->SetSecondText(&second);
    modify->SetMenuPath(&path);
    // Key 0x41 in the upper half and modifiers 3 in the lower.
    modify->SetAccelerator(0x00410003);
    listOf(macro.get())->Add(numberMessage(0x80110001, 1).get());
    listOf(macro.get())->Add(numberMessage(0x80110002, 2).get());
    return macro;
}
} // namespace

TEST(Macro, NewMacrosTakeTheFirstFreeDefaultName)
{
    COMPtr<IMacro> first = newMacro();
    COMPtr<IMacro> second = newMacro();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(nameOf(first.get()), "Macro1");
    EXPECT_EQ(nameOf(second.get()), "Macro2");
    // Lets go of the only reference, so the macro dies and number 1 is free for the next one.
    first.reset();
    COMPtr<IMacro> third = newMacro();
    EXPECT_EQ(nameOf(third.get()), "Macro1");
    ORX::String renamed = "Macro3";
    // Renaming gives up number 2 and takes number 3. With Macro1 held by third, the next macro
    // must fill the gap at 2.
    QueryAs<INameableObject>(second.get())->SetName(&renamed);
    EXPECT_EQ(nameOf(newMacro().get()), "Macro2");
}

// The default names are kept as macros come, go and are renamed: after any such changes a new macro takes
// exactly the first "Macro<n>" that no live macro holds, as a look over every live macro's name finds it.
TEST(Macro, TheFirstFreeNameFollowsMacrosMadeLetGoAndRenamedInAnyOrder)
{
    std::vector<COMPtr<IMacro>> live;
    // The slow but plain answer to test against: try 1, 2, 3 and so on, asking each live macro for
    // its name. It ends because only finitely many names can be taken.
    auto firstFree = [&live] {
        for (int n = 1;; ++n)
        {
            const std::string wanted = "Macro" + std::to_string(n);
            if (std::none_of(live.begin(), live.end(),
                             [&](const COMPtr<IMacro> &m) { return nameOf(m.get()).narrow() == wanted; }))
                return wanted;
        }
    };
    // Each choice below is worked out from the round number, so a failure comes back in the same
    // round on every run.
    for (int round = 0; round < 200; ++round)
    {
        // Must be worked out before the new macro exists, since that macro would then hold the
        // very name being looked for.
        const std::string expected = firstFree();
        live.push_back(newMacro());
        ASSERT_EQ(nameOf(live.back().get()).narrow(), expected) << round;
        // Now and then one goes, or takes another default name or a name of its own.
        if (round % 7 == 3)
            live.erase(live.begin() + (round * 13) % static_cast<int>(live.size()));
        // Also produces shared names. In round 27 the new name is Macro11, which another live
        // macro already holds, so a number has to stay taken until its last holder gives it up.
        if (round % 11 == 5)
        {
            ORX::String name = ("Macro" + std::to_string(round % 17 + 1)).c_str();
            QueryAs<INameableObject>(live[(round * 5) % live.size()].get())->SetName(&name);
        }
        // A name outside the default pattern frees the old number. In round 8 this renames the
        // holder of Macro6, and the macro made in round 9 takes that name.
        if (round % 13 == 8)
        {
            ORX::String name = "Front of house";
            QueryAs<INameableObject>(live[(round * 3) % live.size()].get())->SetName(&name);
        }
    }
}

TEST(Macro, OnlyAnExactDefaultNameTakesItsNumber)
{
    struct Case
    {
        const char *held;
        const char *next;
    };
    // A leading zero, a trailing letter, a small m, the number 0 and a number too large for 32
    // bits all leave Macro1 free. Only the exact text "Macro1" pushes the next macro on to Macro2.
    const Case cases[] = {{"Macro01", "Macro1"}, {"Macro1x", "Macro1"}, {"macro1", "Macro1"},
                          {"Macro0", "Macro1"},  {"Macro1", "Macro2"},  {"Macro99999999999999", "Macro1"}};
    for (const Case &c : cases)
    {
        // Starts out as Macro1 itself, so the rename has to release that number before it can be
        // handed out again.
        COMPtr<IMacro> held = newMacro();
        ORX::String name = c.held;
        QueryAs<INameableObject>(held.get())->SetName(&name);
        EXPECT_EQ(nameOf(newMacro().get()), c.next) << c.held;
    }
}

TEST(Macro, AnswersItsFacesAndTheListsWithOneIdentity)
{
    COMPtr<IMacro> macro = newMacro();
    // COM requires every query for IUnknown on one object to give the same pointer. Pointers to
    // its other interfaces may differ, so the loop compares the IUnknown behind each face.
    COMPtr<IUnknown> identity(macro.get(), IID_IUnknown);
    for (REFIID iid : {IClonable::iid, IKSObject::iid, IModifyMacro::iid, INameableObject::iid,
                       IMessageContainer::iid, IPersistObject::iid, IMessageHandler::iid})
    {
        COMPtr<IUnknown> face;
        ASSERT_EQ(macro->QueryInterface(iid, face.putVoid()), S_OK);
        EXPECT_EQ(COMPtr<IUnknown>(face.get(), IID_IUnknown).get(), identity.get());
    }
    // A macro holds messages and handles them but is not a message itself.
    EXPECT_FALSE(QueryAs<IMessage>(macro.get()));
    EXPECT_EQ(QueryAs<IKSObject>(macro.get())->GetObjectType(), 15);
    ClassId id = 0;
    QueryAs<IPersistObject>(macro.get())->GetClassId(&id);
    EXPECT_EQ(id, 0x80000004u);
    EXPECT_EQ(QueryAs<INameableObject>(macro.get())->MakeRenameAction(nullptr), nullptr);
    // Starts as a valid pointer so that the check for null shows Reserved6 cleared it.
    IUnknown *out = macro.get();
    EXPECT_EQ(macro->Reserved6(&out), E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(QueryAs<IModifyMacro>(macro.get())->Reserved7(nullptr), E_NOTIMPL);
}

TEST(Macro, TheAcceleratorPacksKeyAboveModifiers)
{
    COMPtr<IMacro> macro = newMacro();
    QueryAs<IModifyMacro>(macro.get())->SetAccelerator(0x00410003);
    DWORD accelerator = 0;
    macro->GetAccelerator(&accelerator);
    EXPECT_EQ(accelerator, 0x00410003u);
    // Looks at the unpacked parts inside the object: 0x00410003 splits into 0x41 from the upper 16
    // bits and 3 from the lower.
    const ShortcutKey &shortcut = static_cast<Macro *>(static_cast<IMacro *>(macro.get()))->Shortcut();
    EXPECT_EQ(shortcut.Modifiers(), 3u);
    EXPECT_EQ(shortcut.Key(), 0x41u);
}

// Blocks are looked through and not counted themselves: one plain message, two inside the first
// block, none in the empty one and one more at the end give 1 + 2 + 0 + 1 = 4.
TEST(Macro, CountsPlainMessagesThroughBlocks)
{
    COMPtr<IMacro> macro = newMacro();
    COMPtr<IMessage> block = newBlock(0x80110010);
    listOf(block.get())->Add(numberMessage(0x80110002, 0).get());
    listOf(block.get())->Add(numberMessage(0x80110003, 0).get());
    listOf(macro.get())->Add(numberMessage(0x80110001, 0).get());
    listOf(macro.get())->Add(block.get());
    listOf(macro.get())->Add(newBlock(0x80110011).get());
    listOf(macro.get())->Add(numberMessage(0x80110004, 0).get());
    DWORD count = 0;
    EXPECT_EQ(macro->GetMessageCount(&count), S_OK);
    EXPECT_EQ(count, 4u);
}

TEST(Macro, ACloneTakesTheNextDefaultNameAndCopiesTheRest)
{
    COMPtr<IMacro> macro = furnishedMacro();
    ASSERT_EQ(nameOf(macro.get()), "Macro1");
    // Takes the two ways to clone in turn. The clone of the first round is released at the end of
    // its scope, which is why both rounds expect Macro2.
    for (int viaClonable = 0; viaClonable < 2; ++viaClonable)
    {
        COMPtr<IMacro> clone;
        if (viaClonable)
        {
            IUnknown *out = nullptr;
            ASSERT_EQ(QueryAs<IClonable>(macro.get())->Clone(&out), S_OK);
            // Takes over the reference that Clone handed out without adding another. An extra one
            // would break the count of 1 below and keep the name Macro2 in use.
            clone = COMPtr<IMacro>::adopt(static_cast<IMacro *>(out));
        }
        else
        {
            ASSERT_EQ(macro->Clone(clone.put()), S_OK);
        }
        EXPECT_EQ(CountOf(clone.get()), 1u);
        EXPECT_EQ(nameOf(clone.get()), "Macro2");
        ORX::String text;
        clone->GetSecondText(&text);
        EXPECT_EQ(text, "second");
        clone->GetMenuPath(&text);
        EXPECT_EQ(text, "Macro|Lights up");
        DWORD accelerator = 0;
        clone->GetAccelerator(&accelerator);
        EXPECT_EQ(accelerator, 0x00410003u);
        EXPECT_EQ(idsIn(listOf(clone.get()).get()), (std::vector<ZAFId>{0x80110001, 0x80110002}));
        COMPtr<IMessage> original;
        COMPtr<IMessage> copied;
        listOf(macro.get())->GetAt(0, original.put());
        listOf(clone.get())->GetAt(0, copied.put());
        // The ids match but the objects must not, as the clone holds copies of the messages and
        // not further references to them.
        EXPECT_NE(original.get(), copied.get());
    }
}

TEST(Macro, SavesVersionTextsShortcutAndList)
{
    COMPtr<IMacro> macro = furnishedMacro();
    // With the messages gone, the stored list shrinks to the short fixed ending in the expected
    // bytes.
    listOf(macro.get())->RemoveAll();
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    ASSERT_EQ(QueryAs<IPersistObject>(macro.get())->Save(stream.get()), S_OK);
    // The shortcut is stored as two words, modifiers before key, and not in the packed form that
    // SetAccelerator takes.
    EXPECT_BYTES(DataBytes(stream.get()), Hex("0100") + stringForm("Macro1") + stringForm("second") +
                                              stringForm("Macro|Lights up") + U32(3) + U32(0x41) +
                                              Hex("01 00000000 00000000"));
}

TEST(Macro, ReadBackItKeepsItsNameTextsShortcutAndMessages)
{
    COMPtr<IMacro> macro = furnishedMacro();
    const Bytes bytes =
        CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(out->WriteObject(macro.get()), S_OK); });
    COMPtr<IBinInStream> in = InputStream(bytes);
    ASSERT_TRUE(in);
    COMPtr<IMacro> loaded;
    ASSERT_EQ(in->ReadObject(IMacro::iid, loaded.putVoid()), S_OK);
    ASSERT_TRUE(loaded);
    // The original is still alive and still called Macro1. A loaded macro keeps its stored name
    // even so, whereas a clone would move on to the next free one.
    EXPECT_NE(loaded.get(), macro.get());
    EXPECT_EQ(nameOf(loaded.get()), "Macro1");
    ORX::String text;
    loaded->GetSecondText(&text);
    EXPECT_EQ(text, "second");
    loaded->GetMenuPath(&text);
    EXPECT_EQ(text, "Macro|Lights up");
    DWORD accelerator = 0;
    loaded->GetAccelerator(&accelerator);
    EXPECT_EQ(accelerator, 0x00410003u);
    EXPECT_EQ(idsIn(listOf(loaded.get()).get()), (std::vector<ZAFId>{0x80110001, 0x80110002}));
}

TEST(Macro, ABadStreamMakesNoMacroAndChangesNone)
{
    COMPtr<IMacro> macro = furnishedMacro();
    const Bytes good =
        CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(out->WriteObject(macro.get()), S_OK); });
    // The macro's body follows the header, its tag and its class id.
    constexpr std::size_t kBody = 16 + 8;
    struct Case
    {
        const char *name;
        Bytes body;
        // E_FAIL here stands for any failure code; other values must match exactly.
        HRESULT result;
    };
    // Cuts away everything before the body, which StreamOf then puts into a new stream. No tag or
    // class id is needed, because CreateFromStream is told the class directly.
    Bytes version2(good.begin() + kBody, good.end());
    // Changes the version from 1 to 2 and leaves the rest intact, so nothing but the version can
    // be the reason for the refusal.
    version2[0] = 2;
    const Case cases[] = {
        {"version 2", version2, static_cast<HRESULT>(0x80048204)},
        {"version 0", Hex("0000"), static_cast<HRESULT>(0x80048204)},
        {"no name", Hex("0100"), E_FAIL},
    };
    for (const Case &c : cases)
    {
        const Bytes bytes = StreamOf(c.body);
        COMPtr<IBinInStream> in = InputStream(bytes);
        ASSERT_TRUE(in) << c.name;
        COMPtr<IPersistObject> out;
        COMPtr<IPersistClassObject> macros;
        TestFramework()->GetClassObject(0x80000004, IPersistClassObject::iid, macros.putVoid());
        const HRESULT result = macros->CreateFromStream(0x80000004, in.get(), out.put());
        if (c.result == E_FAIL)
            EXPECT_TRUE(FAILED(result)) << c.name;
        else
            EXPECT_EQ(result, c.result) << c.name;
        EXPECT_FALSE(out) << c.name;

        // A fresh stream over the same bytes, since the attempt above has already read from the
        // first one.
        COMPtr<IBinInStream> again = InputStream(bytes);
        // Loading into a macro that already has content must fail without touching it, so its name
        // and both messages are checked afterwards.
        EXPECT_TRUE(FAILED(QueryAs<IPersistObject>(macro.get())->Load(again.get()))) << c.name;
        EXPECT_EQ(nameOf(macro.get()), "Macro1") << c.name;
        EXPECT_EQ(idsIn(listOf(macro.get()).get()).size(), 2u) << c.name;
    }
}

TEST(Macro, ItsSavedSizeIsTheSizeOfItsStoredForm)
{
    COMPtr<IMacro> macro = furnishedMacro();
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    ASSERT_EQ(QueryAs<IPersistObject>(macro.get())->Save(stream.get()), S_OK);
    // The macro still has its texts and both messages, so the size has to take in the parts of
    // varying length and not just the fixed ones.
    DWORD size = 0;
    EXPECT_EQ(macro->GetSavedSize(&size), S_OK);
    EXPECT_EQ(size, DataBytes(stream.get()).size());
}

TEST(Macro, ItsClassRefusesAggregation)
{
    TestController outer;
    // Non-null to begin with, so that the refusal is also seen to clear the output.
    void *out = &out;
    EXPECT_EQ(TestFramework()->CreateInstance(&outer, 0x80000004, IMacro::iid, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    COMPtr<IPersistClassObject> macros;
    TestFramework()->GetClassObject(0x80000004, IPersistClassObject::iid, macros.putVoid());
    ORX::String name;
    macros->GetClassName(&name);
    EXPECT_EQ(name, "class Macro");
}
