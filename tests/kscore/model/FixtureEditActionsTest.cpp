// Adding, deleting, re-ordering and positioning fixtures, with undo and redo: where the compartments land
// in the patch order and on which channels, what undo puts back, and that every change is made under the
// engine's refresh lock.

#include "kscore/model/FixtureEditActions.h"

#include "kscore/model/CompartmentList.h"
#include "tests/kscore/model/FakeEditEngine.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

// Gives the tests below two flat views of a list of fixtures, channel indices and compartment
// pointers, both walked fixture by fixture. Because the two walks match, entry i of one belongs to
// entry i of the other, and Flatten can be compared directly with the engine's CompartmentOrder().
class FixtureEditActionsTest : public ModelTest
{
protected:
    static DWORD ChannelIndexOf(IFixtureComp *compartment)
    {
        // Preset because the result of the call is ignored: if GetChannelNumber writes nothing,
        // the compartment still reads as having no channel rather than as channel 0.
        DWORD index = kNoIndex;
        compartment->GetChannelNumber(&index);
        return index;
    }
    // The channel index of every compartment of the fixtures, fixture by fixture.
    static std::vector<DWORD> ChannelIndices(const std::vector<COMPtr<IFixture>> &fixtures)
    {
        std::vector<DWORD> indices;
        for (const COMPtr<IFixture> &fixture : fixtures)
            for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture.get()))
                indices.push_back(ChannelIndexOf(compartment.get()));
        return indices;
    }
    // The pointers are borrowed. The COMPtrs that CompartmentsOf hands out are gone when this
    // returns, so the result is usable only while the fixtures keep their compartments alive.
    static std::vector<IFixtureComp *> Flatten(const std::vector<COMPtr<IFixture>> &fixtures)
    {
        std::vector<IFixtureComp *> all;
        for (const COMPtr<IFixture> &fixture : fixtures)
            for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture.get()))
                all.push_back(compartment.get());
        return all;
    }
};

// Walks one action through do, undo, redo and release, for two fixtures of two compartments each.
// The channels belong to the action from its construction on, so they must be in the map before
// the first Do and survive an Undo; only the release of an undone action takes them away.
TEST_F(FixtureEditActionsTest, AddUndoRedoAndReleaseOfFixtures)
{
    struct Case
    {
        const char *name;
        bool oneChannelForAll;
        std::vector<DWORD> indices;
        DWORD channels;
    };
    // Four compartments starting at index 10: with a channel each they take 10 to 13 on four
    // channels, with one for all they share index 10 on a single channel.
    const Case cases[] = {
        {"a channel each", false, {10, 11, 12, 13}, 4},
        {"one channel for all", true, {10, 10, 10, 10}, 1},
    };
    for (const Case &c : cases)
    {
        // The release at the end is checked in both states. Released while done, the fixtures
        // still need their channels and these stay; released while undone, nothing uses them and
        // the map must be empty.
        for (bool releaseUndone : {false, true})
        {
            const std::string name = std::string(c.name) + (releaseUndone ? ", released undone" : "");
            FakeEditEngine engine;
            std::vector<COMPtr<IFixture>> made = {engine.NewFixture(2), engine.NewFixture(2)};
            COMPtr<IAction> action(new AddFixturesAction(&engine, 10, c.oneChannelForAll,
                                                         ListOf({made[0].get(), made[1].get()})));
            EXPECT_EQ(engine.map->Channels().size(), c.channels) << name << ": made with the action";
            EXPECT_EQ(engine.CompartmentOrder().size(), 0u) << name;

            ASSERT_EQ(Do(action.get()), S_OK) << name;
            EXPECT_EQ(engine.FixtureOrder(), (std::vector<IFixture *>{made[0].get(), made[1].get()})) << name;
            EXPECT_EQ(engine.CompartmentOrder(), Flatten(made)) << name;
            EXPECT_EQ(ChannelIndices(made), c.indices) << name;
            // A copy, taken after the first Do, so that the redo further down can be held against
            // the very same channel ids. A redo that made new channels would fail there even if
            // the indices came out right.
            const std::vector<DWORD> ids =
                static_cast<AddFixturesAction *>(static_cast<ActionBase *>(action.get()))->ChannelIds();
            EXPECT_EQ(engine.map->GetCompartmentCount(ids[0]), 4u / c.channels) << name;
            // The compartments now report to the engine.
            const int heard = engine.observer->notifications;
            Flatten(made)[3]->SetDimmer(7);
            EXPECT_EQ(engine.observer->notifications, heard + 1) << name;

            Undo(action.get());
            EXPECT_TRUE(engine.FixtureOrder().empty()) << name;
            EXPECT_TRUE(engine.CompartmentOrder().empty()) << name;
            EXPECT_EQ(ChannelIndices(made), std::vector<DWORD>(4, kNoIndex)) << name;
            EXPECT_EQ(engine.map->Channels().size(), c.channels) << name << ": kept for a redo";
            // A value other than the 7 set before, so a count that stays put cannot be explained
            // by the dimmer not having changed.
            Flatten(made)[3]->SetDimmer(8);
            EXPECT_EQ(engine.observer->notifications, heard + 1) << name << ": no longer observed";

            ASSERT_EQ(Do(action.get()), S_OK) << name;
            EXPECT_EQ(ChannelIndices(made), c.indices) << name;
            EXPECT_EQ(engine.CompartmentOrder(), Flatten(made)) << name;
            for (std::size_t i = 0; i < ids.size(); ++i)
                EXPECT_EQ(engine.map->GetCompartmentChannelId(Flatten(made)[i]), ids[i]) << name << " " << i;

            if (releaseUndone)
                Undo(action.get());
            action.reset();
            EXPECT_EQ(engine.map->Channels().size(), releaseUndone ? 0u : c.channels) << name;
            EXPECT_EQ(engine.UnlockedEvents(), 0) << name;
        }
    }
}

// A refusal is decided in the constructor and must leave no trace: Refusal() gives the reason,
// ChannelIds() is empty, the map is back to the existing fixture's one channel, and Do returns
// S_FALSE without touching the show.
TEST_F(FixtureEditActionsTest, FixturesWhoseChannelsDoNotFitTheMapAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char *name;
        DWORD first;
        bool oneChannelForAll;
        std::vector<DWORD> compartments; // of each fixture
        HRESULT refusal;
    };
    // Two limits are told apart. Indices end at 511, so three compartments from 510 would need
    // 510, 511 and 512. The map also runs out of channel ids: 512 compartments from index 0 stay
    // within 0 to 511, but with the existing fixture's channel they would make 513. Sharing avoids
    // both, so 600 compartments fit on one channel at 511.
    const Case cases[] = {
        {"the last channel index", 511, false, {1}, S_OK},
        {"one channel for all at the last index", 511, true, {300, 300}, S_OK},
        {"a fixture running past index 511", 510, false, {3}, ChannelMap::kChannelIndexOutOfRange},
        {"eight universes of dimmers",
         1,
         false,
         {512, 512, 512, 512, 512, 512, 512, 512},
         ChannelMap::kChannelIndexOutOfRange},
        {"one channel for all at index 512", 512, true, {2}, ChannelMap::kChannelIndexOutOfRange},
        {"the 513th channel of the map", 0, false, {512}, ChannelMap::kChannelIdsUsedUp},
    };
    for (const Case &c : cases)
    {
        FakeEditEngine engine;
        // This fixture holds one channel at index 0 in every case. It is what pushes the last case
        // over the id limit, and it shows that a refusal leaves the standing show alone.
        COMPtr<IFixture> existing = engine.NewFixture(1);
        engine.Place(existing.get(), 0);
        std::vector<COMPtr<IFixture>> made;
        InterfaceArray<IFixture> fixtures;
        for (DWORD count : c.compartments)
        {
            made.push_back(engine.NewFixture(count));
            fixtures.Add(made.back().get());
        }
        COMPtr<IAction> action(new AddFixturesAction(&engine, c.first, c.oneChannelForAll, fixtures));
        // A reference into the action that the COMPtr above holds, valid as long as that pointer
        // is. The cast goes through ActionBase, the class between the interface and the concrete
        // action.
        const auto &add = *static_cast<AddFixturesAction *>(static_cast<ActionBase *>(action.get()));
        EXPECT_EQ(add.Refusal(), c.refusal) << c.name;
        if (c.refusal == S_OK)
        {
            EXPECT_EQ(Do(action.get()), S_OK) << c.name;
            EXPECT_EQ(engine.CompartmentOrder().size(), 1 + Flatten(made).size()) << c.name;
            continue;
        }
        EXPECT_TRUE(add.ChannelIds().empty()) << c.name;
        EXPECT_EQ(engine.map->Channels().size(), 1u) << c.name << ": the channels made so far are freed";
        EXPECT_EQ(Do(action.get()), S_FALSE) << c.name;
        EXPECT_EQ(engine.FixtureOrder(), (std::vector<IFixture *>{existing.get()})) << c.name;
        EXPECT_EQ(engine.CompartmentOrder(), Flatten({existing})) << c.name;
        // ASSERT rather than EXPECT: with up to 4096 compartments in a case, the first failure
        // ends the test instead of repeating itself for each one.
        for (IFixtureComp *compartment : Flatten(made))
            ASSERT_EQ(engine.map->GetCompartmentChannelId(compartment), kNoIndex) << c.name;
        EXPECT_EQ(ChannelIndices({existing}), std::vector<DWORD>{0}) << c.name;
    }
}

TEST_F(FixtureEditActionsTest, AddedCompartmentsGoBeforeTheFirstOnAHigherChannel)
{
    struct Case
    {
        DWORD first;
        // Expected order: 'e' an existing compartment (on channels 5 and 20), 'n' a new one.
        const char *order;
    };
    // The new fixture has two compartments. From 10 they take 10 and 11 and go between the
    // existing 5 and 20; from 30 they go last, from 0 first. From 20 the new pair still goes in
    // front of the existing compartment on 20, so an equal channel counts as a place to insert
    // before.
    const Case cases[] = {{10, "enne"}, {30, "eenn"}, {0, "nnee"}, {20, "enne"}};
    for (const Case &c : cases)
    {
        FakeEditEngine engine;
        COMPtr<IFixture> low = engine.NewFixture(1);
        COMPtr<IFixture> high = engine.NewFixture(1);
        engine.Place(low.get(), 5);
        engine.Place(high.get(), 20);
        COMPtr<IFixture> added = engine.NewFixture(2);
        COMPtr<IAction> action(new AddFixturesAction(&engine, c.first, false, ListOf({added.get()})));
        ASSERT_EQ(Do(action.get()), S_OK) << c.first;
        std::string order;
        for (IFixtureComp *compartment : engine.CompartmentOrder())
        {
            // A compartment is told to be new or old by the fixture that owns it, since its
            // channel would not do: in the last case an old and a new one share index 20.
            COMPtr<IFixture> owner;
            compartment->GetFixture(owner.put());
            order += owner.get() == added.get() ? 'n' : 'e';
        }
        EXPECT_EQ(order, c.order) << "first channel index " << c.first;
        // The channel decides the place of the compartments only. The fixture itself is appended
        // to the fixture order, even when its compartments go to the front.
        EXPECT_EQ(engine.FixtureOrder().back(), added.get()) << c.first;
        Undo(action.get());
    }
}

// Undo has to put back three separate things, the compartment positions, the fixture order and the
// channel indices, whatever order the deleted fixtures were listed in. The second round repeats
// the deletion from the undone state, which fails if the undo restored any of them wrongly or the
// action used up its record of them.
TEST_F(FixtureEditActionsTest, DeleteAndUndoRestorePositionsChannelsAndFixtures)
{
    struct Case
    {
        const char *name;
        std::vector<int> deleted;
    };
    const Case cases[] = {
        {"the middle fixture of three compartments", {1}},
        {"the first and the last", {0, 2}},
        {"the last before the first", {2, 0}},
        {"all", {1, 2, 0}},
    };
    for (const Case &c : cases)
    {
        FakeEditEngine engine;
        std::vector<COMPtr<IFixture>> made = {engine.NewFixture(2), engine.NewFixture(3),
                                              engine.NewFixture(1)};
        for (std::size_t i = 0; i < made.size(); ++i)
            engine.Place(made[i].get(), static_cast<DWORD>(10 * i));
        // A re-order first, so the patch order is not the order the fixtures came in.
        COMPtr<IAction> reorder(new ReorderFixtures(&engine, {0}, 4));
        // Moving position 0 to target 4 turns a0 a1 b0 b1 b2 c0 into a1 b0 b1 a0 b2 c0. The first
        // fixture is now split around part of the second, so an undo that put each fixture back as
        // one block would not reproduce this order.
        ASSERT_EQ(Do(reorder.get()), S_OK);
        const std::vector<IFixtureComp *> before = engine.CompartmentOrder();
        const std::vector<IFixture *> fixturesBefore = engine.FixtureOrder();
        const std::vector<DWORD> channelsBefore = ChannelIndices(made);

        InterfaceArray<IFixture> list;
        for (int i : c.deleted)
            list.Add(made[i].get());
        COMPtr<IAction> action(new DelFixturesAction(&engine, list));
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_EQ(Do(action.get()), S_OK) << c.name;
            // The expected number of compartments is summed from the fixtures not listed, as the
            // sizes differ: deleting the middle one leaves 2 + 1 = 3, deleting all leaves 0.
            std::size_t left = 0;
            for (std::size_t i = 0; i < made.size(); ++i)
                if (std::find(c.deleted.begin(), c.deleted.end(), static_cast<int>(i)) == c.deleted.end())
                    left += CompartmentsOf(made[i].get()).size();
            EXPECT_EQ(engine.CompartmentOrder().size(), left) << c.name;
            EXPECT_EQ(engine.FixtureOrder().size(), made.size() - c.deleted.size()) << c.name;
            for (int i : c.deleted)
                for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(made[i].get()))
                    EXPECT_EQ(ChannelIndexOf(compartment.get()), kNoIndex) << c.name;

            Undo(action.get());
            EXPECT_EQ(engine.CompartmentOrder(), before) << c.name << ", round " << round;
            EXPECT_EQ(engine.FixtureOrder(), fixturesBefore) << c.name << ", round " << round;
            EXPECT_EQ(ChannelIndices(made), channelsBefore) << c.name << ", round " << round;
        }
        EXPECT_EQ(engine.UnlockedEvents(), 0) << c.name;
    }
}

// Positions are in the compartment order, and the fixture owning a named compartment is deleted
// whole, once, however many of its compartments are listed.
TEST_F(FixtureEditActionsTest, DeletingByCompartmentPositionsTakesEachFixtureOnce)
{
    struct Case
    {
        std::vector<DWORD> positions;
        // Fixtures left, by their place: a (two compartments), b, c.
        const char *left;
    };
    // Positions 0 and 1 are a, 2 is b and 3 is c. So {2, 0, 1} names b once and a twice and leaves
    // c, while {1} alone takes both compartments of a. Position 9 is past the end and is skipped
    // without spoiling the valid 3 beside it. With nothing left to delete, Do still returns S_OK.
    const Case cases[] = {{{2, 0, 1}, "c"}, {{1}, "bc"}, {{3, 9}, "ab"}, {{9}, "abc"}, {{}, "abc"}};
    for (const Case &c : cases)
    {
        FakeEditEngine engine;
        std::vector<COMPtr<IFixture>> made = {engine.NewFixture(2), engine.NewFixture(1),
                                              engine.NewFixture(1)};
        for (std::size_t i = 0; i < made.size(); ++i)
            engine.Place(made[i].get(), static_cast<DWORD>(2 * i));
        const std::vector<IFixtureComp *> before = engine.CompartmentOrder();
        auto left = [&] {
            std::string text;
            for (IFixture *fixture : engine.FixtureOrder())
                for (std::size_t i = 0; i < made.size(); ++i)
                    if (made[i].get() == fixture)
                        text += static_cast<char>('a' + i);
            return text;
        };
        COMPtr<IAction> action(new DelFixturesAction(&engine, c.positions));
        ASSERT_EQ(Do(action.get()), S_OK) << c.left;
        EXPECT_EQ(left(), c.left);
        Undo(action.get());
        EXPECT_EQ(left(), "abc") << c.left;
        EXPECT_EQ(engine.CompartmentOrder(), before) << c.left;
    }
}

// Up to five fixtures the compartment container reports each removal; from six on it sends a
// single reset instead.
TEST_F(FixtureEditActionsTest, DeletingMoreThanFiveFixturesTellsTheViewsOnce)
{
    struct Case
    {
        DWORD fixtures;
        int removals;
        int resets;
    };
    // Both sides of the limit. With five fixtures of one compartment, ten removals are counted,
    // five from each container. With six, the fixture container still reports six, but the
    // compartment container reports no removal and one reset.
    const Case cases[] = {{5, 5, 0}, {6, 0, 1}};
    for (const Case &c : cases)
    {
        FakeEditEngine engine;
        std::vector<COMPtr<IFixture>> made;
        InterfaceArray<IFixture> list;
        for (DWORD i = 0; i < c.fixtures; ++i)
        {
            made.push_back(engine.NewFixture(1));
            engine.Place(made.back().get(), i);
            list.Add(made.back().get());
        }
        // The engine's counters run on from its creation, so the values before the action are
        // subtracted to leave out whatever the setup reported.
        const int removedBefore = engine.Removed();
        const int resetsBefore = engine.Resets();
        COMPtr<IAction> action(new DelFixturesAction(&engine, list));
        ASSERT_EQ(Do(action.get()), S_OK);
        // The fixture container tells of each fixture; the compartment container's count is the rest.
        EXPECT_EQ(engine.Removed() - removedBefore - static_cast<int>(c.fixtures), c.removals) << c.fixtures;
        EXPECT_EQ(engine.Resets() - resetsBefore, c.resets) << c.fixtures;
    }
}

// The target is a place in the order before the move. Going through the listed positions, each one
// below the current target lowers it by one, and the result is where the block starts among the
// compartments left over.
TEST_F(FixtureEditActionsTest, ReorderMovesTheListedCompartmentsIntoOneBlock)
{
    struct Case
    {
        std::vector<DWORD> positions;
        DWORD target;
        const char *expected;
    };
    // In the first case 1 and 2 are both below 4, so the target drops to 2; the rest is 0 3 4 5 6
    // 7, and the block goes in after 0 3. Listing {2, 1} gives the same result: the block keeps
    // the patch order, not the order of the list. A target of 8, the number of compartments, means
    // the end.
    const Case cases[] = {
        {{1, 2}, 4, "03124567"},
        {{5, 6}, 1, "05612347"},
        // After the first position the target is 4, and the second (4) is not below it.
        {{3, 4}, 5, "01253467"},
        {{2, 1}, 4, "03124567"},
        // The rule would start the block at 4 with two compartments left: it ends the list instead.
        {{0, 1, 2, 3, 4, 5}, 8, "67012345"},
        {{7}, 0, "70123456"},
        {{0}, 8, "12345670"},
    };
    for (const Case &c : cases)
    {
        FakeEditEngine engine;
        std::vector<COMPtr<IFixture>> made;
        for (DWORD i = 0; i < 8; ++i)
        {
            made.push_back(engine.NewFixture(1));
            engine.Place(made.back().get(), i);
        }
        const std::vector<IFixtureComp *> first = engine.CompartmentOrder();
        // Writes each compartment as the digit of its original position. This works because every
        // fixture here has one compartment and there are eight, so one digit is enough.
        auto order = [&] {
            std::string text;
            for (IFixtureComp *compartment : engine.CompartmentOrder())
                text += static_cast<char>(
                    '0' + (std::find(first.begin(), first.end(), compartment) - first.begin()));
            return text;
        };
        COMPtr<IAction> action(new ReorderFixtures(&engine, c.positions, c.target));
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_EQ(Do(action.get()), S_OK) << c.expected;
            EXPECT_EQ(order(), c.expected) << "round " << round;
            Undo(action.get());
            EXPECT_EQ(order(), "01234567") << c.expected << ", round " << round;
        }
        EXPECT_EQ(engine.UnlockedEvents(), 0) << c.expected;
    }
}

TEST_F(FixtureEditActionsTest, AReorderPastTheEndIsRefusedAndMovesNothing)
{
    struct Case
    {
        std::vector<DWORD> positions;
        DWORD target;
    };
    // The show has three compartments, so the positions are 0 to 2 and the highest usable target
    // is 3. The first case names position 3 as well as target 4, and the valid position 1 in its
    // list must not move either. An empty list is refused too, unlike an empty deletion, which
    // returns S_OK.
    const Case cases[] = {{{1, 3}, 4}, {{0}, 4}, {{}, 0}};
    for (const Case &c : cases)
    {
        FakeEditEngine engine;
        std::vector<COMPtr<IFixture>> made = {engine.NewFixture(1), engine.NewFixture(2)};
        engine.Place(made[0].get(), 0);
        engine.Place(made[1].get(), 1);
        const std::vector<IFixtureComp *> before = engine.CompartmentOrder();
        COMPtr<IAction> action(new ReorderFixtures(&engine, c.positions, c.target));
        EXPECT_EQ(Do(action.get()), S_FALSE) << c.target;
        EXPECT_EQ(engine.CompartmentOrder(), before) << c.target;
    }
}

// A rigging position and nothing more.
class BarePosition final : public ComObject<IPosition, AdjusterSite>
{
public:
    // The tests compare positions by pointer and never ask for a name.
    HRESULT GetName(IAutoORXString *) override { return E_NOTIMPL; }
};

// The two fixtures start out differently, one on the bar and one on no position, so an undo that
// gave both the same position back would be caught.
TEST_F(FixtureEditActionsTest, UndoGivesEachFixtureItsOwnPositionBack)
{
    FakeEditEngine engine;
    COMPtr<IFixture> hung = engine.NewFixture(1);
    COMPtr<IFixture> loose = engine.NewFixture(2);
    COMPtr<BarePosition> bar(new BarePosition);
    COMPtr<BarePosition> boom(new BarePosition);
    hung->SetPosition(bar.get());
    // The COMPtr drops its reference on return, so the raw pointer serves for comparison. It stays
    // valid because bar and boom are held by the test for its whole length.
    auto positionOf = [](IFixture *fixture) {
        COMPtr<IPosition> position;
        fixture->GetPosition(position.put());
        return position.get();
    };
    struct Case
    {
        IPosition *to;
        const char *name;
    };
    // Null is a proper target: it takes both fixtures off any position, and undoing that must
    // still return the first to the bar.
    const Case cases[] = {{boom.get(), "to the boom"}, {nullptr, "to none"}};
    for (const Case &c : cases)
    {
        COMPtr<IAction> action(new PositionFixturesAction(&engine, ListOf({hung.get(), loose.get()}), c.to));
        // Two containers, each reset by a Do and by an Undo, over two rounds, make the 2 x 2 x 2 =
        // 8 resets expected after the loop.
        const int resets = engine.Resets();
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_EQ(Do(action.get()), S_OK) << c.name;
            EXPECT_EQ(positionOf(hung.get()), c.to) << c.name;
            EXPECT_EQ(positionOf(loose.get()), c.to) << c.name;
            Undo(action.get());
            EXPECT_EQ(positionOf(hung.get()), static_cast<IPosition *>(bar.get())) << c.name;
            EXPECT_EQ(positionOf(loose.get()), nullptr) << c.name;
        }
        // Both containers are told after each direction.
        EXPECT_EQ(engine.Resets() - resets, 8) << c.name;
    }
    EXPECT_EQ(engine.UnlockedEvents(), 0);
}

// What the output thread may rely on whenever it holds the refresh lock: the channel map's laid-out
// compartments are as many as the compartment container holds, each on a channel. It reads no object's
// reference count, as the output pass does not: those are the GUI thread's.
bool ShowIsWhole(FakeEditEngine &engine)
{
    DWORD count = 0;
    engine.compartments->GetCount(&count);
    DWORD laidOut = 0;
    const DWORD *offsets = nullptr;
    engine.map->GetCompartmentOffsets(&laidOut, &offsets);
    // Reaching the end of the range means no compartment is without a channel. The counts are
    // compared first, so a compartment that one side has and the other lacks is caught before the
    // offsets are searched. An empty show passes, as the range is then empty.
    return laidOut == count && std::find(offsets, offsets + laidOut, kNoIndex) == offsets + laidOut;
}

// A second thread takes the refresh lock again and again while this one edits. Any action that
// released the lock halfway, with the containers changed but the channel layout not yet, could
// show up as a broken pass.
TEST_F(FixtureEditActionsTest, TheOutputThreadOnlyEverSeesAWholeShow)
{
    FakeEditEngine engine;
    std::vector<COMPtr<IFixture>> standing;
    for (DWORD i = 0; i < 4; ++i)
    {
        standing.push_back(engine.NewFixture(2));
        engine.Place(standing.back().get(), 2 * i);
    }
    // Shared by both threads, hence atomic. The output thread just counts, and the counts are
    // judged here after the join.
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::atomic<int> broken{0};
    // From here to the join nothing may leave the test early, an ASSERT included: destroying a
    // std::thread that is still joinable ends the whole program.
    std::thread output([&] {
        // The body runs before stop is looked at, so there is at least one pass even if the edits
        // finish before this thread gets going.
        do
        {
            engine.LockRefresh();
            if (!ShowIsWhole(engine))
                ++broken;
            engine.UnlockRefresh();
            ++passes;
        } while (!stop);
    });
    for (int round = 0; round < 40; ++round)
    {
        COMPtr<IFixture> added = engine.NewFixture(3);
        COMPtr<IAction> add(new AddFixturesAction(&engine, 20, false, ListOf({added.get()})));
        COMPtr<IAction> del(new DelFixturesAction(&engine, ListOf({standing[round % 4].get(), added.get()})));
        // The three actions are built before any is done, and this one depends on the add: target
        // 9 lies past the end of the eight standing compartments and fits only once the new three
        // make eleven.
        COMPtr<IAction> move(new ReorderFixtures(&engine, {0, 3}, 9));
        for (IAction *action : {add.get(), move.get(), del.get()})
            Do(action);
        // Undone in reverse, so each action meets the show as its own Do left it. Every round then
        // starts again from the eight standing compartments.
        for (IAction *action : {del.get(), move.get(), add.get()})
            Undo(action);
    }
    // Must come before the join, which would otherwise wait forever.
    stop = true;
    output.join();
    EXPECT_GT(passes.load(), 0);
    EXPECT_EQ(broken.load(), 0) << "of " << passes.load() << " passes";
}

TEST_F(FixtureEditActionsTest, TheUndoHistoryDoesUndoesAndRedoesAnAdd)
{
    COMPtr<IUndoHistory> history = CreateUndoHistory();
    ASSERT_TRUE(history);
    FakeEditEngine engine;
    COMPtr<IFixture> fixture = engine.NewFixture(3);
    // No COMPtr is kept here, so the history holds the action and decides when it is released,
    // which the last check relies on.
    history->Execute(new AddFixturesAction(&engine, 4, false, ListOf({fixture.get()})));
    ASSERT_EQ(history->CanUndo(), S_OK);
    ORX::String name;
    history->GetUndoName(&name);
    EXPECT_EQ(name, "Add Fixtures");
    EXPECT_EQ(ChannelIndices({fixture}), (std::vector<DWORD>{4, 5, 6}));
    history->Undo();
    EXPECT_TRUE(engine.CompartmentOrder().empty());
    history->Redo();
    EXPECT_EQ(ChannelIndices({fixture}), (std::vector<DWORD>{4, 5, 6}));
    // The add has been redone at this point, so clearing the history releases it in its done
    // state, and the fixture keeps its three channels.
    history->Clear();
    EXPECT_EQ(engine.map->Channels().size(), 3u) << "released while done, the channels stay";
}

} // namespace
