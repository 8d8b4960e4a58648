/*
 * Checks the enumerator that walks an InterfaceArray belonging to another object. Create ties it
 * to an owner, on which each enumerator and each clone holds one reference, and to the array,
 * which is read at every call and not copied. Next gives the caller a reference to each element it
 * returns, so the tests release what they fetch. Position belongs to the single enumerator: a
 * clone copies it and then moves independently.
 */
#include "zaf/client/IterAtlEnum.h"

#include "FakeFramework.h"
#include "zaf/interfaces/IEnumUnknown.h"

#include <gtest/gtest.h>

namespace {
using Enumerator = ORXCOM::IterAtlEnum<IEnumUnknown, IUnknown>;

struct EnumFixture
{
    std::vector<std::string> released;
    LoggedObject *owner = new LoggedObject(&released, "owner");
    // Declared after released, and so destroyed before it: the array's releases still write names
    // to that list.
    InterfaceArray<IUnknown> items;
    LoggedObject *item[3];
    EnumFixture()
    {
        for (int i = 0; i < 3; ++i)
        {
            item[i] = new LoggedObject(&released, "item" + std::to_string(i));
            items.Add(item[i]);
        }
        // The fixture's own reference keeps the owner alive when the enumerators let go, so its
        // count can still be read.
        owner->AddRef();
    }
    // Enumerators are declared after the fixture in each test and are gone by now, which leaves
    // this as the last reference.
    ~EnumFixture() { owner->Release(); }
    COMPtr<IEnumUnknown> enumerate()
    {
        COMPtr<IEnumUnknown> e;
        EXPECT_EQ(Enumerator::Create(owner, items, e.put()), S_OK);
        return e;
    }
};
} // namespace

TEST(IterAtlEnum, NextHandsOutElementsWithAReferenceAndSaysWhenItRanShort)
{
    EnumFixture f;
    COMPtr<IEnumUnknown> e = f.enumerate();
    IUnknown *out[4] = {};
    // A value the call could not produce, so a count that was never written would show.
    ULONG fetched = 99;
    EXPECT_EQ(e->Next(2, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(out[0], f.item[0]);
    EXPECT_EQ(out[1], f.item[1]);
    EXPECT_EQ(f.item[0]->refs, 2u);
    EXPECT_EQ(e->Next(4, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(out[0], f.item[2]);
    // The count may be omitted when one element is asked for; the result code alone then tells
    // that nothing was left.
    EXPECT_EQ(e->Next(1, out, nullptr), S_FALSE);
    f.item[0]->Release();
    f.item[1]->Release();
    f.item[2]->Release();
}

TEST(IterAtlEnum, NextRefusesMissingOutputs)
{
    EnumFixture f;
    COMPtr<IEnumUnknown> e = f.enumerate();
    IUnknown *out[2] = {};
    EXPECT_EQ(e->Next(1, nullptr, nullptr), E_POINTER);
    // With two asked for, a caller without a count could not tell how many slots were filled.
    EXPECT_EQ(e->Next(2, out, nullptr), E_POINTER);
    EXPECT_EQ(e->Next(1, out, nullptr), S_OK);
    // The refused calls did not move the position: the first element is still next.
    EXPECT_EQ(out[0], f.item[0]);
    out[0]->Release();
}

TEST(IterAtlEnum, SkipResetAndClone)
{
    EnumFixture f;
    COMPtr<IEnumUnknown> e = f.enumerate();
    EXPECT_EQ(e->Skip(2), S_OK);
    COMPtr<IEnumUnknown> clone;
    EXPECT_EQ(e->Clone(clone.put()), S_OK);
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);
    // From position 2 of 3 only one element can be passed, so the result is S_FALSE and the
    // enumerator stands at the end.
    EXPECT_EQ(e->Skip(2), S_FALSE);
    IUnknown *out = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(1, &out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(clone->Next(1, &out, &fetched), S_OK) << "the clone starts where the original stood";
    EXPECT_EQ(out, f.item[2]);
    out->Release();
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Next(1, &out, &fetched), S_OK);
    EXPECT_EQ(out, f.item[0]);
    out->Release();
}

TEST(IterAtlEnum, HoldsItsOwnerUntilTheLastEnumeratorGoes)
{
    EnumFixture f;
    COMPtr<IEnumUnknown> e = f.enumerate();
    COMPtr<IEnumUnknown> clone;
    e->Clone(clone.put());
    // One reference each for the fixture, the enumerator and its clone.
    EXPECT_EQ(f.owner->refs, 3u);
    e.reset();
    EXPECT_EQ(f.owner->refs, 2u);
    clone.reset();
    EXPECT_EQ(f.owner->refs, 1u);
}

TEST(IterAtlEnum, ReadsTheArrayAsItStandsAtEachCall)
{
    EnumFixture f;
    COMPtr<IEnumUnknown> e = f.enumerate();
    e->Skip(2);
    // The array shrinks to one element while the enumerator stands at 2, beyond the new end; Next
    // must report nothing and not read there.
    f.items.RemoveAt(2);
    f.items.RemoveAt(1);
    IUnknown *out = nullptr;
    ULONG fetched = 7;
    EXPECT_EQ(e->Next(1, &out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // 41 elements exceed the usual capacity of 32, so the storage has to grow; a pointer to the
    // old storage would be stale.
    for (int i = 0; i < 40; ++i)
        f.items.Add(f.item[0]);
    EXPECT_EQ(e->Next(1, &out, &fetched), S_OK) << "an array that grew and moved is read afresh";
    EXPECT_EQ(out, f.item[0]);
    out->Release();
}

TEST(IterAtlEnum, AnswersIUnknownAndItsEnumeratorInterface)
{
    EnumFixture f;
    COMPtr<IEnumUnknown> e = f.enumerate();
    EXPECT_TRUE(QueryAs<IEnumUnknown>(e.get()));
    EXPECT_TRUE(COMPtr<IUnknown>(e.get(), IID_IUnknown));
    EXPECT_FALSE(QueryAs<IMessage>(e.get()));
}
