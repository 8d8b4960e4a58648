// Index adjuster classes: choices taken from a framework container, rebuilt at each change of it
// and announced to every live adjuster; private snapshots; the adapters; registration by key.

#include "kscore/lib/adjust/IndexAdjusterClass.h"
#include "platform/com/ComObject.h"

#include "kscore/lib/adjust/AdjusterFactory.h"
#include "zaf/client/FrameworkServices.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// A minimal container item that has nothing but a name.
class Named final : public ComObject<INameableObject>
{
public:
    explicit Named(const std::string &name) : mName(name) {}
    HRESULT SetName(IAutoORXString *name) override
    {
        mName = *name;
        return S_OK;
    }
    // Points into the item itself, so the string is good only as long as the item lives.
    IAutoORXString *GetName() override { return &mName; }
    IAction *MakeRenameAction(IAutoORXString *) override { return nullptr; }

private:
    // Being private, this keeps an item from being made on the stack or deleted directly; it ends
    // through its reference count.
    ~Named() = default;
    ORX::String mName;
};

// Texts in capitals, data 100 + position.
class LoudAdapter final : public ObjectStringAdapter
{
public:
    ORX::String ItemText(DWORD index, IUnknown *item) override
    {
        return NamedObjectStringAdapter().ItemText(index, item).ToUpper();
    }
    // The offset keeps these values apart from the plain positions that a class without an adapter
    // of its own gives.
    DWORD ItemData(DWORD index, IUnknown *) override { return 100 + index; }
};

// The local reference ends with the call, so from then on the container is what keeps the item
// alive.
void Append(IContainer *container, const std::string &name)
{
    COMPtr<INameableObject> item(new Named(name));
    container->Append(item.get());
}

// Walks the enumeration to its end, in the order of the list; an adjuster without choices gives an
// empty vector.
std::vector<std::pair<DWORD, std::string>> ChoicesOf(IAdjuster *adjuster)
{
    std::vector<std::pair<DWORD, std::string>> choices;
    DWORD data = 0;
    ORX::String text;
    for (HRESULT hr = adjuster->GetFirstChoice(&data, &text); hr == S_OK;
         hr = adjuster->GetNextChoice(&data, &text))
        choices.emplace_back(data, text.narrow());
    return choices;
}

using Choices = std::vector<std::pair<DWORD, std::string>>;

class IndexAdjusterClassTest : public RealFrameworkTest
{
protected:
    void SetUp() override
    {
        RealFrameworkTest::SetUp();
        CreateContainer(container.put());
        ASSERT_TRUE(container);
        Append(container.get(), "Intro");
        Append(container.get(), "Finale");
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no
        // container to shut down.
        if (container)
            container->Shutdown();
    }
    COMPtr<IContainer> container;
};
} // namespace

// Without an adapter the class uses each item's name as text and its position as data; a given
// adapter replaces both. The numbers passed to CreateAdjuster come back as the adjuster's id, 4,
// and its message id, 40.
TEST_F(IndexAdjusterClassTest, ChoicesAreTheItemsNamesWithTheirPositions)
{
    COMPtr<IAdjusterClass> macros(IndexAdjusterClass::Create(0, "Macros", container.get(), nullptr));
    COMPtr<IAdjuster> adjuster;
    ASSERT_EQ(macros->CreateAdjuster(0, 4, 40, adjuster.put()), S_OK);
    EXPECT_EQ(ChoicesOf(adjuster.get()), (Choices{{0, "Intro"}, {1, "Finale"}}));
    auto *discrete = dynamic_cast<DiscreteIndexAdjuster *>(adjuster.get());
    ASSERT_NE(discrete, nullptr);
    EXPECT_EQ(discrete->Text(), "Intro");
    EXPECT_EQ(discrete->GetId(), 4u);
    EXPECT_EQ(discrete->MessageId(), 40u);

    COMPtr<IAdjusterClass> loud(
        IndexAdjusterClass::Create(0, "Loud", container.get(), std::make_unique<LoudAdapter>()));
    COMPtr<IAdjuster> shouting;
    loud->CreateAdjuster(0, 1, 1, shouting.put());
    EXPECT_EQ(ChoicesOf(shouting.get()), (Choices{{100, "INTRO"}, {101, "FINALE"}}));

    ORX::String key;
    // Starts at 1 so that the expected 0 must have been written by the call.
    DWORD classId = 1;
    macros->GetKey(&key);
    macros->GetClassId(&classId);
    EXPECT_EQ(key, "Macros");
    EXPECT_EQ(classId, 0u);
    // The class itself is what watches the container, which is how it hears of changes.
    COMPtr<IContainerObserver> observer = QueryAs<IContainerObserver>(macros.get());
    EXPECT_TRUE(observer);
}

// Appending to the container is the only trigger: the class rebuilds the shared list, and the
// adjusters using it announce the change to their site and observers. The snapshot adjuster has a
// list of its own and stays silent.
TEST_F(IndexAdjusterClassTest, AContainerChangeRebuildsTheListAndTellsEveryLiveAdjusterOnce)
{
    auto *site = new RecordingSite;
    COMPtr<IAdjusterSite> siteRef(site);
    COMPtr<IAdjusterClass> macros(IndexAdjusterClass::Create(0, "Macros", container.get(), nullptr));
    COMPtr<IAdjuster> first;
    COMPtr<IAdjuster> second;
    COMPtr<IAdjuster> snapshot;
    macros->CreateAdjuster(0, 1, 10, first.put());
    macros->CreateAdjuster(0, 2, 20, second.put());
    macros->CreateAdjuster(kAdjusterSnapshotChoices, 3, 30, snapshot.put());
    for (IAdjuster *adjuster : {first.get(), second.get(), snapshot.get()})
        site->AddAdjuster(dynamic_cast<Adjuster *>(adjuster));
    auto *observer = new EventIdRecorder;
    COMPtr<IObserver> observerRef(observer);
    observer->Watch(dynamic_cast<Adjuster *>(first.get()), kAdjusterRangeChanged);
    observer->Watch(dynamic_cast<Adjuster *>(first.get()), 10);

    Append(container.get(), "Encore");

    const Choices three{{0, "Intro"}, {1, "Finale"}, {2, "Encore"}};
    EXPECT_EQ(ChoicesOf(first.get()), three);
    EXPECT_EQ(ChoicesOf(second.get()), three);
    EXPECT_EQ(ChoicesOf(snapshot.get()), (Choices{{0, "Intro"}, {1, "Finale"}}))
        << "a snapshot keeps its list";
    // Here the range change comes before the adjuster's own message, so an observer can read the
    // new choices when the second event arrives.
    EXPECT_EQ(observer->events, (std::vector<DWORD>{kAdjusterRangeChanged, 10}));
    std::vector<DWORD> reported;
    for (const RecordingSite::Report &report : site->reports)
        reported.push_back(report.adjusterId);
    // Sorting leaves open in which order the adjusters are told. What counts is that ids 1 and 2
    // appear once each and the snapshot's 3 not at all.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<DWORD>{1, 2}));
}

// The selection is an index and does not follow its item. With "Finale" selected at 1, deleting
// item 0 moves "Finale" to 0, but the adjuster stays on 1 and shows no text.
TEST_F(IndexAdjusterClassTest, TheSelectionKeepsItsIndexWhenTheItemsMove)
{
    COMPtr<IAdjusterClass> macros(IndexAdjusterClass::Create(0, "Macros", container.get(), nullptr));
    COMPtr<IAdjuster> adjuster;
    macros->CreateAdjuster(0, 1, 1, adjuster.put());
    adjuster->SelectIndex(1);
    container->Delete(0);
    auto *discrete = dynamic_cast<ADJ::Discrete *>(adjuster.get());
    EXPECT_EQ(discrete->SelectedIndex(), 1);
    EXPECT_EQ(discrete->Text(), "") << "index 1 names no item now";
    container->Delete(0);
    EXPECT_EQ(ChoicesOf(adjuster.get()), Choices{});
}

TEST_F(IndexAdjusterClassTest, AdjustersAndTheClassLetEachOtherGo)
{
    auto *made = IndexAdjusterClass::Create(0, "Macros", container.get(), nullptr);
    // Gives the test a reference of its own, so that the final Release can show whether anyone
    // else still holds the class.
    made->AddRef();
    COMPtr<IAdjuster> kept;
    {
        COMPtr<IAdjuster> passing;
        made->CreateAdjuster(0, 1, 1, passing.put());
        made->CreateAdjuster(0, 2, 2, kept.put());
        EXPECT_EQ(made->LiveAdjusterCount(), 2u);
    }
    // The class counts its adjusters without keeping them alive: when the passing one ends, the
    // count falls from 2 to 1.
    EXPECT_EQ(made->LiveAdjusterCount(), 1u);

    // Watching the container does not keep the class alive.
    EXPECT_EQ(made->Release(), 0u);
    // Changing the container now must not reach the ended class. The kept adjuster still has its
    // two choices, as nobody rebuilds the list for it.
    Append(container.get(), "Encore");
    EXPECT_EQ(ChoicesOf(kept.get()), (Choices{{0, "Intro"}, {1, "Finale"}}));
}

TEST_F(IndexAdjusterClassTest, AFactoryFindsTheClassByKeyAndItIgnoresParameters)
{
    struct Factory final : StaticComObject<AdjusterFactory, AnswersNothing>
    {
    } factory;
    ASSERT_EQ(factory.RegisterClass(IndexAdjusterClass::Create(0, "Macros", container.get(), nullptr)), S_OK);
    // The key is the part before the parenthesis, so both forms find the same class, and the
    // parameters make no difference to the choices.
    for (const char *spec : {"Macros", "Macros(1, 10)"})
    {
        COMPtr<IAdjuster> adjuster;
        ASSERT_EQ(factory.CreateAdjusterFromSpec(spec, 0, 5, adjuster.put()), S_OK) << spec;
        EXPECT_EQ(ChoicesOf(adjuster.get()), (Choices{{0, "Intro"}, {1, "Finale"}})) << spec;
    }
}
