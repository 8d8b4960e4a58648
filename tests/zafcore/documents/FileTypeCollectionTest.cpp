// The file-type collection: its own enumerator, answering no interface id and holding its descriptors.

#include "zafcore/documents/FileTypeCollection.h"

#include "platform/com/COMPtr.h"

#include <gtest/gtest.h>

namespace {
// The descriptors are held by value in their test, so Release only counts down. That lets a test
// read refs after the collection has gone.
class CountedFileType final : public IDocFileDescr
{
public:
    explicit CountedFileType(const char *extension) : mExtension(extension) {}
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetExtension(IAutoORXString *extension) override
    {
        *extension = mExtension;
        return S_OK;
    }
    HRESULT GetDescription(IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT GetFlags(DWORD *) override { return E_NOTIMPL; }
    HRESULT GetFormat(DWORD *) override { return E_NOTIMPL; }
    HRESULT GetSecondFlags(DWORD *) override { return E_NOTIMPL; }

    ULONG refs = 0;

private:
    const char *mExtension;
};

// The extensions of the descriptors that Next hands out, count at a time, releasing each.
std::vector<std::string> take(IEnumDocFileDescr *types, ULONG count, HRESULT *result, ULONG *fetched)
{
    // The slots start null, so those that Next does not fill can be told from descriptors. Asking
    // for three with two left gives two names and one skipped slot.
    std::vector<IDocFileDescr *> out(count, nullptr);
    *result = types->Next(count, out.data(), fetched);
    std::vector<std::string> extensions;
    for (IDocFileDescr *type : out)
    {
        if (!type)
            continue;
        ORX::String extension;
        type->GetExtension(&extension);
        extensions.push_back(extension.narrow());
        // Gives back the reference that came with the descriptor; otherwise the counts could not
        // return to zero when the collection goes.
        type->Release();
    }
    return extensions;
}

struct Collection
{
    Collection()
    {
        COMPtr<FileTypeCollection> collection(new FileTypeCollection);
        collection->Add(&show);
        collection->Add(&library);
        collection->Add(&symbols);
        // The local pointer goes at the end of this constructor, leaving types as the holder of
        // the collection. That is why resetting types is enough to destroy it.
        collection->HandOut(types.put());
    }
    CountedFileType show{"ksshow"};
    CountedFileType library{"ksflib"};
    CountedFileType symbols{"kssym"};
    // Declared last and so destroyed first, while the descriptors that the collection releases
    // still exist.
    COMPtr<IEnumDocFileDescr> types;
};
} // namespace

TEST(FileTypeCollection, NextSkipAndResetWalkTheDescriptors)
{
    Collection c;
    HRESULT hr = E_FAIL;
    ULONG fetched = 99;
    EXPECT_EQ(take(c.types.get(), 1, &hr, &fetched), std::vector<std::string>{"ksshow"});
    EXPECT_EQ(hr, S_OK);
    // One of the three is already taken, so a request for three yields the last two, S_FALSE and a
    // count of 2.
    EXPECT_EQ(take(c.types.get(), 3, &hr, &fetched), (std::vector<std::string>{"ksflib", "kssym"}));
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(fetched, 2u);

    EXPECT_EQ(c.types->Reset(), S_OK);
    EXPECT_EQ(c.types->Skip(2), S_OK);
    EXPECT_EQ(take(c.types.get(), 2, &hr, nullptr), std::vector<std::string>{"kssym"})
        << "no fetched count asked";
    EXPECT_EQ(c.types->Skip(1), S_FALSE);
    EXPECT_EQ(c.types->Reset(), S_OK);
    // Skipping four of three stops at the end instead of leaving the position alone, as the empty
    // take that follows shows.
    EXPECT_EQ(c.types->Skip(4), S_FALSE);
    EXPECT_EQ(take(c.types.get(), 1, &hr, &fetched), std::vector<std::string>{});
    EXPECT_EQ(c.types->Next(1, nullptr, nullptr), E_POINTER);
}

TEST(FileTypeCollection, ItAnswersNoInterfaceAndCannotBeCloned)
{
    Collection c;
    const IID asked[] = {IID_IUnknown, IEnumDocuments::iid};
    for (const IID &iid : asked)
    {
        // The pointer starts as its own address, which is not null, so the null found afterwards
        // must have been written by the refused call.
        void *out = &out;
        EXPECT_EQ(c.types->QueryInterface(iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // Starts non-null for the same reason: the failing Clone has to clear it.
    IEnumDocFileDescr *clone = c.types.get();
    EXPECT_EQ(c.types->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
}

TEST(FileTypeCollection, TheLastReleaseDropsTheDescriptorsAndTheRangeIsFixedWhenHandedOut)
{
    Collection c;
    EXPECT_EQ(c.show.refs, 1u);
    CountedFileType late("late");
    // The enumerator handed out is the collection object itself, hence the cast. The descriptor
    // added now lies outside the range fixed by HandOut, so asking for five still gives three.
    static_cast<FileTypeCollection *>(c.types.get())->Add(&late);
    HRESULT hr = E_FAIL;
    ULONG fetched = 0;
    EXPECT_EQ(take(c.types.get(), 5, &hr, &fetched), (std::vector<std::string>{"ksshow", "ksflib", "kssym"}));
    // late is declared after the fixture and would be destroyed before it, so the collection is
    // dropped here while late still exists.
    c.types.reset();
    EXPECT_EQ(c.show.refs, 0u);
    EXPECT_EQ(c.symbols.refs, 0u);
    EXPECT_EQ(late.refs, 0u);
}
