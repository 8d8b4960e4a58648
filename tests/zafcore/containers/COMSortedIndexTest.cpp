// Sorted views of a master container: their order, how they follow the master, what they refuse.

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/containers/ContainerTestObjects.h"

#include "zaf/interfaces/IContainerSortKeys.h"
#include "zafcore/containers/COMSortedIndex.h"

#include <gtest/gtest.h>

namespace {
using namespace containers_test;
using Names = std::vector<std::string>;

// A master of named items with one sorted view over it and an observer on the view. An item's
// value is its index in items, so for {"b", "a", "c"} the values are b 0, a 1, c 2, and tests can
// tell equally named objects apart.
struct Viewed
{
    COMPtr<IContainer> master = NewMasterContainer();
    COMPtr<IContainer> view;
    std::vector<COMPtr<NamedItem>> items;
    COMPtr<LoggingObserver> observer{new LoggingObserver};

    explicit Viewed(const Names &names, bool sorted = true)
    {
        for (const std::string &name : names)
            append(name);
        // The view is made after the master is filled, so it has to take in objects that were
        // there before it; later calls of append reach it through the master's notices instead.
        master->CreateSortedIndex(view.put());
        if (sorted)
            view->SetComparer(COMPtr<IContainerCompare>(new NameComparer).get());
        // The observer joins last. Setting a comparer sends resets, and these would otherwise
        // stand at the head of the log in each test that sorts here.
        view->AddObserver(observer.get());
    }
    IUnknown *append(const std::string &name)
    {
        items.push_back(MakeItem(name, static_cast<DWORD>(items.size())));
        master->Append(Identity(items.back().get()));
        // The pointer is borrowed: items holds the reference that keeps the object alive.
        return Identity(items.back().get());
    }
};

// The values of the view's items: which of the equally named objects stands where.
std::vector<DWORD> ValuesIn(IContainer *container)
{
    std::vector<DWORD> values;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD position = 0; position < count; ++position)
    {
        COMPtr<IPersistObject> item;
        container->GetItemAs(position, IPersistObject::iid, item.putVoid());
        // The cast down holds because the containers in these tests are filled with NamedItem
        // objects alone; an object of another class here would be undefined behaviour.
        values.push_back(static_cast<NamedItem *>(item.get())->value);
    }
    return values;
}
} // namespace

TEST(COMSortedIndex, AViewSortsByItsComparerAndPutsANewEqualObjectInFront)
{
    Viewed v({"b", "a", "c"});
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"a", "b", "c"}));
    EXPECT_EQ(NamesIn(v.master.get()), (Names{"b", "a", "c"})) << "the master keeps its order";
    v.append("b");
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"a", "b", "b", "c"}));
    // The new b has value 3 and goes in front of the b with value 0, at position 1, between a (1)
    // and c (2).
    EXPECT_EQ(ValuesIn(v.view.get()), (std::vector<DWORD>{1, 3, 0, 2}));
    EXPECT_EQ(v.observer->log, (Names{"inserted 1 b"}));
}

// A view made over a filled master stands as if the master's objects had been put in one by one: each run
// of equal objects in the master's order but for its first, which ends the run.
TEST(COMSortedIndex, AViewOfAFilledMasterStandsAsItsObjectsPutInOneByOne)
{
    Viewed v({"b", "a", "b", "c", "b", "a", "b"});
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"a", "a", "b", "b", "b", "b", "c"}));
    // The a's have values 1 and 5, the b's 0, 2, 4 and 6. The first of each run moves to its end,
    // which gives 5, 1 and then 2, 4, 6, 0, with c (3) last.
    EXPECT_EQ(ValuesIn(v.view.get()), (std::vector<DWORD>{5, 1, 2, 4, 6, 0, 3}));
    // Only the first b is there when this view is made; the other six come in by notices. The
    // names arrive in the same order as above, so the values match object for object and the two
    // lists can be compared directly.
    Viewed one({"b"});
    for (const char *name : {"a", "b", "c", "b", "a", "b"})
        one.append(name);
    EXPECT_EQ(ValuesIn(one.view.get()), ValuesIn(v.view.get()));
}

// An object that has no name interface counts as one with an empty name, so the comparer below
// puts it with the empty ones.
std::string TextOfItem(IUnknown *item)
{
    COMPtr<INameableObject> nameable = QueryAs<INameableObject>(item);
    return nameable ? nameable->GetName()->narrow() : std::string();
}

// Orders items by name, an empty name after every other; the other way round when descending. With keys it
// offers the names to the view as well.
class KeyedNames final : public ComObject<IContainerCompare, IContainerSortKeys>
{
public:
    KeyedNames(bool descending, bool offersKeys) : mDescending(descending), mOffersKeys(offersKeys) {}
    HRESULT Compare(IUnknown *a, IUnknown *b, LONG *result) override
    {
        // The count is the only trace of which way the view was sorted: it stays 0 if no pair was
        // asked about.
        ++compared;
        const std::string first = TextOfItem(a);
        const std::string second = TextOfItem(b);
        // If just one name is empty, it is the greater: "" against "a" gives 1, "a" against ""
        // gives -1. Two empty names fall through to the plain comparison and come out equal.
        const int order = first.empty() != second.empty() ? (first.empty() ? 1 : -1) : first.compare(second);
        *result = (order > 0) - (order < 0);
        // The whole order is turned round, the rule for empty names too, so when descending these
        // come first.
        if (mDescending)
            *result = -*result;
        return S_OK;
    }
    // There are three answers: E_NOTIMPL when no texts are offered, S_FALSE for an object whose
    // text is empty, S_OK for the rest. The key is the same in both directions; IsDescending tells
    // the view which way to read it.
    HRESULT GetSortKey(IUnknown *object, IAutoORXString *key) override
    {
        if (!mOffersKeys)
            return E_NOTIMPL;
        *key = ORX::String(TextOfItem(object));
        return key->empty() ? S_FALSE : S_OK;
    }
    BOOL IsDescending() override { return mDescending; }
    int compared = 0;

private:
    bool mDescending;
    bool mOffersKeys;
};

// A comparer that offers its texts is not asked about pairs when the view is made, and the view stands as
// one made by asking about pairs, texts or none, either way round.
TEST(COMSortedIndex, AViewMadeByTheComparersTextsStandsAsOneMadeByItsPairs)
{
    for (bool descending : {false, true})
    {
        std::vector<std::vector<DWORD>> values;
        for (bool offersKeys : {false, true})
        {
            // The view starts without a comparer, so that the one set below does the first sorting
            // and its count covers all of it.
            Viewed v({"b", "", "a", "b", "", "a", "c"}, false);
            COMPtr<KeyedNames> comparer(new KeyedNames(descending, offersKeys));
            ASSERT_EQ(v.view->SetComparer(comparer.get()), S_OK);
            EXPECT_EQ(comparer->compared == 0, offersKeys) << descending;
            values.push_back(ValuesIn(v.view.get()));
        }
        // The run without texts comes first, so values[0] is the order found by pairs and
        // values[1] the one found by texts.
        EXPECT_EQ(values[1], values[0]) << descending;
        // The values are b 0 and 3, empty 1 and 4, a 2 and 5, c 6. Descending turns the runs round
        // but not the objects within a run: the a's stand as 5, 2 both ways, and the empty names
        // as 4, 1.
        EXPECT_EQ(values[0], descending ? (std::vector<DWORD>{4, 1, 6, 3, 0, 5, 2})
                                        : (std::vector<DWORD>{5, 2, 3, 0, 6, 4, 1}))
            << descending;
    }
}

TEST(COMSortedIndex, AViewFollowsItsMaster)
{
    // Positions in the log are the view's, not the master's: deleting the master's object 0 takes
    // out b, which the view shows at 1. Swapping b and c in the master leaves the view's order
    // alone, but both are reported as changed, c at 2 and b at 1.
    struct Case
    {
        const char *name;
        std::function<void(Viewed &)> change;
        Names view;
        Names log;
    } cases[] = {
        {"append", [](Viewed &v) { v.append("bb"); }, {"a", "b", "bb", "c"}, {"inserted 2 bb"}},
        {"remove", [](Viewed &v) { v.master->Delete(0); }, {"a", "c"}, {"removed 1 b"}},
        {"replace",
         [](Viewed &v) { v.master->Replace(1, Identity(MakeItem("d").get())); },
         {"b", "c", "d"},
         {"reset"}},
        {"swap in the master only",
         [](Viewed &v) { v.master->Swap(0, 2); },
         {"a", "b", "c"},
         {"changed 2 80000000", "changed 1 80000000"}},
        {"reset", [](Viewed &v) { v.master->NotifyReset(); }, {"a", "b", "c"}, {"reset"}},
        {"clear", [](Viewed &v) { v.master->Clear(); }, {}, {"reset"}},
        {"a change that keeps the order",
         [](Viewed &v) { v.master->NotifyChanged(0, 3); },
         {"a", "b", "c"},
         {"changed 1 3"}},
        {"a change that breaks the order",
         [](Viewed &v) {
             ORX::String z("z");
             v.items[1]->SetName(&z);
             // SetName on the item tells nobody, so the view learns of the new name only by this
             // notice. With a now called z the order no longer holds, and a reset is expected in
             // place of a changed notice.
             v.master->NotifyChanged(1, 3);
         },
         {"b", "c", "z"},
         {"reset"}},
    };
    for (const Case &c : cases)
    {
        // Each case starts from a fresh master and view, so that neither order nor log carries
        // over.
        Viewed v({"b", "a", "c"});
        c.change(v);
        EXPECT_EQ(NamesIn(v.view.get()), c.view) << c.name;
        EXPECT_EQ(v.observer->log, c.log) << c.name;
    }
}

TEST(COMSortedIndex, WithoutAComparerAViewKeepsTheMastersOrder)
{
    Viewed v({"b", "a", "c"}, false);
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"b", "a", "c"}));
    v.master->InsertAt(1, Identity(MakeItem("x").get()));
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"b", "x", "a", "c"}));
    EXPECT_EQ(v.observer->log, (Names{"inserted 1 x"}));
}

TEST(COMSortedIndex, SettingAComparerResortsWithTwoResets)
{
    Viewed v({"b", "a", "c"}, false);
    EXPECT_EQ(v.view->SetComparer(COMPtr<IContainerCompare>(new NameComparer).get()), S_OK);
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"a", "b", "c"}));
    // The observer was already listening here, as the view was built unsorted; one call of
    // SetComparer accounts for both entries.
    EXPECT_EQ(v.observer->log, (Names{"reset", "reset"}));
}

TEST(COMSortedIndex, IndexOfFindsTheObjectItselfAmongEqualOnes)
{
    Viewed v({"b", "a", "b", "b"});
    // Three of the four objects are equal to the comparer, so finding an equal one is not enough:
    // the object at the position found must be the very one asked for.
    for (DWORD i = 0; i < v.items.size(); ++i)
    {
        LONG position = -1;
        ASSERT_EQ(v.view->IndexOf(Identity(v.items[i].get()), &position), S_OK);
        COMPtr<IUnknown> there;
        v.view->GetItem(static_cast<DWORD>(position), there.put());
        EXPECT_EQ(there.get(), Identity(v.items[i].get())) << "item " << i;
    }
    // This starts at 0, so the -1 expected below must have been written by IndexOf.
    LONG position = 0;
    v.view->IndexOf(Identity(MakeItem("b").get()), &position);
    EXPECT_EQ(position, -1) << "an equal object that is not there";
}

TEST(COMSortedIndex, AViewAppendsAndRemovesThroughItsMasterAndRefusesTheRest)
{
    Viewed v({"b", "a", "c"});
    COMPtr<NamedItem> x = MakeItem("aa");
    EXPECT_EQ(v.view->Append(Identity(x.get())), S_OK);
    EXPECT_EQ(NamesIn(v.master.get()), (Names{"b", "a", "c", "aa"}));
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"a", "aa", "b", "c"}));

    // Position 0 is the view's: it holds a, which stands at 1 in the master, and that is the
    // object the master loses.
    EXPECT_EQ(v.view->Delete(0), S_OK);
    EXPECT_EQ(NamesIn(v.master.get()), (Names{"b", "c", "aa"}));
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"aa", "b", "c"}));

    COMPtr<NamedItem> y = MakeItem("y");
    EXPECT_EQ(v.view->InsertAt(0, Identity(y.get())), E_FAIL);
    EXPECT_EQ(v.view->Replace(0, Identity(y.get())), E_FAIL);
    // Unlike the calls above, a swap reports success, yet the sorted order stays as it was.
    EXPECT_EQ(v.view->Swap(0, 1), S_OK);
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"aa", "b", "c"}));
    COMPtr<IContainer> viewOfView;
    EXPECT_EQ(v.view->CreateSortedIndex(viewOfView.put()), E_NOTIMPL);
    EXPECT_EQ(v.view->AddValidator(COMPtr<IContainerValidator>(new TestValidator).get()), E_FAIL);
    EXPECT_EQ(v.view->SetInitializer(nullptr), E_FAIL);
    ClassId id = 0;
    EXPECT_EQ(QueryAs<IPersistObject>(v.view.get())->GetClassId(&id), E_NOTIMPL);
}

TEST(COMSortedIndex, AViewKeepsItsMasterAlive)
{
    Viewed v({"b", "a"});
    // A bare pointer without a reference. Once v.master is reset the view alone keeps the master
    // alive, so this must not be used after the view goes.
    IContainer *master = v.master.get();
    v.master.reset();
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"a", "b"}));
    master->Append(Identity(MakeItem("0").get()));
    EXPECT_EQ(NamesIn(v.view.get()), (Names{"0", "a", "b"}));
    v.view.reset();
    // The one reference left is that of v.items, so the master has let go of its objects.
    EXPECT_EQ(CountOf(Identity(v.items[0].get())), 1u) << "the master went with its last view";
}

TEST(COMSortedIndex, ShuttingAViewDownLeavesTheMasterAlone)
{
    Viewed v({"b", "a"});
    EXPECT_EQ(v.view->Shutdown(), S_OK);
    EXPECT_EQ(NamesIn(v.view.get()), Names{});
    EXPECT_EQ(NamesIn(v.master.get()), (Names{"b", "a"}));
    // Only the fixture's own reference is left: the view dropped its observer while shutting down,
    // though the view itself still exists.
    EXPECT_EQ(CountOf(v.observer.get()), 1u);
}
