// Named colours: the text form, the COLORREF and ARGB forms, the record written and read back, the
// versions a reader refuses, a record cut short, and the class object that rebuilds a colour.

#include "kscore/document/objects/KSColour.h"

#include "kscore/model/CheckedRecordClass.h"
#include "platform/com/COMPtr.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

namespace {

class KSColourTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with a
    // null framework.
    void SetUp() override { ASSERT_NE(TestFramework(), nullptr); }

    // A failed Save marks the test as failed, but the bytes are still returned and compared.
    static Bytes Saved(KSColour &colour)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(colour.Save(out.get()), S_OK);
        return DataBytes(out.get());
    }
    // Lays a record out by hand as a 32-bit version, the name and a COLORREF, so that Save and
    // Load are checked against it and not only against each other.
    static Bytes Record(DWORD version, const char *name, DWORD colourRef)
    {
        return U32(version) + stringForm(name) + U32(colourRef);
    }
};

TEST_F(KSColourTest, StrawIsDescribedByItsNameAndItsThreeValues)
{
    // The constructor takes red in the highest of the three bytes: FF, E6, B4 are 255, 230, 180.
    // GetColour turns them round into the COLORREF 0x00B4E6FF, with red lowest, and that is also
    // the form saved: in little-endian order its bytes are FF E6 B4 00.
    COMPtr<KSColour> straw(new KSColour(0x00FFE6B4, ORX::String("Straw")));
    EXPECT_EQ(straw->GetDescription().narrow(), "Straw: (255, 230, 180)");
    EXPECT_EQ(straw->Argb(), 0xFFFFE6B4u);
    EXPECT_EQ(straw->GetColour(), 0x00B4E6FFu);
    EXPECT_BYTES(Saved(*straw.get()), Hex("01 00 00 00") + stringForm("Straw") + Hex("FF E6 B4 00"));
}

TEST_F(KSColourTest, ColourRefsAndStoredColoursConvert)
{
    struct Case
    {
        const char *name;
        DWORD colourRef;
        DWORD argb;
        DWORD back;
        const char *description;
    };
    // In a COLORREF red is the low byte. 0x7F102030 therefore gives red 0x30, green 0x20 and blue
    // 0x10, or (48, 32, 16); the 7F is lost, so Argb has FF on top and GetColour returns
    // 0x00102030.
    const Case cases[] = {
        {"pure red", 0x000000FF, 0xFFFF0000, 0x000000FF, ": (255, 0, 0)"},
        {"pure blue", 0x00FF0000, 0xFF0000FF, 0x00FF0000, ": (0, 0, 255)"},
        {"top byte ignored", 0x7F102030, 0xFF302010, 0x00102030, ": (48, 32, 16)"},
        {"black", 0x00000000, 0xFF000000, 0x00000000, ": (0, 0, 0)"},
    };
    for (const Case &c : cases)
    {
        COMPtr<KSColour> colour(new KSColour);
        colour->SetColour(c.colourRef);
        EXPECT_EQ(colour->Argb(), c.argb) << c.name;
        EXPECT_EQ(colour->GetColour(), c.back) << c.name;
        EXPECT_EQ(colour->GetDescription().narrow(), c.description) << c.name;
    }
}

TEST_F(KSColourTest, ADefaultColourIsUnnamedOpaqueBlackAndSavesAsZero)
{
    COMPtr<KSColour> colour(new KSColour);
    EXPECT_EQ(colour->Argb(), 0xFF000000u);
    // The opaque alpha that Argb reports is not part of the record, so black is stored as plain
    // zero.
    EXPECT_BYTES(Saved(*colour.get()), Record(1, "", 0));
    EXPECT_TRUE(QueryAs<IKSColour>(static_cast<IPersistObject *>(colour.get())));
    EXPECT_TRUE(QueryAs<IAdjusterSite>(static_cast<IPersistObject *>(colour.get())));
    EXPECT_TRUE(QueryAs<INameableObject>(static_cast<IPersistObject *>(colour.get())));
    ClassId id = 0;
    EXPECT_EQ(colour->GetClassId(&id), S_OK);
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category is asked for at run time and fills the high word, with 27 in the low word: a
    // category of 0x0012 would give 0x0012001B.
    EXPECT_EQ(id, (static_cast<ClassId>(category) << 16) | 27u);
}

TEST_F(KSColourTest, RecordsReadBackOpaqueWithTheirNames)
{
    struct Case
    {
        const char *name;
        Bytes record;
        const char *description;
        DWORD argb;
    };
    const Case cases[] = {
        {"straw", Record(1, "Straw", 0x00B4E6FF), "Straw: (255, 230, 180)", 0xFFFFE6B4},
        {"default", Record(1, "", 0), ": (0, 0, 0)", 0xFF000000},
        {"version 0 reads like 1", Record(0, "Old", 0x000000FF), "Old: (255, 0, 0)", 0xFFFF0000},
        {"top byte dropped", Record(1, "Blue", 0xAAFF0000), "Blue: (0, 0, 255)", 0xFF0000FF},
    };
    for (const Case &c : cases)
    {
        const Bytes stream = StreamOf(c.record);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        COMPtr<KSColour> colour(new KSColour(in.get()));
        EXPECT_EQ(colour->ReadResult(), S_OK) << c.name;
        EXPECT_EQ(colour->GetDescription().narrow(), c.description) << c.name;
        EXPECT_EQ(colour->Argb(), c.argb) << c.name;
    }
}

TEST_F(KSColourTest, ANewerRecordIsRefusedAndAShortOneChangesNothing)
{
    const Bytes newer = StreamOf(Record(2, "Later", 0));
    COMPtr<IBinInStream> in = InputStream(newer);
    ASSERT_TRUE(in);
    COMPtr<KSColour> colour(new KSColour(0x0000FF00, ORX::String("Green")));
    // The record is whole and only its version is too high. Load reports this by throwing, unlike
    // a short record, which gives a failed HRESULT.
    EXPECT_THROW(colour->Load(in.get()), NeedAppUpdate);

    const Bytes full = Record(1, "Straw", 0x00B4E6FF);
    // The cuts fall inside the version, right after it, and one byte before the end. In the last
    // case the name is complete, so Load must not take it over until the colour has been read too.
    // The same green colour serves for each cut, so a change left by an earlier Load would show.
    for (std::size_t cut : {std::size_t{2}, std::size_t{4}, full.size() - 1})
    {
        const Bytes stream = StreamOf(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        COMPtr<IBinInStream> shortIn = InputStream(stream);
        ASSERT_TRUE(shortIn) << cut;
        EXPECT_TRUE(FAILED(colour->Load(shortIn.get()))) << cut;
        EXPECT_EQ(colour->GetDescription().narrow(), "Green: (0, 255, 0)") << cut;
    }
}

TEST_F(KSColourTest, RenamingThroughTheFaceIsSilentAndTheActionUndoes)
{
    COMPtr<KSColour> colour(new KSColour(ORX::String("Un-named")));
    ORX::String name("Lavender");
    EXPECT_EQ(colour->SetName(&name), S_OK);
    EXPECT_EQ(colour->GetDescription().narrow(), "Lavender: (0, 0, 0)");
    ORX::String renamed("Pale Lavender");
    COMPtr<IAction> rename(colour->MakeRenameAction(&renamed));
    ASSERT_TRUE(rename);
    SHORT flags = 0;
    EXPECT_EQ(rename->Execute(&flags), S_OK);
    EXPECT_EQ(colour->Name().narrow(), "Pale Lavender");
    // Undo must return to the name that stood before Execute, here the one given by SetName, not
    // the one from the constructor.
    EXPECT_TRUE(SUCCEEDED(rename->Undo(&flags)));
    EXPECT_EQ(colour->Name().narrow(), "Lavender");
}

TEST_F(KSColourTest, TheClassObjectRebuildsAColourAndRefusesAggregation)
{
    COMPtr<CheckedRecordClass<KSColour>> colourClass(
        new CheckedRecordClass<KSColour>(KSColour::KSColourClassId()));
    const Bytes stream = StreamOf(Record(1, "Straw", 0x00B4E6FF));
    COMPtr<IBinInStream> in = InputStream(stream);
    COMPtr<IPersistObject> made;
    ASSERT_EQ(colourClass->CreateFromStream(KSColour::KSColourClassId(), in.get(), made.put()), S_OK);
    COMPtr<IKSColour> colour = QueryAs<IKSColour>(made.get());
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->GetDescription().narrow(), "Straw: (255, 230, 180)");

    // Only the version is there. The class object must pass the failure on and leave the out
    // pointer null, not hand over a half-read colour.
    const Bytes cut = StreamOf(Hex("01 00 00 00"));
    COMPtr<IBinInStream> shortIn = InputStream(cut);
    COMPtr<IPersistObject> none;
    EXPECT_TRUE(
        FAILED(colourClass->CreateFromStream(KSColour::KSColourClassId(), shortIn.get(), none.put())));
    EXPECT_FALSE(none);

    COMPtr<IKSColour> plain;
    EXPECT_EQ(colourClass->CreateInstance(nullptr, IKSColour::iid, plain.putVoid()), S_OK);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetColour(), 0u);
    COMPtr<IUnknown> aggregated;
    // A non-null outer object asks for aggregation; made serves as one.
    EXPECT_EQ(colourClass->CreateInstance(made.get(), IKSColour::iid, aggregated.putVoid()), E_FAIL);
    EXPECT_FALSE(aggregated);
}

} // namespace
