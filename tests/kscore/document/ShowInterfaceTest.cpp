// The show's main face as its callers meet it: the description of a channel, the next whole cue number,
// the parts it hands out with and without a reference, a macro played from a worker thread, and the cue
// list edits its cue-manager reference makes.

#include "kscore/document/CueEditActions.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/IFixtureClass.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IRootDocument.h"

#include <QCoreApplication>

#include <functional>
#include <thread>

namespace {

DWORD DescribedDimmer()
{
    static const DWORD type = RegisterPatchType("Fresnel 1kW", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// The count of an object after the call, less its count before: what the call kept for its caller.
template <class Call> LONG ReferencesAdded(IUnknown *object, Call call)
{
    object->AddRef();
    const ULONG before = object->Release();
    call();
    object->AddRef();
    const ULONG after = object->Release();
    return static_cast<LONG>(after) - static_cast<LONG>(before);
}

using ShowInterfaceTest = CueShow;

} // namespace

TEST_F(ShowInterfaceTest, AChannelIsDescribedByItsCompartmentsALineEachWhenThereAreSeveral)
{
    // Channels 10 to 12: a named one with its gel, an unnamed one, and one that two compartments share.
    COMPtr<IFixture> fixture = MakePatchFixture(DescribedDimmer(), 4, 100);
    std::vector<COMPtr<IFixtureComp>> compartments = CompartmentsOf(fixture.get());
    ASSERT_EQ(compartments.size(), 4u);
    compartments[0]->SetName(ORX::String("FOH left"));
    compartments[0]->SetGelType(ORX::String("L201"));
    compartments[1]->SetName(ORX::String());
    compartments[2]->SetName(ORX::String("Back"));
    compartments[3]->SetName(ORX::String("Back"));
    IChannelMap *map = show->GetChannelMap();
    const DWORD shared = engine.Channels().PatchToNewChannel(compartments[2].get(), 12);
    ASSERT_NE(engine.Channels().PatchToNewChannel(compartments[0].get(), 10), kNoIndex);
    ASSERT_NE(engine.Channels().PatchToNewChannel(compartments[1].get(), 11), kNoIndex);
    ASSERT_NE(shared, kNoIndex);
    ASSERT_TRUE(engine.Channels().PatchToChannel(compartments[3].get(), shared));
    engine.Edits().RebuildChannelLayout();

    struct Case
    {
        DWORD channel;
        const char *description;
    };
    const Case cases[] = {
        {10, "FOH left (L201),Fresnel 1kW"},
        {11, "Unnamed,Fresnel 1kW"},
        {12, "Back,Fresnel 1kW\r\nBack,Fresnel 1kW\r\n"},
        {13, ""},
    };
    for (const Case &c : cases)
    {
        ORX::String text("stale");
        EXPECT_EQ(show->GetChannelDescription(c.channel, &text), S_OK) << c.channel;
        EXPECT_EQ(text.narrow(), c.description) << "channel " << c.channel;
    }
    ASSERT_TRUE(map->IsChannelAllocated(12));
    ORX::String name;
    EXPECT_EQ(show->GetChannelName(10, &name), S_OK);
    EXPECT_EQ(name.narrow(), "FOH left");
    COMPtr<IFixtureClass> type;
    EXPECT_EQ(show->GetChannelFixtureClass(12, type.put()), S_OK);
    ASSERT_TRUE(type);
    EXPECT_EQ(show->GetChannelFixtureClass(13, type.put()), S_OK);
    EXPECT_FALSE(type) << "no compartment on the channel";
}

TEST_F(ShowInterfaceTest, TheNextCueNumberIsTheWholeNumberAfterTheLastCue)
{
    struct Case
    {
        std::vector<LONG> cues;
        DWORD next;
    };
    const Case cases[] = {{{}, 100}, {{1200}, 1300}, {{100, 1250}, 1300}, {{50}, 100}};
    for (const Case &c : cases)
    {
        KestraneDocument *fresh = NewShow();
        ASSERT_TRUE(fresh);
        for (LONG number : c.cues)
        {
            COMPtr<SceneCue> cue = MakeScene(number, 255);
            ASSERT_EQ(fresh->ExecuteAction(fresh->CueManagerReference()
                                               .MakeInsertCueByNumberAction(static_cast<ICue *>(cue.get()))
                                               .get()),
                      S_OK);
        }
        EXPECT_EQ(fresh->NextCueNumber(), c.next) << "after " << c.cues.size() << " cues";
        CloseShow(fresh);
    }
}

TEST_F(ShowInterfaceTest, GettersHandOutPartsWithoutAReferenceAndOutArgumentsWithOne)
{
    KestraneDocument *doc = document;
    struct Case
    {
        const char *name;
        IUnknown *part;
        LONG added;
        std::function<void()> call;
    };
    COMPtr<ISceneFader> fader;
    COMPtr<IDrawing> drawing;
    COMPtr<IModulator> modulator;
    const Case cases[] = {
        {"GetChannelMap", doc->GetChannelMap(), 0, [&] { doc->GetChannelMap(); }},
        {"GetCueManager", doc->GetCueManager(), 0, [&] { doc->GetCueManager(); }},
        {"GetSceneFader", doc->GetSceneFader(), 0, [&] { doc->GetSceneFader(); }},
        {"GetProfiles", doc->GetProfiles(), 0, [&] { doc->GetProfiles(); }},
        {"GetSubmasterPages", doc->GetSubmasterPages(), 0, [&] { doc->GetSubmasterPages(); }},
        {"GetButtonPages", doc->GetButtonPages(), 0, [&] { doc->GetButtonPages(); }},
        {"GetCuePalette", doc->GetCuePalette(), 0, [&] { doc->GetCuePalette(); }},
        {"GetSceneFaderRef", doc->GetSceneFader(), 1, [&] { doc->GetSceneFaderRef(fader.put()); }},
        {"GetDrawing", static_cast<IDrawing *>(doc->Drawing()), 1, [&] { doc->GetDrawing(drawing.put()); }},
        {"GetInputModulator", engine.Tree().Modulators()[0], 1,
         [&] { doc->GetInputModulator(0, modulator.put()); }},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(c.part) << c.name;
        EXPECT_EQ(ReferencesAdded(c.part, c.call), c.added) << c.name;
    }
    EXPECT_EQ(fader.get(), doc->GetSceneFader());
    EXPECT_EQ(modulator.get(), engine.Tree().Modulators()[0]);
    // Past the engine's modulators the out value stays as it was.
    IModulator *untouched = modulator.get();
    EXPECT_EQ(doc->GetInputModulator(engine.Tree().Modulators().GetSize(), &untouched), S_OK);
    EXPECT_EQ(untouched, modulator.get());
    // The mimic face is handed out by its getter, not by QueryInterface.
    EXPECT_TRUE(doc->GetChannelMimic());
    EXPECT_FALSE(QueryAs<IChannelMimic>(static_cast<IKestraneDocument *>(doc)));
    IUnknown *reserved = static_cast<IKestraneDocument *>(doc);
    EXPECT_EQ(doc->GetReservedObject(&reserved), S_OK);
    EXPECT_EQ(reserved, nullptr);
    DWORD flag = 0;
    EXPECT_EQ(doc->GetReservedFlag(&flag), E_NOTIMPL);
    EXPECT_EQ(flag, 1u);
}

TEST_F(ShowInterfaceTest, AMacroPlayedFromAWorkerThreadPlaysOnceOnTheGuiThread)
{
    // A macro of no messages is enough to see the root document asked once: its player is made then.
    COMPtr<IUnknown> macro;
    ASSERT_EQ(GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IID_IUnknown, macro.putVoid()),
              S_OK);
    COMPtr<IRootDocument> root = QueryAs<IRootDocument>(document->GetRootDocument());
    ASSERT_TRUE(root);
    HRESULT posted = E_FAIL;
    std::thread worker([&] { posted = document->PlayMacro(macro.get()); });
    worker.join();
    EXPECT_EQ(posted, S_OK);
    // Nothing ran on the worker: the command holds the macro until the GUI thread runs it.
    macro->AddRef();
    const ULONG waiting = macro->Release();
    QCoreApplication::sendPostedEvents();
    macro->AddRef();
    const ULONG played = macro->Release();
    EXPECT_EQ(waiting - played, 1u) << "the command let go of the macro once it had played it";
    QCoreApplication::sendPostedEvents();
    macro->AddRef();
    EXPECT_EQ(macro->Release(), played) << "and played it once";
}

TEST_F(ShowInterfaceTest, TheCueListEditsOfTheReferenceDoAndUndo)
{
    CueManagerRef &reference = document->CueManagerReference();
    CueManager &list = *reference.Impl();
    auto numbers = [&] {
        std::vector<LONG> all;
        for (LONG i = 0; i < reference.GetCueCount(); ++i)
        {
            COMPtr<ICueInformation> information;
            reference.GetCue(i)->GetCueInformation(information.put());
            all.push_back(information->GetNumber());
        }
        return all;
    };
    auto insert = [&](LONG number) {
        COMPtr<SceneCue> cue = MakeScene(number, 255);
        document->ExecuteAction(reference.MakeInsertCueByNumberAction(static_cast<ICue *>(cue.get())).get());
    };
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    ASSERT_TRUE(history);

    for (LONG number : {100, 150, 700})
        insert(number);
    ASSERT_EQ(numbers(), (std::vector<LONG>{100, 150, 700}));
    document->ExecuteAction(reference.MakeRenumberAllCuesAction().get());
    EXPECT_EQ(numbers(), (std::vector<LONG>{100, 200, 300}));
    history->Undo();
    EXPECT_EQ(numbers(), (std::vector<LONG>{100, 150, 700}));

    // A cue of the same number replaces the one in the list; undo puts the old one back.
    ICue *old = reference.GetCue(1);
    insert(150);
    EXPECT_EQ(numbers(), (std::vector<LONG>{100, 150, 700}));
    EXPECT_NE(reference.GetCue(1), old);
    history->Undo();
    EXPECT_EQ(reference.GetCue(1), old);

    // New cues of the class: after the last the next whole number, between 1 and 1.5 the first number
    // that lies between them, between neighbours one hundredth apart none at all.
    COMPtr<SceneCueClass> sceneCues = COMPtr<SceneCueClass>(new SceneCueClass);
    document->ExecuteAction(reference.MakeNewCueAction(3, sceneCues.get()).get());
    EXPECT_EQ(numbers(), (std::vector<LONG>{100, 150, 700, 800}));
    document->ExecuteAction(reference.MakeNewCueAction(1, sceneCues.get()).get());
    EXPECT_EQ(numbers(), (std::vector<LONG>{100, 120, 150, 700, 800}));
    insert(101);
    insert(102);
    const std::vector<LONG> crowded = numbers();
    document->ExecuteAction(reference.MakeNewCueAction(2, sceneCues.get()).get());
    EXPECT_EQ(numbers(), crowded) << "no number between 1.01 and 1.02";

    // Deleting cues keeps the loaded cue loaded where it stays; undo puts the cues back in their places.
    ASSERT_EQ(list.LoadCue(6), S_OK);
    document->ExecuteAction(reference.MakeDeleteCuesAction({1, 2}).get());
    EXPECT_EQ(numbers(), (std::vector<LONG>{100, 120, 150, 700, 800}));
    EXPECT_EQ(list.GetLoadedCueIndex(), 4);
    history->Undo();
    EXPECT_EQ(numbers(), crowded);

    // Moving the first cue two on: it takes a number between its new neighbours.
    document->ExecuteAction(reference.MakeMoveCueAction(0, 2).get());
    EXPECT_EQ(numbers()[0], 101);
    EXPECT_GT(numbers()[2], 102);
    EXPECT_LT(numbers()[2], 120);
}
