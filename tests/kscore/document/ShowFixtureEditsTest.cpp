// The show's fixture and plan edits as a show made through the document manager answers them: fixtures
// added on channels from the one after the last in use, placed on the plan row by row and named from a
// pattern; removed, patched, placed on rigging positions, re-ordered, retyped and renumbered; plan items
// deleted with the fixtures they stand for. Each edit is one step of the show's undo history that Undo
// takes back whole, and the protection level refuses the rig's edits at level 1. The plan's items here
// are a stand-in of the test that the fixtures get through the plan's hooks, as they will get the plan's.

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/objects/Position.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using PlanPoint = std::pair<double, double>;

// The tests compare the box's text with this literal character for character, so the two spaces
// after "some" are part of the expected message.
const char kInUse[] =
    "This operation cannot be carried out because some  of the specified channels are already in use";
// Expected from the patch edits when they are refused; the other protected edits are refused
// without a box. It is compared whole, like kInUse.
const char kProtected[] = "This action can not be carried out because it is disabled by document protection";

// A fixture's plan item: a line of the plan whose owner is its fixture. The item holds its fixture, which
// holds the item; the test lets each item go of its fixture at the end, as the show's close does for the
// fixtures it still holds.
std::vector<COMPtr<DrawingItem>> &MadeItems()
{
    // A function-local static outlives a single test, so TearDown has to empty it, or items of one
    // test's show would still be held while the next one runs.
    static std::vector<COMPtr<DrawingItem>> made;
    return made;
}

// Creates the plan item for a new fixture; SetUp installs it as a drawing hook. Two references
// come out of it: one stays in MadeItems until TearDown, the other goes to the caller with the
// returned pointer.
IDrawingItem *MakePlanItem(IFixture *fixture, IUnknown *)
{
    COMPtr<Line> item(new Line(::Point{0, 0}, ::Point{0.5, 0}));
    // The owner is what leads from a plan item back to its fixture: NameOf queries it to tell a
    // fixture's item from the loose line. It also closes the cycle of references that TearDown has
    // to break.
    item->SetOwner(static_cast<IUnknown *>(fixture));
    MadeItems().emplace_back(item.get());
    // detach gives up the local pointer without releasing it, so the reference passes to the
    // caller. Returning item.get() instead would let the local release that reference on the way
    // out.
    return static_cast<IDrawingItem *>(item.detach());
}

// Gives each test a new show whose fixtures get their plan items from MakePlanItem, along with the
// show's undo history. The helpers read results back through the show's own interfaces, so the
// tests compare what a caller of the document would see.
class ShowFixtureEditsTest : public ShowTest
{
protected:
    void SetUp() override
    {
        // Installed before the show is made and before any fixture is added, because the tests
        // count one plan item for each fixture from the first add onwards.
        SetFixtureDrawingHooks({&MakePlanItem, nullptr});
        document = NewShow();
        ASSERT_NE(document, nullptr);
        show = COMPtr<IKestraneDocument>(document);
        // A fatal assertion returns from SetUp alone, but GoogleTest then skips the test body, so
        // the tests may use document, show and history without checking them again.
        ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
        ASSERT_TRUE(history);
        // The window layer's message box, as the program's would show it.
        showClass->windowOpeners.notice = [](HWND parent, const ORX::String &text) {
            ::MessageBox(parent, text, ORX::String("Kestrane"), MB_OK);
        };
    }
    void TearDown() override
    {
        // The hooks are process-wide as far as these calls show, with no show named in them, so
        // they are reset here and do not stay in force for tests that follow.
        SetFixtureDrawingHooks({});
        // Clearing the owners breaks the cycle of fixture and item. It has to come before the list
        // is cleared, since the list is the way to reach the items, and before the base class
        // takes its part of the show down.
        for (const COMPtr<DrawingItem> &item : MadeItems())
            item->SetOwner(nullptr);
        MadeItems().clear();
        ShowTest::TearDown();
    }

    // The name of the step that Undo would take back next, or an empty string when there is none.
    // The results are compared with S_OK because CanUndo answers S_FALSE for an empty history,
    // which SUCCEEDED would accept.
    std::string UndoName()
    {
        ORX::String name;
        return history->CanUndo() == S_OK && history->GetUndoName(&name) == S_OK ? name.narrow()
                                                                                 : std::string();
    }
    // Measures the history by undoing it to the start and redoing as many steps as were undone.
    // With three steps it makes three undos and three redos and returns 3. The show really goes
    // back and forth, so a caller relies on Redo restoring it, and whatever is read afterwards is
    // the redone state.
    int Steps()
    {
        int length = 0;
        while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            ++length;
        for (int i = 0; i < length; ++i)
            history->Redo();
        return length;
    }
    static DWORD CountOf(IContainer *container)
    {
        // Starts at 0, so a call that fails without writing a count reads as an empty container.
        DWORD count = 0;
        container->GetCount(&count);
        return count;
    }
    DWORD Fixtures() { return CountOf(show->GetFixtures()); }
    DWORD Items() { return static_cast<DWORD>(document->Drawing()->Items().size()); }
    COMPtr<IFixture> FixtureAt(DWORD index)
    {
        // Stays null if the show hands out nothing for the index; the callers use the result
        // unchecked, so the index must be below Fixtures().
        COMPtr<IFixture> fixture;
        show->GetFixtures()->GetItemAs(index, IFixture::iid, fixture.putVoid());
        return fixture;
    }
    // Needs at least one fixture in the show: the count is unsigned, so 0 - 1 would wrap to the
    // largest DWORD and not to a negative index.
    COMPtr<IFixture> LastFixture() { return FixtureAt(Fixtures() - 1); }
    static PlanPoint PointOf(IFixture *fixture)
    {
        // A fixture without a plan item reads as (-1, -1), a place that no case expects, so a
        // missing item shows up as a wrong point and not as the origin, where the first fixture
        // really goes.
        PlanPoint point{-1.0, -1.0};
        if (IDrawingItem *item = fixture->GetDrawingItem())
            item->GetPosition(&point.first, &point.second);
        return point;
    }
    // One entry per compartment, repeats kept: a two-compartment fixture sharing channel 30 gives
    // {30, 30}, which tells sharing apart from a fixture with a single compartment.
    static std::vector<DWORD> ChannelsOf(IFixture *fixture)
    {
        std::vector<DWORD> channels;
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
        {
            DWORD channel = 0;
            compartment->GetChannelNumber(&channel);
            channels.push_back(channel);
        }
        return channels;
    }
    static std::vector<std::string> NamesOf(IFixture *fixture)
    {
        std::vector<std::string> names;
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
        {
            ORX::String name;
            compartment->GetName(&name);
            names.push_back(name.narrow());
        }
        return names;
    }
    static DWORD DimmerOf(IFixtureComp *compartment)
    {
        DWORD dimmer = 0;
        compartment->GetDimmer(&dimmer);
        return dimmer;
    }
    // Packs the objects into a new container in the order of the arguments, since the fold over
    // the comma operator runs left to right. The order matters to PatchFixtures, where the first
    // compartment supplies the shared channel.
    template <class... Objects> static COMPtr<IContainer> Holding(Objects *...objects)
    {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        (container->Append(objects), ...);
        return container;
    }
    static COMPtr<IContainer> HoldingAll(const std::vector<COMPtr<IUnknown>> &objects)
    {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        for (const COMPtr<IUnknown> &object : objects)
            container->Append(object.get());
        return container;
    }
    // Adds count fixtures of the type from the start channel, placed and named as the show places them.
    HRESULT Add(IFixtureClass *type, DWORD count, DWORD start = kNoIndex,
                const std::vector<PlanPoint> &points = {}, const char *pattern = "Unit $(1..99)",
                bool oneChannel = false)
    {
        // The show's call takes its arguments in another order than Add does: start and oneChannel
        // come first, then count and type. kNoIndex as start leaves the choice of channel to the
        // show, and an empty list of points leaves it the placement.
        return show->AddFixtures(start, oneChannel, count, type, points, ORX::String(pattern), 0);
    }

    // A plain pointer for what the interface does not offer here, such as Drawing() and
    // SetProtectionLevel(). The reference that show holds on the same object keeps it valid during
    // the test.
    KestraneDocument *document = nullptr;
    COMPtr<IKestraneDocument> show;
    COMPtr<IUndoHistory> history;
    // The second argument is the number of compartments: fixtures of single take one channel and
    // those of twin take two. State() recognises the types by these very objects, not by their
    // names.
    COMPtr<FixtureClass> single{new FixtureClass(0, 1)};
    COMPtr<FixtureClass> twin{new FixtureClass(0, 2)};
};

// The cases build on one another in a single show, so their order is part of the expectations:
// each automatic channel and row follows from the adds before it. The second half then undoes them
// one at a time and compares the counts with those noted before each add.
TEST_F(ShowFixtureEditsTest, AddedFixturesTakeTheChannelsAfterTheLastInUseAndArePlacedRowByRowInOneStep)
{
    struct Case
    {
        const char *name;
        IFixtureClass *type;
        DWORD count;
        // kNoIndex asks for the channel after the last in use; any other value is the first
        // channel itself, counted from 0.
        DWORD start;
        std::vector<PlanPoint> given;
        const char *pattern;
        // True puts all compartments of all new fixtures on the start channel; false gives them
        // consecutive channels from there.
        bool oneChannel;
        // Per new fixture: its compartments' channels, its place on the plan, its compartments' names.
        std::vector<std::vector<DWORD>> channels;
        std::vector<PlanPoint> points;
        std::vector<std::vector<std::string>> names;
    };
    // Channels: 0 to 2, then 3 and 4, then 10 as given, so the fourth case starts at 11 although 5
    // to 9 are free. Rows: automatic adds begin at y 0, 0.5, 1, 1.5 and 2, and the add at a given
    // place uses up no row. Names: in "Bar $(1..2)$(a..b)" the last counter moves fastest, giving
    // 1a, 1b, 2a, 2b over the compartments; a pattern without counters repeats its text.
    const Case cases[] = {
        {"three into the empty show, from its first channel",
         single.get(),
         3,
         kNoIndex,
         {},
         "Spot $(1..3)",
         false,
         {{0}, {1}, {2}},
         {{0, 0}, {0.5, 0}, {1, 0}},
         {{"Spot 1"}, {"Spot 2"}, {"Spot 3"}}},
        {"a second add starts a new row",
         single.get(),
         2,
         kNoIndex,
         {},
         "Wash $(A..B)",
         false,
         {{3}, {4}},
         {{0, 0.5}, {0.5, 0.5}},
         {{"Wash A"}, {"Wash B"}}},
        {"at a channel and a place given",
         single.get(),
         1,
         10,
         {{3, 4}},
         "Follow",
         false,
         {{10}},
         {{3, 4}},
         {{"Follow"}}},
        {"after the last channel in use, on the third row",
         twin.get(),
         2,
         kNoIndex,
         {},
         "Bar $(1..2)$(a..b)",
         false,
         {{11, 12}, {13, 14}},
         {{0, 1}, {0.5, 1}},
         {{"Bar 1a", "Bar 1b"}, {"Bar 2a", "Bar 2b"}}},
        {"a channel per compartment from the start",
         twin.get(),
         2,
         20,
         {},
         "Pair",
         false,
         {{20, 21}, {22, 23}},
         {{0, 1.5}, {0.5, 1.5}},
         {{"Pair", "Pair"}, {"Pair", "Pair"}}},
        {"sharing the start channel",
         twin.get(),
         2,
         30,
         {},
         "Shared",
         true,
         {{30, 30}, {30, 30}},
         {{0, 2}, {0.5, 2}},
         {{"Shared", "Shared"}, {"Shared", "Shared"}}},
    };
    std::vector<std::pair<DWORD, DWORD>> before; // fixtures and plan items before each add
    for (const Case &c : cases)
    {
        before.emplace_back(Fixtures(), Items());
        // No answer is scripted, because a successful add must not ask or tell the user anything;
        // the recorded boxes are checked to be none.
        ScriptedModalResponder responder;
        ScopedModalResponder scoped(responder);
        ASSERT_EQ(Add(c.type, c.count, c.start, c.given, c.pattern, c.oneChannel), S_OK) << c.name;
        EXPECT_TRUE(responder.MessageBoxes().empty()) << c.name;
        ASSERT_EQ(Fixtures(), before.back().first + c.count) << c.name;
        EXPECT_EQ(Items(), before.back().second + c.count) << c.name;
        EXPECT_EQ(UndoName(), "Add fixtures") << c.name;
        EXPECT_TRUE(document->IsModified()) << c.name;
        // New fixtures are appended to the show's list, so the add's fixture f stands at the count
        // noted before the add plus f.
        for (DWORD f = 0; f < c.count; ++f)
        {
            COMPtr<IFixture> fixture = FixtureAt(before.back().first + f);
            const std::string label = std::string(c.name) + ", fixture " + std::to_string(f);
            EXPECT_EQ(ChannelsOf(fixture.get()), c.channels[f]) << label;
            EXPECT_EQ(PointOf(fixture.get()), c.points[f]) << label;
            EXPECT_EQ(NamesOf(fixture.get()), c.names[f]) << label;
            // Having an item is not enough: IndexOf shows that the drawing itself lists it, a
            // negative index meaning that it does not.
            EXPECT_GE(document->Drawing()->IndexOf(AsDrawingItem(fixture->GetDrawingItem())), 0) << label;
        }
    }
    EXPECT_EQ(Steps(), static_cast<int>(std::size(cases))) << "one step per add";
    // Undo takes the latest add first, so the cases are walked backwards and the noted counts are
    // popped from the end. After undoing the "Shared" add, for example, its two fixtures and two
    // items must be gone and the earlier ten of each still there.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
    {
        ASSERT_EQ(history->Undo(), S_OK) << c->name;
        EXPECT_EQ(Fixtures(), before.back().first) << c->name << ": the fixtures and their items go together";
        EXPECT_EQ(Items(), before.back().second) << c->name;
        before.pop_back();
    }
    // The first add took channel 0; with every add undone the channel map must have released it
    // too, which the counts of fixtures and items would not reveal.
    EXPECT_FALSE(show->GetChannelMap()->IsChannelAllocated(0));
}

TEST_F(ShowFixtureEditsTest, AnAddThatCannotBeMadeChangesNothingAndSaysWhy)
{
    // The one fixture the refusals are measured against, on channel 5. The history and the
    // modified flag are then reset, so a step or a change found later can only come from the
    // refused adds.
    ASSERT_EQ(Add(single.get(), 1, 5), S_OK);
    history->Clear();
    document->SetModified(false);
    struct Case
    {
        const char *name;
        std::function<HRESULT()> add;
        // Compared exactly, because S_FALSE is a success code: a check with SUCCEEDED could not
        // tell an add that did nothing from one that was carried out.
        HRESULT result;
        const char *message; // null: none shown
    };
    // Three fixtures from channel 3 need 3, 4 and 5, so the clash comes at the last of them, after
    // two free channels that must stay free. Three from 510 need 510, 511 and 512, and the next
    // case shows that 512 is refused even as a start.
    const Case cases[] = {
        {"no fixture type", [&] { return Add(nullptr, 2); }, E_FAIL, nullptr},
        {"channel 5 taken", [&] { return Add(single.get(), 3, 3); }, S_FALSE, kInUse},
        {"past the last channel", [&] { return Add(single.get(), 3, 510); }, E_INVALIDARG, nullptr},
        {"from no channel there is", [&] { return Add(single.get(), 1, 512); }, E_INVALIDARG, nullptr},
        {"no fixture", [&] { return Add(single.get(), 0); }, S_FALSE, nullptr},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder responder;
        // An answer is scripted just where a box is expected; the number of boxes recorded is
        // checked below in either case.
        if (c.message)
            responder.AnswerMessageBox(IDOK);
        {
            ScopedModalResponder scoped(responder);
            EXPECT_EQ(c.add(), c.result) << c.name;
        }
        ASSERT_EQ(responder.MessageBoxes().size(), c.message ? 1u : 0u) << c.name;
        if (c.message)
        {
            EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(), c.message) << c.name;
            EXPECT_EQ(responder.MessageBoxes()[0].caption.narrow(), "Kestrane") << c.name;
        }
        EXPECT_EQ(Fixtures(), 1u) << c.name;
        EXPECT_EQ(Items(), 1u) << c.name;
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
        EXPECT_FALSE(document->IsModified()) << c.name;
    }
    // None of them moved the placement point on: the next add goes where the first one's row ended.
    ASSERT_EQ(Add(single.get(), 1), S_OK);
    EXPECT_EQ(PointOf(LastFixture().get()), PlanPoint(0, 0.5));
    // Channel 6 follows the 5 in use, so the refused adds left no channels taken either: one left
    // at 510 would have moved this add up.
    EXPECT_EQ(ChannelsOf(LastFixture().get()), std::vector<DWORD>{6});
}

// A show of three one-compartment fixtures and a two-compartment one on channels 0 to 4, placed apart on the
// plan, with a plan item of no fixture (a line) among theirs.
class RiggedShowTest : public ShowFixtureEditsTest
{
protected:
    void SetUp() override
    {
        ShowFixtureEditsTest::SetUp();
        // The given places put the spots in different orders along the two axes: by x it is Spot
        // 2, Spot 3, Spot 1, by y it is Spot 1, Spot 3, Spot 2. Renumbering can therefore be told
        // apart from the order of adding.
        ASSERT_EQ(Add(single.get(), 3, kNoIndex, {{3, 0.5}, {1, 2}, {2, 1}}, "Spot $(1..3)"), S_OK);
        ASSERT_EQ(Add(twin.get(), 1, kNoIndex, {{5, 5}}, "Bar $(a..b)"), S_OK);
        // Kept in the order of adding and held by reference, so a test can still name and examine
        // a fixture by its number after an edit has removed or moved it in the show.
        for (DWORD f = 0; f < 4; ++f)
            fixtures.push_back(FixtureAt(f));
        // Numbers 0 to 2 are the spots' compartments, 3 and 4 the Bar's. In the rigged show a
        // compartment's number, its place in the list and its channel are the same.
        for (DWORD c = 0; c < 5; ++c)
        {
            COMPtr<IFixtureComp> compartment;
            show->GetCompartments()->GetItemAs(c, IFixtureComp::iid, compartment.putVoid());
            compartments.push_back(compartment);
        }
        // Placed between the fixtures' items and not at the end, so an undo that put items back in
        // the wrong order would change the plan part of State(). The plan then has five items.
        document->Drawing()->InsertItem(2, line.get(), false);
        // The rigging itself must not be undoable: the tests undo until nothing is left and expect
        // to arrive at this show, and they read S_FALSE from CanUndo as no step kept.
        history->Clear();
        document->SetModified(false);
    }
    // Names the owner of a plan item by its fixture's first compartment; an owner that yields no
    // fixture reads as "line".
    static std::string NameOf(IUnknown *object)
    {
        COMPtr<IFixture> fixture = QueryAs<IFixture>(object);
        return fixture ? NamesOf(fixture.get())[0] : std::string("line");
    }
    // What the edits change, as text: the fixtures in the show's order (the first compartment's name, the
    // unit number shown, the type, the rigging position, the place on the plan), the compartments in the
    // show's order with their channels and dimmers, and the plan's items by whose they are.
    std::string State()
    {
        std::string state;
        for (DWORD f = 0; f < Fixtures(); ++f)
        {
            COMPtr<IFixture> fixture = FixtureAt(f);
            COMPtr<IPosition> position;
            fixture->GetPosition(position.put());
            const PlanPoint point = PointOf(fixture.get());
            // Unit numbers are stored from 0 and shown from 1, hence the added 1, as in Units().
            state += NamesOf(fixture.get())[0] + " #" + std::to_string(fixture->GetUnitNumber() + 1) +
                     (fixture->GetFixtureClass() == single.get() ? " single"
                      : fixture->GetFixtureClass() == twin.get() ? " twin"
                                                                 : " other") +
                     (position ? " rigged" : "") + " (" + std::to_string(point.first) + ", " +
                     std::to_string(point.second) + "); ";
        }
        COMPtr<IContainer> list(show->GetCompartments());
        for (DWORD c = 0; c < CountOf(list.get()); ++c)
        {
            COMPtr<IFixtureComp> compartment;
            list->GetItemAs(c, IFixtureComp::iid, compartment.putVoid());
            DWORD channel = 0;
            compartment->GetChannelNumber(&channel);
            ORX::String name;
            compartment->GetName(&name);
            // The signed cast prints a dimmer whose bits are all set as -1 and not as 4294967295.
            state += "[" + name.narrow() + " " + std::to_string(channel) + "/" +
                     std::to_string(static_cast<LONG>(DimmerOf(compartment.get()))) + "]";
        }
        state += " plan:";
        // The items are listed in the drawing's own order, so the text differs when items merely
        // change places.
        for (const COMPtr<DrawingItem> &item : document->Drawing()->Items())
            state += " " + NameOf(item->OwnerPtr());
        return state;
    }
    // Follows the order of adding, not the show's present order, so the expected lists always mean
    // Spot 1, Spot 2, Spot 3 and the Bar.
    std::vector<DWORD> Units()
    {
        std::vector<DWORD> units;
        for (const COMPtr<IFixture> &fixture : fixtures)
            units.push_back(fixture->GetUnitNumber() + 1);
        return units;
    }
    // The argument counts in the compartments kept by SetUp, so it means the same light after the
    // show's list was re-ordered.
    DWORD ChannelOf(DWORD compartment)
    {
        DWORD channel = 0;
        compartments[compartment]->GetChannelNumber(&channel);
        return channel;
    }
    bool InShow(DWORD fixture)
    {
        // Set to -1 beforehand, so a search that fails without writing a place reads as not in the
        // show.
        LONG place = -1;
        show->GetFixtures()->IndexOf(fixtures[fixture].get(), &place);
        return place >= 0;
    }
    bool OnPlan(IDrawingItem *item) { return document->Drawing()->IndexOf(AsDrawingItem(item)) >= 0; }
    // Works for a removed fixture as well, since fixtures still holds it; the checks after a
    // removal use this to ask whether its item has left the plan.
    IDrawingItem *ItemOf(DWORD fixture) { return fixtures[fixture]->GetDrawingItem(); }

    std::vector<COMPtr<IFixture>> fixtures;
    std::vector<COMPtr<IFixtureComp>> compartments;
    COMPtr<Line> line{new Line(::Point{9, 9}, ::Point{10, 9})};
    // Not part of the show, and no plan item: one case uses it as the position to rig on, another
    // as an object that DeleteDrawingItems has to pass over.
    COMPtr<Position> rig{new Position(ORX::String("FOH"))};
    // Has one compartment like single, so changing to it leaves channels and names comparable, but
    // it is another object, which State() prints as "other".
    COMPtr<FixtureClass> other{new FixtureClass(0, 1)};
};

// Runs one edit per case from the same rigged show: prepare, edit, check, undo, redo, then back to
// the start. The State() texts taken before and after the edit are what Undo and Redo have to
// reproduce exactly.
TEST_F(RiggedShowTest, EachEditIsOneStepWhoseUndoPutsTheShowBackAsItWas)
{
    struct Case
    {
        const char *name;
        // A step made before the edit and kept (none: the rigged show as it is).
        std::function<void()> prepare;
        std::function<HRESULT()> edit;
        const char *undoName;
        // Looks at what is particular to the edit, between the edit and its undo; the loop does
        // the comparisons common to all cases.
        std::function<void(const std::string &label)> check;
    };
    const std::string rigged = State();
    const Case cases[] = {
        {"RemoveFixtures", nullptr,
         [&] {
             // A null entry and a repeated fixture are given on purpose: the edit must succeed and
             // still take away one fixture, leaving three.
             return show->RemoveFixtures({fixtures[1].get(), nullptr, fixtures[1].get()});
         },
         "Remove fixtures",
         [&](const std::string &label) {
             EXPECT_FALSE(InShow(1)) << label;
             EXPECT_FALSE(OnPlan(ItemOf(1))) << label << ": its item goes with it";
             EXPECT_EQ(Fixtures(), 3u) << label;
             EXPECT_EQ(Items(), 4u) << label;
             EXPECT_FALSE(show->GetChannelMap()->IsChannelAllocated(1)) << label;
         }},
        {"RemoveCompartmentFixtures", nullptr,
         [&] {
             // Compartments 4 and 3 both belong to the Bar, and 9 is beyond the five there are:
             // one fixture goes, with both its compartments, and the stray number does not make
             // the edit fail.
             return show->RemoveCompartmentFixtures({4, 3, 9});
         },
         "Remove fixtures",
         [&](const std::string &label) {
             EXPECT_FALSE(InShow(3)) << label << ": both its compartments named it, once";
             EXPECT_FALSE(OnPlan(ItemOf(3))) << label;
             EXPECT_EQ(Fixtures(), 3u) << label;
             EXPECT_EQ(CountOf(show->GetCompartments()), 3u) << label;
         }},
        {"DeleteDrawingItems", nullptr,
         [&] {
             // Three kinds of object in one call: a fixture's item, which takes its fixture along,
             // the loose line, and a position that is not on the plan. Five items less two leaves
             // three.
             return show->DeleteDrawingItems(Holding(ItemOf(0), static_cast<IDrawingItem *>(line.get()),
                                                     static_cast<IPosition *>(rig.get()))
                                                 .get());
         },
         "Delete drawing items",
         [&](const std::string &label) {
             EXPECT_FALSE(InShow(0)) << label << ": deleting a fixture's symbol deletes the fixture";
             EXPECT_FALSE(OnPlan(ItemOf(0))) << label;
             EXPECT_FALSE(OnPlan(line.get())) << label;
             EXPECT_EQ(Fixtures(), 3u) << label;
             EXPECT_EQ(Items(), 3u) << label;
         }},
        {"PatchFixtures", nullptr,
         [&] { return show->PatchFixtures(Holding(compartments[0].get(), compartments[2].get()).get()); },
         "Patch Fixtures",
         [&](const std::string &label) {
             EXPECT_EQ(ChannelOf(2), ChannelOf(0)) << label << ": on the first one's channel";
             EXPECT_EQ(ChannelOf(1), 1u) << label;
         }},
        {"UnpatchFixtures",
         [&] { show->PatchFixtures(Holding(compartments[0].get(), compartments[2].get()).get()); },
         [&] { return show->UnpatchFixtures(Holding(compartments[0].get(), compartments[2].get()).get()); },
         "Un-patch fixtures",
         [&](const std::string &label) {
             EXPECT_NE(ChannelOf(2), ChannelOf(0)) << label << ": each on a channel of its own again";
         }},
        {"PatchDimmersOneToOne",
         [&] {
             // Dimmers well away from 0 to 4, so the numbers expected after the 1:1 patch cannot
             // be left over from before.
             const DWORD dimmers[] = {40, 41, 42, 43, 44};
             show->SoftPatchFixtures(5, dimmers);
         },
         [&] { return show->PatchDimmersOneToOne(Holding(compartments[0].get()).get()); },
         "Patch selected dimmers 1:1",
         [&](const std::string &label) {
             // The list holds compartment 0 alone, yet all five compartments are expected on the
             // dimmer equal to their channel: 40 to 44 become 0 to 4.
             for (DWORD c = 0; c < 5; ++c)
                 EXPECT_EQ(DimmerOf(compartments[c].get()), c) << label << ", compartment " << c;
         }},
        {"UnpatchDimmers",
         [&] {
             const DWORD dimmers[] = {40, 41, 42, 43, 44};
             show->SoftPatchFixtures(5, dimmers);
         },
         [&] { return show->UnpatchDimmers(Holding(compartments[1].get()).get()); },
         "Unpatch selected dimmers",
         [&](const std::string &label) {
             // kNoIndex stands for having no dimmer.
             EXPECT_EQ(DimmerOf(compartments[1].get()), kNoIndex) << label;
             EXPECT_NE(DimmerOf(compartments[0].get()), kNoIndex) << label << ": the others keep theirs";
         }},
        {"SoftPatchFixtures", nullptr,
         [&] {
             // The array is gone once the lambda returns, while Redo runs later, so the step has
             // to carry the numbers itself for the redone state to match.
             const DWORD dimmers[] = {20, 21, 22, 23, 24};
             return show->SoftPatchFixtures(5, dimmers);
         },
         "Patch dimmers",
         [&](const std::string &label) {
             for (DWORD c = 0; c < 5; ++c)
                 EXPECT_EQ(DimmerOf(compartments[c].get()), 20 + c) << label << ", compartment " << c;
         }},
        {"PositionFixtures", nullptr,
         [&] {
             return show->PositionFixtures(Holding(fixtures[0].get(), fixtures[2].get()).get(),
                                           static_cast<IPosition *>(rig.get()));
         },
         "Position Fixtures",
         [&](const std::string &label) {
             for (DWORD f = 0; f < 4; ++f)
             {
                 COMPtr<IPosition> position;
                 fixtures[f]->GetPosition(position.put());
                 EXPECT_EQ(position.get(), f == 0 || f == 2 ? static_cast<IPosition *>(rig.get()) : nullptr)
                     << label << ", fixture " << f;
             }
         }},
        {"ReorderFixtures", nullptr,
         [&] {
             // The target 4 counts places in the list before the move: compartments 0 and 1 land
             // in front of compartment 4, giving 2, 3, 0, 1, 4.
             return show->ReorderFixtures({0, 1}, 4);
         },
         "Re-order fixtures",
         [&](const std::string &label) {
             std::vector<IUnknown *> order;
             COMPtr<IContainer> list(show->GetCompartments());
             for (DWORD c = 0; c < 5; ++c)
             {
                 COMPtr<IUnknown> item;
                 list->GetItem(c, item.put());
                 // The bare pointer outlives the local reference because compartments still holds
                 // the object.
                 order.push_back(item.get());
             }
             EXPECT_EQ(order, (std::vector<IUnknown *>{compartments[2].get(), compartments[3].get(),
                                                       compartments[0].get(), compartments[1].get(),
                                                       compartments[4].get()}))
                 << label;
         }},
        {"ChangeFixtureType", nullptr,
         [&] { return show->ChangeFixtureType(fixtures[1].get(), other.get()); }, "Change fixture type",
         [&](const std::string &label) { EXPECT_EQ(fixtures[1]->GetFixtureClass(), other.get()) << label; }},
        {"RenumberUnits", nullptr,
         [&] {
             // Direction 1 goes by rising x: Spot 2 at 1 gets 101, Spot 3 at 2 gets 103, Spot 1 at
             // 3 gets 105. The Bar is not in the list and keeps 1.
             return show->RenumberUnits(
                 Holding(fixtures[0].get(), fixtures[1].get(), fixtures[2].get()).get(), 1, 101, 2);
         },
         "Renumber units",
         [&](const std::string &label) {
             EXPECT_EQ(Units(), (std::vector<DWORD>{105, 101, 103, 1})) << label;
         }},
    };
    for (const Case &c : cases)
    {
        // The preparation's steps stay in the history under the edit's and are undone after it.
        if (c.prepare)
            c.prepare();
        // Counted before the edit because a preparation leaves steps of its own; the edit must add
        // exactly one to them, however many compartments it touches.
        const int prepared = Steps();
        document->SetModified(false);
        const std::string before = State();
        ScriptedModalResponder responder;
        ScopedModalResponder scoped(responder);
        ASSERT_EQ(c.edit(), S_OK) << c.name;
        EXPECT_TRUE(responder.MessageBoxes().empty()) << c.name;
        EXPECT_EQ(Steps(), prepared + 1) << c.name;
        EXPECT_EQ(UndoName(), c.undoName) << c.name;
        EXPECT_TRUE(document->IsModified()) << c.name << ": every step of the history changes the show";
        c.check(c.name);
        const std::string after = State();
        // Guards the comparisons below: if State() did not register the edit, a failing undo would
        // go unnoticed.
        EXPECT_NE(after, before) << c.name;

        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(State(), before) << c.name << ": undone";
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(State(), after) << c.name << ": redone";
        // The edit was redone above, so it is undone here again together with any preparation
        // steps. The history is then cleared, which gives the next case an empty one.
        while (history->CanUndo() == S_OK && history->Undo() == S_OK)
        {
        }
        history->Clear();
        EXPECT_EQ(State(), rigged) << c.name << ": back to the rigged show";
    }
}

// A channel is shared only by lights of one type: the show's PatchFixtures, which every Share road calls,
// refuses a list of two types with a box that says so (whichever type leads) and changes nothing, keeping no
// step; the two compartments of one Bar, of one type, still share.
TEST_F(RiggedShowTest, ASharedChannelOfLightsOfTwoTypesIsRefusedWithAMessageAndNothingChanges)
{
    // The refusal quotes the name of the first light's type, so both types need names to make the
    // expected messages distinct.
    single->Name().SetText(ORX::String("Spot"), DWORD{0});
    twin->Name().SetText(ORX::String("Bar"), DWORD{0});
    struct Case
    {
        const char *name;
        std::vector<DWORD> list;
        const char *leader; // null: the share is taken
    };
    // Compartments 0 to 2 are Spots, 3 and 4 the Bar's. In {2, 1, 3} the first two agree and the
    // last differs, so a check of the first pair alone, or one made while already patching, would
    // fail here.
    const Case cases[] = {
        {"a Spot leading a Bar's compartment", {0, 3}, "Spot"},
        {"a Bar's compartment leading two Spots", {4, 0, 1}, "Bar"},
        {"two Spots and a Bar's compartment last", {2, 1, 3}, "Spot"},
        {"the two compartments of the Bar", {3, 4}, nullptr},
    };
    const std::string rigged = State();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        COMPtr<IContainer> list;
        CreateContainer(list.put());
        for (DWORD k : c.list)
            list->Append(compartments[k].get());
        ScriptedModalResponder responder;
        if (c.leader)
            responder.AnswerMessageBox(IDOK);
        HRESULT result = E_FAIL;
        {
            ScopedModalResponder scoped(responder);
            result = show->PatchFixtures(list.get());
        }
        EXPECT_TRUE(responder.Finished());
        if (!c.leader)
        {
            EXPECT_EQ(result, S_OK);
            EXPECT_TRUE(responder.MessageBoxes().empty());
            EXPECT_EQ(ChannelOf(4), ChannelOf(3));
            EXPECT_EQ(history->CanUndo(), S_OK);
            // The accepted share is taken back and its step cleared, so that a case placed after
            // it would again start from the rigged show with an empty history.
            ASSERT_EQ(history->Undo(), S_OK);
            history->Clear();
            EXPECT_EQ(State(), rigged) << "undone";
            continue;
        }
        EXPECT_EQ(result, S_FALSE);
        ASSERT_EQ(responder.MessageBoxes().size(), 1u);
        // The whole text is compared, including the leader's name: with the list {4, 0, 1} it has
        // to say "Bar", although most of the lights chosen are Spots.
        EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(),
                  std::string("These lights cannot share a channel: a channel controls lights of one fixture "
                              "type only, and not every light chosen is a \"") +
                      c.leader + "\" like the first.");
        EXPECT_EQ(responder.MessageBoxes()[0].caption.narrow(), "Kestrane");
        EXPECT_EQ(State(), rigged) << "nothing changed";
        EXPECT_EQ(history->CanUndo(), S_FALSE) << "a step was kept";
    }
}

TEST_F(RiggedShowTest, RenumberingFollowsThePlanInTheDirectionAsked)
{
    // The plan: Spot 1 at (3, 0.5), Spot 2 at (1, 2), Spot 3 at (2, 1).
    struct Case
    {
        DWORD direction;
        DWORD start;
        DWORD increment;
        std::vector<DWORD> units; // of Spot 1, 2, 3 and the bar, which is not renumbered
    };
    // The highest or lowest fixture along the axis gets the start number. For y falling from 10 by
    // 1, Spot 2 at y 2 gets 10, Spot 3 at 1 gets 11 and Spot 1 at 0.5 gets 12, which reads {12,
    // 10, 11} in the order of adding.
    const Case cases[] = {
        {1, 101, 2, {105, 101, 103, 1}}, // x rising
        {2, 101, 2, {101, 105, 103, 1}}, // x falling
        {3, 10, 1, {12, 10, 11, 1}},     // y falling
        {4, 10, 5, {10, 20, 15, 1}},     // y rising
    };
    for (const Case &c : cases)
    {
        const std::string label = "direction " + std::to_string(c.direction);
        // The list is given as Spot 3, Spot 1, Spot 2, which is the plan's order in none of the
        // four directions, so numbering by the order of the list would fail every case.
        ASSERT_EQ(show->RenumberUnits(Holding(fixtures[2].get(), fixtures[0].get(), fixtures[1].get()).get(),
                                      c.direction, c.start, c.increment),
                  S_OK)
            << label;
        EXPECT_EQ(Units(), c.units) << label;
        ASSERT_EQ(history->Undo(), S_OK) << label;
        EXPECT_EQ(Units(), (std::vector<DWORD>{1, 1, 1, 1})) << label;
    }
    history->Clear();
    // A list with no fixture in it is not an error: the call answers S_OK but must leave the
    // history empty.
    EXPECT_EQ(show->RenumberUnits(Holding(static_cast<IDrawingItem *>(line.get())).get(), 1, 1, 1), S_OK);
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "nothing to renumber, no step";
}

TEST_F(RiggedShowTest, ProtectionLocksTheRigAtLevelOneSilentlyOrWithTheMessageWhereThePatchIsConcerned)
{
    // Tells how an edit answers protection. Silent and Message edits both return S_FALSE and
    // change nothing; they differ in whether the user is shown a box.
    enum Guard
    {
        None,    // never refused
        Silent,  // refused from level 1, nothing shown
        Message, // refused from level 1 with the protection message
    };
    struct Case
    {
        const char *name;
        Guard guard;
        std::function<HRESULT()> edit;
    };
    // Declared outside the cases because the lambdas capture it by reference and run later, in the
    // loop.
    const DWORD dimmers[] = {9, 8, 7, 6, 5};
    const Case cases[] = {
        {"AddFixtures", Silent, [&] { return Add(single.get(), 1); }},
        {"RemoveFixtures", Silent, [&] { return show->RemoveFixtures({fixtures[0].get()}); }},
        {"RemoveCompartmentFixtures", Silent, [&] { return show->RemoveCompartmentFixtures({0}); }},
        {"DeleteDrawingItems", Silent, [&] { return show->DeleteDrawingItems(Holding(ItemOf(1)).get()); }},
        {"PositionFixtures", Silent,
         [&] {
             return show->PositionFixtures(Holding(fixtures[0].get()).get(),
                                           static_cast<IPosition *>(rig.get()));
         }},
        {"ReorderFixtures", Silent, [&] { return show->ReorderFixtures({0}, 3); }},
        {"ChangeFixtureType", Silent,
         [&] { return show->ChangeFixtureType(fixtures[0].get(), other.get()); }},
        {"PatchFixtures", Message,
         [&] { return show->PatchFixtures(Holding(compartments[0].get(), compartments[1].get()).get()); }},
        {"UnpatchFixtures", Message,
         [&] { return show->UnpatchFixtures(Holding(compartments[0].get(), compartments[1].get()).get()); }},
        {"PatchDimmersOneToOne", Message,
         [&] { return show->PatchDimmersOneToOne(Holding(compartments[0].get()).get()); }},
        {"UnpatchDimmers", Message,
         [&] { return show->UnpatchDimmers(Holding(compartments[0].get()).get()); }},
        {"SoftPatchFixtures", None, [&] { return show->SoftPatchFixtures(5, dimmers); }},
        {"RenumberUnits", None,
         [&] { return show->RenumberUnits(Holding(fixtures[0].get()).get(), 1, 7, 1); }},
    };
    const std::string rigged = State();
    // Level 0 shows that each edit is accepted when nothing is locked, so a refusal at level 1 is
    // due to the level; level 2 shows that the lock holds above 1 as well. SoftPatchFixtures and
    // RenumberUnits must be accepted at all three.
    for (DWORD level : {0u, 1u, 2u})
        for (const Case &c : cases)
        {
            const std::string label = std::string(c.name) + " at level " + std::to_string(level);
            document->SetProtectionLevel(level);
            const bool refused = c.guard != None && level >= 1;
            ScriptedModalResponder responder;
            if (refused && c.guard == Message)
                responder.AnswerMessageBox(IDOK);
            {
                ScopedModalResponder scoped(responder);
                const HRESULT result = c.edit();
                if (refused)
                {
                    // The 1 is S_FALSE: a refusal is reported as a success code, so callers that
                    // test only for failure do not notice it.
                    EXPECT_EQ(result, 1) << label;
                }
                else
                {
                    EXPECT_TRUE(SUCCEEDED(result)) << label;
                }
            }
            ASSERT_EQ(responder.MessageBoxes().size(), refused && c.guard == Message ? 1u : 0u) << label;
            if (!responder.MessageBoxes().empty())
            {
                EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(), kProtected) << label;
                EXPECT_EQ(responder.MessageBoxes()[0].caption.narrow(), "Kestrane") << label;
            }
            // What the edits do when carried out is the other tests'; refused, they do nothing.
            if (refused)
            {
                EXPECT_EQ(history->CanUndo(), S_FALSE) << label;
                EXPECT_EQ(State(), rigged) << label << ": nothing changed";
            }
            // The level goes back to 0 before the clean-up, so undoing the accepted edits does not
            // depend on how protection treats Undo.
            document->SetProtectionLevel(0);
            while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            {
            }
            history->Clear();
            // Fatal, because all later cases assume the rigged show: one edit left in place would
            // make the following ones fail for the wrong reason.
            ASSERT_EQ(State(), rigged) << label;
        }
}

} // namespace
