// A submaster page in the show file: its exact record, read back byte for byte through its class object
// with its cues shared, a newer version refused, a damaged or short entry list leaving the page as it was;
// and its class object as the show's reader finds it.

#include "kscore/engine/SubMasterPage.h"
#include "kscore/engine/ISceneCue.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/XORX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Saves submaster pages to memory streams and compares the bytes, then reads them back, either
// with Load on an existing page or through the page's class object. PageCue, stored under this ID,
// fills the entries: its number tells after a read which cue came back where. SetUp registers its
// class before each test body, so that a stored cue can be made again from its ID, and fetches the
// page's class object into pages. The helpers look at a page through its interfaces, so they serve
// new and read pages alike.
constexpr ClassId kPageCueClass = 0x8F000031;

// A persistable scene cue of its own test class: u32 version 1, u32 number.
class PageCue final : public ComObject<ISceneCue, IPersistObject>
{
public:
    PageCue() = default;
    explicit PageCue(DWORD number) : number(number) {}
    explicit PageCue(IBinInStream *stream) { Load(stream); }
    HRESULT GetScene(IScene **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT GetFadeProfile(DWORD, IProfile **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    DWORD GetFlags() override { return 0; }
    void SetFadeType(DWORD) override {}
    DWORD GetFadeType() override { return 0; }
    // Takes the two words in the order Save writes them; the version is read only to get to the
    // number.
    HRESULT Load(IBinInStream *stream) override
    {
        DWORD version = 0;
        stream->ReadUInt32(&version);
        return stream->ReadUInt32(&number);
    }
    HRESULT Save(IBinOutStream *stream) override
    {
        stream->WriteUInt32(1);
        return stream->WriteUInt32(number);
    }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = kPageCueClass;
        return S_OK;
    }
    DWORD number = 0;
};

class SubMasterPageTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterModelTestClasses();
        // The static makes the cue class register once per process although SetUp runs for each
        // test, and keeps the result so that each test can assert it.
        static const bool cues = [] {
            COMPtr<IPersistClassObject> made(new ZAFPersistClass<PageCue>(kPageCueClass));
            return SUCCEEDED(TestFramework()->RegisterClassObject(made.get()));
        }();
        ASSERT_TRUE(cues);
        ASSERT_EQ(TestFramework()->GetClassObject(SubMasterPage::SubMasterPageClassId(),
                                                  IPersistClassObject::iid, pages.putVoid()),
                  S_OK);
    }
    // What comes back is the page's own list, not a copy: the tests fill a page by calling Replace
    // on it.
    static COMPtr<IContainer> EntriesOf(IUnknown *page)
    {
        COMPtr<ISubMasterPage> face = QueryAs<ISubMasterPage>(page);
        COMPtr<IContainer> entries;
        face->GetEntries(entries.put());
        return entries;
    }
    // Entry i's cue number; 0 for an empty entry, -1 for none at all.
    static std::vector<LONG> Numbers(IUnknown *page)
    {
        std::vector<LONG> numbers;
        COMPtr<IContainer> entries = EntriesOf(page);
        DWORD count = 0;
        entries->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IUnknown> item;
            entries->GetItem(i, item.put());
            auto *cue = dynamic_cast<PageCue *>(item.get());
            // The empty check comes first because the cast of a null item is null too and would
            // give -1. A page with cue 7 in entry 0 and no others reads as 7 and then 31 zeros.
            numbers.push_back(!item ? 0 : cue ? static_cast<LONG>(cue->number) : -1);
        }
        return numbers;
    }
    static std::string NameOf(IUnknown *page)
    {
        ORX::String name;
        QueryAs<ISubMasterPage>(page)->GetName(&name);
        return name.narrow();
    }
    // A stream holding the record the words and the name begin, then the bytes.
    static Bytes Record(DWORD version, const char *name, const Bytes &rest)
    {
        return CompleteStream([&](IBinOutStream *out) {
            out->WriteUInt32(version);
            ORX::String text(name);
            out->WriteString(&text);
            out->WriteBytes(rest.data(), static_cast<DWORD>(rest.size()));
        });
    }

    COMPtr<IPersistClassObject> pages;
};

TEST_F(SubMasterPageTest, AnEmptyPageIsItsVersionNameAnd32EmptyEntries)
{
    COMPtr<SubMasterPage> page(new SubMasterPage(ORX::String("Act 1")));
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(page->Save(out.get()), S_OK);
    Bytes empties;
    COMPtr<IBinOutStream> none = NewMemoryStream();
    none->WriteSharedObject(nullptr);
    for (int i = 0; i < 32; ++i)
        empties = empties + DataBytes(none.get());
    // The list starts with its own version 1, the count 32 and the count's negative as a check:
    // 0x20 plus 0xFFFFFFE0 is 0 in 32 bits.
    EXPECT_BYTES(DataBytes(out.get()),
                 U32(1) + stringForm("Act 1") + Hex("01000000 20000000 E0FFFFFF") + empties);
}

TEST_F(SubMasterPageTest, APageReadsBackThroughItsClassByteForByteWithItsCuesShared)
{
    COMPtr<SubMasterPage> page(new SubMasterPage(ORX::String("Act 2")));
    COMPtr<PageCue> seven(new PageCue(7)), nine(new PageCue(9));
    COMPtr<IContainer> entries = EntriesOf(static_cast<ISubMasterPage *>(page.get()));
    entries->Replace(0, static_cast<ISceneCue *>(seven.get()));
    entries->Replace(5, static_cast<ISceneCue *>(nine.get()));
    entries->Replace(31, static_cast<ISceneCue *>(seven.get()));
    // A failing ASSERT_EQ in a lambda returns from the lambda only, not from the test.
    const Bytes first = CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(page->Save(out), S_OK); });

    COMPtr<IBinInStream> in = InputStream(first);
    COMPtr<IPersistObject> read;
    ASSERT_EQ(pages->CreateFromStream(SubMasterPage::SubMasterPageClassId(), in.get(), read.put()), S_OK);
    ClassId id = 0;
    read->GetClassId(&id);
    EXPECT_EQ(id, SubMasterPage::SubMasterPageClassId());
    EXPECT_EQ(NameOf(read.get()), "Act 2");
    std::vector<LONG> expected(32, 0);
    expected[0] = expected[31] = 7;
    expected[5] = 9;
    EXPECT_EQ(Numbers(read.get()), expected);
    COMPtr<IContainer> back = EntriesOf(read.get());
    // Numbers would show 7 twice even if two separate cues had been made, so sharing is checked by
    // comparing the pointers.
    COMPtr<IUnknown> at0, at31;
    back->GetItem(0, at0.put());
    back->GetItem(31, at31.put());
    EXPECT_EQ(at0.get(), at31.get()) << "one cue in two entries is one cue again";
    EXPECT_EQ(QueryAs<IKSObject>(read.get())->GetObjectType(), 6);
    EXPECT_BYTES(CompleteStream([&](IBinOutStream *out) { ASSERT_EQ(read->Save(out), S_OK); }), first);
}

TEST_F(SubMasterPageTest, ANewerVersionIsRefusedAndADamagedEntryListChangesNothing)
{
    // An empty entry's form, for lists of other counts.
    COMPtr<IBinOutStream> none = NewMemoryStream();
    none->WriteSharedObject(nullptr);
    const Bytes empty = DataBytes(none.get());
    // Takes the number of entries written and the count claimed in the header as separate values;
    // entries(31, 31) begins 1, 31, 0xFFFFFFE1.
    auto entries = [&](DWORD count, DWORD stored) {
        Bytes list = U32(1) + U32(stored) + U32(0u - stored);
        for (DWORD i = 0; i < count; ++i)
            list = list + empty;
        return list;
    };
    struct Case
    {
        const char *name;
        Bytes stream;
        HRESULT result;
    };
    // The lists of 31 and 33 are well formed and fail because a page has exactly 32 entries. The
    // third claims 32 with a check word of 31 in place of 0xFFFFFFE0, so the two do not add up to
    // 0.
    const Case cases[] = {
        {"31 entries", Record(1, "Short", entries(31, 31)), STG_E_DOCFILECORRUPT},
        {"33 entries", Record(1, "Long", entries(33, 33)), STG_E_DOCFILECORRUPT},
        {"a count that does not check", Record(1, "Odd", U32(1) + U32(32) + U32(31) + entries(32, 32)),
         E_FAIL},
        {"version 0", Record(0, "Old", entries(32, 32)), S_OK},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The page starts with a name and a cue so that a half-done read shows. The name stands
        // before the list in the record, so a new name met on the way has to be held back until
        // the list has proved good.
        COMPtr<SubMasterPage> page(new SubMasterPage(ORX::String("Kept")));
        COMPtr<PageCue> cue(new PageCue(4));
        EntriesOf(static_cast<ISubMasterPage *>(page.get()))->Replace(2, static_cast<ISceneCue *>(cue.get()));
        COMPtr<IBinInStream> in = InputStream(c.stream);
        ASSERT_TRUE(in);
        const HRESULT hr = page->Load(in.get());
        // Only success against failure is compared here; the exact code for a list of the wrong
        // length is checked below through the class object.
        EXPECT_EQ(SUCCEEDED(hr), SUCCEEDED(c.result)) << std::hex << hr;
        if (FAILED(c.result))
        {
            EXPECT_EQ(NameOf(static_cast<ISubMasterPage *>(page.get())), "Kept");
            std::vector<LONG> kept(32, 0);
            kept[2] = 4;
            EXPECT_EQ(Numbers(static_cast<ISubMasterPage *>(page.get())), kept);
        }
        else
        {
            EXPECT_EQ(NameOf(static_cast<ISubMasterPage *>(page.get())), "Old");
            // A read that succeeds replaces all the entries: cue 4 in entry 2 is gone.
            EXPECT_EQ(Numbers(static_cast<ISubMasterPage *>(page.get())), std::vector<LONG>(32, 0));
        }
    }
    // The class object hands out no page it could not read whole.
    COMPtr<IBinInStream> in = InputStream(cases[0].stream);
    COMPtr<IPersistObject> read;
    EXPECT_EQ(pages->CreateFromStream(SubMasterPage::SubMasterPageClassId(), in.get(), read.put()),
              STG_E_DOCFILECORRUPT);
    EXPECT_FALSE(read);

    // Version 2 is newer than this program.
    const Bytes newerBytes = Record(2, "Newer", entries(32, 32));
    COMPtr<IBinInStream> newer = InputStream(newerBytes);
    COMPtr<SubMasterPage> page(new SubMasterPage(ORX::String("Kept")));
    // Caught by hand instead of with EXPECT_THROW so that the code it carries can be compared. The
    // record has the same layout as the good one above, so its version is what stops the read.
    try
    {
        page->Load(newer.get());
        ADD_FAILURE() << "version 2 was read";
    }
    catch (const XORX &refused)
    {
        EXPECT_EQ(refused.hr, static_cast<HRESULT>(0x80048205));
    }
    EXPECT_EQ(NameOf(static_cast<ISubMasterPage *>(page.get())), "Kept");
}

TEST_F(SubMasterPageTest, TheClassObjectMakesPagesAndRefusesAnOuterObject)
{
    ORX::String className;
    pages->GetClassName(&className);
    EXPECT_EQ(className.narrow(), "class SubMasterPage");
    // The cast is needed because PageCue has two interfaces, each with its own IUnknown, and the
    // conversion would be ambiguous without it.
    COMPtr<IUnknown> outer(static_cast<ISceneCue *>(new PageCue));
    COMPtr<IUnknown> refused;
    EXPECT_EQ(pages->CreateInstance(outer.get(), IID_IUnknown, refused.putVoid()), E_FAIL);
    EXPECT_FALSE(refused);
    COMPtr<ISubMasterPage> made;
    ASSERT_EQ(pages->CreateInstance(nullptr, ISubMasterPage::iid, made.putVoid()), S_OK);
    EXPECT_EQ(NameOf(made.get()), "");
    EXPECT_EQ(Numbers(made.get()), std::vector<LONG>(32, 0));
    COMPtr<IPersistObject> persist;
    EXPECT_EQ(made->QueryInterface(IPersistObject::iid, persist.putVoid()), S_OK);
}

} // namespace
