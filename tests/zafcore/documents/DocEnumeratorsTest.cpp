// The iterator enumerators of documents, views and their classes: positions, clones, and the snapshot
// that keeps the listed objects alive while the lists change.

#include "zafcore/documents/DocEnumerators.h"

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "tests/common/FrameworkStubs.h"

#include <gtest/gtest.h>

namespace {
// A view that only knows its number.
class NumberedView final : public ComObject<DocViewStub>
{
public:
    explicit NumberedView(DWORD number) : mNumber(number) {}
    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    HRESULT SetViewNumber(DWORD number) override
    {
        mNumber = number;
        return S_OK;
    }
    HRESULT GetViewNumber(DWORD *number) override
    {
        *number = mNumber;
        return S_OK;
    }

private:
    DWORD mNumber;
};

ULONG countOf(IUnknown *object)
{
    // Release returns the count that is left, so raising and lowering it once reads the count
    // without changing it.
    object->AddRef();
    return object->Release();
}

struct Views
{
    Views()
    {
        for (DWORD n = 0; n < 4; ++n)
        {
            held.emplace_back(new NumberedView(n));
            list.Add(held.back().get());
        }
    }
    std::vector<COMPtr<NumberedView>> held;
    InterfaceArray<IDocView> list;
};

// The numbers of the views that Next hands out, count at a time, releasing each.
std::vector<DWORD> take(IEnumViews *views, ULONG count, HRESULT *result, ULONG *fetched)
{
    // Next hands over counted references, so raw pointers are used here and each one is released
    // by hand. The loop runs to fetched and not to count, because slots past it hold no view.
    // fetched must not be null.
    std::vector<IDocView *> out(count, nullptr);
    *result = views->Next(count, out.data(), fetched);
    std::vector<DWORD> numbers;
    for (ULONG i = 0; i < *fetched; ++i)
    {
        DWORD number = 0;
        out[i]->GetViewNumber(&number);
        numbers.push_back(number);
        out[i]->Release();
    }
    return numbers;
}
} // namespace

TEST(DocEnumerators, NextHandsOutWhatIsLeftAndSkipStopsAtTheEnd)
{
    Views views;
    COMPtr<IEnumViews> e;
    ASSERT_EQ(EnumerateViews(views.list, e.put()), S_OK);
    HRESULT hr = E_FAIL;
    ULONG fetched = 99;

    EXPECT_EQ(take(e.get(), 2, &hr, &fetched), (std::vector<DWORD>{0, 1}));
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(fetched, 2u);
    // Two of the four views are left when three are asked for. Next hands out those two, reports 2
    // in fetched and answers S_FALSE, so a caller must use fetched even when the result is not
    // S_OK.
    EXPECT_EQ(take(e.get(), 3, &hr, &fetched), (std::vector<DWORD>{2, 3}));
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(fetched, 2u);

    ASSERT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(3), S_OK);
    EXPECT_EQ(take(e.get(), 1, &hr, &fetched), std::vector<DWORD>{3});
    EXPECT_EQ(e->Reset(), S_OK);
    // Skipping five of four views answers S_FALSE and leaves the position at the end, so the next
    // call hands out nothing. Reset is what makes the enumerator usable again.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(take(e.get(), 1, &hr, &fetched), std::vector<DWORD>{});
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(take(e.get(), 1, &hr, &fetched), std::vector<DWORD>{0});
}

TEST(DocEnumerators, AHandedOutViewCarriesAReferenceOfItsOwn)
{
    Views views;
    COMPtr<IEnumViews> e;
    ASSERT_EQ(EnumerateViews(views.list, e.put()), S_OK);
    // Measured after the enumerator exists, because its snapshot holds references too. The
    // increase of one is then purely the caller's, and the caller has to release it.
    const ULONG before = countOf(views.held[0].get());
    IDocView *view = nullptr;
    ASSERT_EQ(e->Next(1, &view, nullptr), S_OK);
    EXPECT_EQ(view, views.held[0].get());
    EXPECT_EQ(countOf(views.held[0].get()), before + 1);
    view->Release();
}

TEST(DocEnumerators, AClonePicksUpWhereItsSourceStandsAndMovesAlone)
{
    Views views;
    COMPtr<IEnumViews> source;
    ASSERT_EQ(EnumerateViews(views.list, source.put()), S_OK);
    source->Skip(1);
    COMPtr<IEnumViews> clone;
    ASSERT_EQ(source->Clone(clone.put()), S_OK);
    HRESULT hr = E_FAIL;
    ULONG fetched = 0;
    // Source and clone both stand at 1 after the skip. The clone moves on to 3 by taking 1 and 2,
    // while the source still hands out 1. With the source gone, the clone has view 3 left.
    EXPECT_EQ(take(clone.get(), 2, &hr, &fetched), (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(take(source.get(), 1, &hr, &fetched), std::vector<DWORD>{1});
    source.reset();
    EXPECT_EQ(take(clone.get(), 5, &hr, &fetched), std::vector<DWORD>{3}) << "the clone outlives its source";
}

TEST(DocEnumerators, TheEnumerationKeepsItsViewsWhileTheListChangesOrGoes)
{
    auto views = std::make_unique<Views>();
    COMPtr<IEnumViews> e;
    ASSERT_EQ(EnumerateViews(views->list, e.put()), S_OK);
    // The list loses view 0 and gains view 9 after the enumerator was made, and then goes away
    // altogether. The enumerator still hands out 0 to 3 and no 9, because it works on its own copy
    // of the list.
    views->list.RemoveAt(0);
    views->list.Add(new NumberedView(9));
    COMPtr<NumberedView> first = views->held[0];
    views.reset();
    // One reference is first itself and the other belongs to the snapshot. Once the enumerator is
    // released, the count falls to 1.
    EXPECT_EQ(countOf(first.get()), 2u) << "the enumeration holds the first view";

    HRESULT hr = E_FAIL;
    ULONG fetched = 0;
    EXPECT_EQ(take(e.get(), 10, &hr, &fetched), (std::vector<DWORD>{0, 1, 2, 3}));
    e.reset();
    EXPECT_EQ(countOf(first.get()), 1u);
}

TEST(DocEnumerators, MissingOutArgumentsAreRefused)
{
    Views views;
    EXPECT_EQ(EnumerateViews(views.list, nullptr), E_POINTER);
    COMPtr<IEnumViews> e;
    ASSERT_EQ(EnumerateViews(views.list, e.put()), S_OK);
    IDocView *out[2] = {};
    EXPECT_EQ(e->Next(1, nullptr, nullptr), E_POINTER);
    // Without a fetched count the caller could not learn how many of several slots were filled, so
    // null is accepted only when a single element is asked for.
    EXPECT_EQ(e->Next(2, out, nullptr), E_POINTER);
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);
    ASSERT_EQ(e->Next(1, out, nullptr), S_OK) << "one element needs no fetched count";
    out[0]->Release();
}

TEST(DocEnumerators, EachEnumeratorAnswersItsOwnInterfaceAndIUnknown)
{
    struct Case
    {
        const char *what;
        COMPtr<IUnknown> enumerator;
        IID iid;
    };
    COMPtr<IEnumDocuments> documents;
    COMPtr<IEnumViews> views;
    COMPtr<IEnumDocumentClasses> documentClasses;
    COMPtr<IEnumViewClasses> viewClasses;
    // Empty lists are enough here and are no error: the enumerator is made all the same.
    ASSERT_EQ(EnumerateDocuments(InterfaceArray<IDocument>(), documents.put()), S_OK);
    ASSERT_EQ(EnumerateViews(InterfaceArray<IDocView>(), views.put()), S_OK);
    ASSERT_EQ(EnumerateDocumentClasses(InterfaceArray<IDocumentClass>(), documentClasses.put()), S_OK);
    ASSERT_EQ(EnumerateViewClasses(InterfaceArray<IDocViewClass>(), viewClasses.put()), S_OK);
    const Case cases[] = {
        {"documents", COMPtr<IUnknown>(documents.get()), IEnumDocuments::iid},
        {"views", COMPtr<IUnknown>(views.get()), IEnumViews::iid},
        {"document classes", COMPtr<IUnknown>(documentClasses.get()), IEnumDocumentClasses::iid},
        {"view classes", COMPtr<IUnknown>(viewClasses.get()), IEnumViewClasses::iid},
    };
    const IID all[] = {IEnumDocuments::iid, IEnumViews::iid, IEnumDocumentClasses::iid,
                       IEnumViewClasses::iid};
    for (const Case &c : cases)
    {
        for (const IID &iid : all)
        {
            void *out = nullptr;
            // Each of the four enumerators is asked for all four interfaces and must accept just
            // its own. A successful query hands out a counted reference, which is released below.
            const HRESULT expected = iid == c.iid ? S_OK : E_NOINTERFACE;
            EXPECT_EQ(c.enumerator->QueryInterface(iid, &out), expected) << c.what;
            if (out)
                static_cast<IUnknown *>(out)->Release();
        }
        COMPtr<IUnknown> identity(c.enumerator.get(), IID_IUnknown);
        EXPECT_TRUE(identity) << c.what;
    }
}
