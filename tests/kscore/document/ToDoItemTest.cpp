// To-do items: a new item, its record (u16 version, the text, the done byte) written and read back, the
// versions and done bytes a reader meets, and the class object that rebuilds an item from a stream.

#include "kscore/document/objects/ToDoItem.h"

#include "platform/com/COMPtr.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

namespace {

// The helpers give two separate roads to the same bytes: Saved has an item write itself into a
// memory stream, while Record puts the layout together by hand. Comparing the two checks the
// format without relying on the item's own reader.
class ToDoItemTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no item is made when there
    // is no framework.
    void SetUp() override { ASSERT_NE(TestFramework(), nullptr); }

    static Bytes Saved(ToDoItem &item)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(item.Save(out.get()), S_OK);
        return DataBytes(out.get());
    }
    static Bytes Record(WORD version, const char *text, BYTE done)
    {
        // The version goes low byte first, whatever the byte order of the machine: 7 becomes 07
        // 00.
        return Bytes{static_cast<BYTE>(version & 0xFF), static_cast<BYTE>(version >> 8)} + stringForm(text) +
               Bytes{done};
    }
    static std::string TextOf(IToDoItem &item)
    {
        // The preset text shows up in the comparison if GetText reports S_OK without writing; an
        // empty start would hide that for the record with empty text.
        ORX::String text("unchanged");
        EXPECT_EQ(item.GetText(&text), S_OK);
        return text.narrow();
    }
};

TEST_F(ToDoItemTest, ANewItemKeepsItsTextAndIsNotDone)
{
    COMPtr<ToDoItem> item(new ToDoItem(ORX::String("Check gobo 3")));
    EXPECT_EQ(TextOf(*item.get()), "Check gobo 3");
    EXPECT_EQ(item->IsDone(), 0);
    EXPECT_TRUE(QueryAs<IToDoItem>(static_cast<IPersistObject *>(item.get())));
    ClassId id = 0;
    EXPECT_EQ(item->GetClassId(&id), S_OK);
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category sits from bit 16 up and 34 in the low word: a category of 2 would give
    // 0x00020022.
    EXPECT_EQ(id, (static_cast<ClassId>(category) << 16) | 34u);
}

TEST_F(ToDoItemTest, TheRecordIsVersionTextAndDoneByte)
{
    COMPtr<ToDoItem> item(new ToDoItem(ORX::String("Refocus 12")));
    EXPECT_BYTES(Saved(*item.get()), Hex("01 00") + stringForm("Refocus 12") + Hex("00"));
}

TEST_F(ToDoItemTest, RecordsReadBackWithTheirTextAndDoneFlag)
{
    struct Case
    {
        const char *name;
        Bytes record;
        const char *text;
        BYTE done;
    };
    // The done column holds the flag as 0 or 1, not the byte in the record: "Gel 201" goes in with
    // 2, reads as 1 and is saved with 1. One column therefore serves both checks in the loop.
    const Case cases[] = {
        {"open item", Record(1, "Check gobo 3", 0), "Check gobo 3", 0},
        {"done item", Record(1, "Replace lamp", 1), "Replace lamp", 1},
        {"empty text", Record(1, "", 1), "", 1},
        {"done byte 2 is done", Record(1, "Gel 201", 2), "Gel 201", 1},
        {"version 7 reads like 1", Record(7, "Later", 1), "Later", 1},
    };
    for (const Case &c : cases)
    {
        const Bytes stream = StreamOf(c.record);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        COMPtr<ToDoItem> item(new ToDoItem(in.get()));
        EXPECT_EQ(TextOf(*item.get()), c.text) << c.name;
        EXPECT_EQ(item->IsDone(), c.done) << c.name;
        // What is read is written back as version 1 with a done byte of 0 or 1.
        EXPECT_BYTES(Saved(*item.get()), Record(1, c.text, c.done));
    }
}

TEST_F(ToDoItemTest, TheClassObjectRebuildsItemsOnlyFromAStream)
{
    COMPtr<ZAFPersistClass<ToDoItem>> itemClass(new ZAFPersistClass<ToDoItem>(ToDoItem::ToDoItemClassId()));
    ORX::String name;
    EXPECT_EQ(itemClass->GetClassName(&name), S_OK);
    EXPECT_EQ(name.narrow(), "class ToDoItem");

    const Bytes stream = StreamOf(Record(1, "Focus the cyc", 1));
    COMPtr<IBinInStream> in = InputStream(stream);
    COMPtr<IPersistObject> made;
    ASSERT_EQ(itemClass->CreateFromStream(ToDoItem::ToDoItemClassId(), in.get(), made.put()), S_OK);
    COMPtr<IToDoItem> item = QueryAs<IToDoItem>(made.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(TextOf(*item.get()), "Focus the cyc");
    EXPECT_EQ(item->IsDone(), 1);

    struct Case
    {
        const char *name;
        IUnknown *outer;
    };
    // The second case borrows the item rebuilt above as its outer object, so this table has to
    // come after CreateFromStream.
    const Case cases[] = {{"alone", nullptr}, {"aggregated", made.get()}};
    for (const Case &c : cases)
    {
        COMPtr<IUnknown> none;
        EXPECT_EQ(itemClass->CreateInstance(c.outer, IPersistObject::iid, none.putVoid()), E_FAIL) << c.name;
        EXPECT_EQ(none.get(), nullptr) << c.name;
    }
}

} // namespace
