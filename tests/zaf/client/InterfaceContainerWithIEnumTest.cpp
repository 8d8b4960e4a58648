/*
 * Checks a reference-counted collection that hands out an enumerator over its own elements. The
 * enumerator keeps the collection alive, so elements can still be read after the caller has
 * dropped the collection. Asking for the enumerator again starts at the first element, and cloning
 * is not supported.
 */
#include "zaf/client/InterfaceContainerWithIEnum.h"

#include "FakeFramework.h"
#include "zaf/interfaces/IEnumUnknown.h"

#include <gtest/gtest.h>

namespace {
using Collection = InterfaceContainerWithIEnum<IUnknown, IEnumUnknown>;
}

TEST(InterfaceContainerWithIEnum, TheEnumeratorKeepsTheCollectionAlive)
{
    std::vector<std::string> released;
    auto *item = new LoggedObject(&released, "item");
    COMPtr<IEnumUnknown> e;
    {
        COMPtr<Collection> collection(new Collection);
        EXPECT_EQ(collection->GetCapacity(), 32u);
        collection->Add(item);
        // GetEnumerator returns a reference that the caller owns; adopt takes it over, so that the
        // reset below really ends the collection.
        e = COMPtr<IEnumUnknown>::adopt(collection->GetEnumerator());
    }
    EXPECT_TRUE(released.empty());
    IUnknown *out = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(1, &out, &fetched), S_OK);
    EXPECT_EQ(out, item);
    // Next gave out a reference of its own; unless it is returned, the item would outlive the
    // collection and the final check would fail.
    out->Release();
    e.reset();
    EXPECT_EQ(released, (std::vector<std::string>{"item"}));
}

TEST(InterfaceContainerWithIEnum, HandingTheEnumeratorOutRewindsIt)
{
    std::vector<std::string> released;
    COMPtr<Collection> collection(new Collection);
    auto *a = new LoggedObject(&released, "a");
    auto *b = new LoggedObject(&released, "b");
    collection->Add(a);
    collection->Add(b);
    COMPtr<IEnumUnknown> e = COMPtr<IEnumUnknown>::adopt(collection->GetEnumerator());
    IUnknown *out[3] = {};
    ULONG fetched = 0;
    // Three asked for and two present: both are delivered, and S_FALSE reports the shortfall.
    EXPECT_EQ(e->Next(3, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(a->refs, 2u);
    out[0]->Release();
    out[1]->Release();
    EXPECT_EQ(e->Skip(1), S_FALSE);
    // The enumeration had reached its end, yet the next one handed out begins at a.
    COMPtr<IEnumUnknown> again = COMPtr<IEnumUnknown>::adopt(collection->GetEnumerator());
    EXPECT_EQ(again->Next(1, out, &fetched), S_OK);
    EXPECT_EQ(out[0], a);
    out[0]->Release();
    // Only b is left after a, so skipping exactly one still succeeds.
    EXPECT_EQ(again->Skip(1), S_OK);
    COMPtr<IEnumUnknown> clone;
    EXPECT_EQ(again->Clone(clone.put()), E_NOTIMPL);
}

TEST(InterfaceContainerWithIEnum, TheEnumeratorAnswersIUnknownAndItsInterface)
{
    COMPtr<Collection> collection(new Collection);
    COMPtr<IEnumUnknown> e = COMPtr<IEnumUnknown>::adopt(collection->GetEnumerator());
    EXPECT_TRUE(QueryAs<IEnumUnknown>(e.get()));
    EXPECT_FALSE(QueryAs<IMessage>(e.get()));
}
