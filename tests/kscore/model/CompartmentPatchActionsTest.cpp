// The patch actions: sharing a channel and giving channels back, the patch dialog's rows, and the 1:1
// dimmer patch, each with undo and redo under the engine's refresh lock.

#include "kscore/model/CompartmentPatchActions.h"

#include "kscore/model/CompartmentList.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/PatchDimmersAction.h"
#include "tests/kscore/model/FakeEditEngine.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <string>

namespace {

class CompartmentPatchActionsTest : public ModelTest
{
protected:
    // Single-compartment fixtures of the type (the test's one dimmer type when none is given) placed on the
    // channel indices, their compartments in order.
    std::vector<IFixtureComp *> PlaceOn(const std::vector<DWORD> &indices, FixtureClass *type = nullptr)
    {
        std::vector<IFixtureComp *> placed;
        for (DWORD index : indices)
        {
            // The list returned holds plain pointers, so made keeps a reference to each fixture
            // until the test ends.
            made.emplace_back();
            (type ? type : dimmer.get())->CreateFixture(nullptr, made.back().put());
            engine.Place(made.back().get(), index);
            placed.push_back(CompartmentsOf(made.back().get())[0].get());
        }
        return placed;
    }
    DWORD IdOf(IFixtureComp *compartment) { return engine.map->GetCompartmentChannelId(compartment); }
    static DWORD IndexOf(IFixtureComp *compartment)
    {
        // The preset value is what the tests see if the call writes no number.
        DWORD index = kNoIndex;
        compartment->GetChannelNumber(&index);
        return index;
    }
    static std::vector<DWORD> IndicesOf(const std::vector<IFixtureComp *> &compartments)
    {
        std::vector<DWORD> indices;
        for (IFixtureComp *compartment : compartments)
            indices.push_back(IndexOf(compartment));
        return indices;
    }
    static DWORD DimmerOf(IFixtureComp *compartment)
    {
        DWORD dimmer = 0;
        compartment->GetDimmer(&dimmer);
        return dimmer;
    }

    // Members are destroyed in reverse order: the references in made go first, then the fixture
    // type, and the engine last.
    FakeEditEngine engine;
    COMPtr<FixtureClass> dimmer{new FixtureClass(0, 1)};
    std::vector<COMPtr<IFixture>> made;
};

TEST_F(CompartmentPatchActionsTest, PatchingPutsEveryCompartmentOnTheLeadersChannelAndUndoPutsThemBack)
{
    const std::vector<IFixtureComp *> xyz = PlaceOn({1, 2, 3});
    // Taken before the share, since undo must bring back the same channel ids and not merely the
    // same indices.
    const std::vector<DWORD> ids = {IdOf(xyz[0]), IdOf(xyz[1]), IdOf(xyz[2])};
    COMPtr<IAction> action(new PatchFixturesAction(&engine, ListOf({xyz[0], xyz[1], xyz[2]})));
    // The second round is a redo: the action must still hold what it needs after one undo.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(Do(action.get()), S_OK);
        EXPECT_EQ(IndicesOf(xyz), (std::vector<DWORD>{1, 1, 1})) << round;
        EXPECT_EQ(engine.map->GetCompartmentCount(ids[0]), 3u) << round;
        Undo(action.get());
        EXPECT_EQ(IndicesOf(xyz), (std::vector<DWORD>{1, 2, 3})) << round;
        for (std::size_t i = 0; i < xyz.size(); ++i)
            EXPECT_EQ(IdOf(xyz[i]), ids[i]) << round << " " << i;
    }
    EXPECT_EQ(engine.UnlockedEvents(), 0);

    // An empty list has no leader, so there is nothing to do and the action answers S_FALSE.
    COMPtr<IAction> none(new PatchFixturesAction(&engine, InterfaceArray<IFixtureComp>()));
    EXPECT_EQ(Do(none.get()), S_FALSE);
}

// A channel lays out its values by its first light's type: lights of another type are never put on it. The
// refused share changes no channel and is not kept (the history keeps an action only when it did something);
// lights of the leader's type beside them still share.
TEST_F(CompartmentPatchActionsTest, PatchingRefusesCompartmentsNotOfTheLeadersTypeAndChangesNothing)
{
    // A second type beside the fixture's own dimmer type. Both get names because the refusal text
    // quotes the leader's type.
    COMPtr<FixtureClass> wash(new FixtureClass(1, 1));
    wash->Name().SetText(ORX::String("Wash"), DWORD{0});
    dimmer->Name().SetText(ORX::String("Dim"), DWORD{0});
    const std::vector<IFixtureComp *> dims = PlaceOn({0, 5});
    const std::vector<IFixtureComp *> washes = PlaceOn({2, 3}, wash.get());
    const std::vector<IFixtureComp *> all = {dims[0], dims[1], washes[0], washes[1]};
    const std::vector<DWORD> before = IndicesOf(all);
    struct Case
    {
        const char *name;
        std::vector<IFixtureComp *> list;
        const char *leader; // null: the share is taken
        // Expected indices in the order of the list all: Dim, Dim, Wash, Wash. Empty for a refused
        // share, which is compared with the indices from before.
        std::vector<DWORD> shared;
    };
    // The first light in a list leads. With washes[1] first, its channel 3 takes both washes,
    // giving 0, 5, 3, 3; with dims[0] first, both dims go to 0 and the washes stay on 2 and 3.
    const Case cases[] = {
        {"a Wash leading a Dim", {washes[0], dims[0]}, "Wash", {}},
        {"a Dim leading a Wash", {dims[0], washes[1]}, "Dim", {}},
        {"two Dims and a Wash last", {dims[1], dims[0], washes[0]}, "Dim", {}},
        {"two Washes", {washes[1], washes[0]}, nullptr, {0, 5, 3, 3}},
        {"two Dims", {dims[0], dims[1]}, nullptr, {0, 0, 2, 3}},
    };
    for (const Case &c : cases)
    {
        InterfaceArray<IFixtureComp> list;
        for (IFixtureComp *compartment : c.list)
            list.Add(compartment);
        // The refusal can be asked for from the list alone, before an action exists. An empty text
        // means that the share is allowed.
        const std::string why = PatchFixturesAction::Refusal(list).narrow();
        COMPtr<IAction> action(new PatchFixturesAction(&engine, list));
        if (c.leader)
        {
            EXPECT_EQ(why,
                      std::string("These lights cannot share a channel: a channel controls lights of one "
                                  "fixture type only, and not every light chosen is a \"") +
                          c.leader + "\" like the first.")
                << c.name;
            // The action refuses by itself too, so a caller that did not ask for the refusal text
            // still cannot mix types on a channel.
            EXPECT_EQ(Do(action.get()), S_FALSE) << c.name;
            EXPECT_EQ(IndicesOf(all), before) << c.name;
            continue;
        }
        EXPECT_EQ(why, "") << c.name;
        ASSERT_EQ(Do(action.get()), S_OK) << c.name;
        EXPECT_EQ(IndicesOf(all), c.shared) << c.name;
        // Puts the lights back on 0, 5, 2 and 3, which the next case counts on as its starting
        // point.
        Undo(action.get());
        EXPECT_EQ(IndicesOf(all), before) << c.name;
    }
    EXPECT_EQ(engine.UnlockedEvents(), 0);
}

// The light on index 9 is the highest one patched, so new channels start at 10. Of the three
// sharing index 6, the first two in the list move to 10 and 11; by then the third is alone and
// keeps index 6.
TEST_F(CompartmentPatchActionsTest, UnpatchingGivesSharingCompartmentsNewChannelsAboveTheHighest)
{
    const std::vector<IFixtureComp *> xyz = PlaceOn({4, 5, 6});
    PlaceOn({9});
    // xyz[2] leads, so all three gather on its index 6, not on the lowest index of the three.
    COMPtr<IAction> share(new PatchFixturesAction(&engine, ListOf({xyz[2], xyz[0], xyz[1]})));
    ASSERT_EQ(Do(share.get()), S_OK);
    const DWORD shared = IdOf(xyz[2]);

    COMPtr<IAction> action(new UnPatchFixturesAction(&engine, ListOf({xyz[0], xyz[1], xyz[2]})));
    ASSERT_EQ(Do(action.get()), S_OK);
    EXPECT_EQ(IndicesOf(xyz), (std::vector<DWORD>{10, 11, 6}));
    EXPECT_EQ(IdOf(xyz[2]), shared) << "the last stays alone on the old channel";
    // Redo must return the lights to these same channel ids. Matching indices alone would not show
    // whether the channels were made anew with other ids.
    const std::vector<DWORD> newIds = {IdOf(xyz[0]), IdOf(xyz[1])};
    for (int round = 0; round < 2; ++round)
    {
        Undo(action.get());
        EXPECT_EQ(IndicesOf(xyz), (std::vector<DWORD>{6, 6, 6})) << round;
        EXPECT_EQ(engine.map->GetCompartmentCount(shared), 3u) << round;
        ASSERT_EQ(Do(action.get()), S_OK);
        EXPECT_EQ(IndicesOf(xyz), (std::vector<DWORD>{10, 11, 6})) << round;
        EXPECT_EQ((std::vector<DWORD>{IdOf(xyz[0]), IdOf(xyz[1])}), newIds)
            << "the same channels, round " << round;
    }
    EXPECT_EQ(engine.UnlockedEvents(), 0);
}

// Each light already has a channel to itself, so unpatching has nothing to separate: S_FALSE tells
// the caller that there is no change to keep.
TEST_F(CompartmentPatchActionsTest, UnpatchingCompartmentsAloneOnTheirChannelsDoesNothing)
{
    const std::vector<IFixtureComp *> pair = PlaceOn({0, 1});
    COMPtr<IAction> action(new UnPatchFixturesAction(&engine, ListOf({pair[0], pair[1]})));
    EXPECT_EQ(Do(action.get()), S_FALSE);
    EXPECT_EQ(IndicesOf(pair), (std::vector<DWORD>{0, 1}));
}

// Channel indices run from 0 to 511. With both lights on 511 a new channel would need index 512,
// so the first light stays where it is. Index 510, which it left when sharing, is not taken
// instead, because new channels go above the highest one.
TEST_F(CompartmentPatchActionsTest, ACompartmentWithNoRoomForANewChannelKeepsTheSharedOne)
{
    const std::vector<IFixtureComp *> pair = PlaceOn({510, 511});
    COMPtr<IAction> share(new PatchFixturesAction(&engine, ListOf({pair[1], pair[0]})));
    ASSERT_EQ(Do(share.get()), S_OK);
    COMPtr<IAction> action(new UnPatchFixturesAction(&engine, ListOf({pair[0], pair[1]})));
    // The action answers S_OK although no light could move, unlike the case where each light is
    // alone from the start.
    ASSERT_EQ(Do(action.get()), S_OK);
    EXPECT_EQ(IndicesOf(pair), (std::vector<DWORD>{511, 511})) << "channel 512 is the last there is";
    // The undo must also cope with a light that never got a new channel, and it must leave the
    // earlier share in place.
    Undo(action.get());
    EXPECT_EQ(IndicesOf(pair), (std::vector<DWORD>{511, 511}));
}

TEST_F(CompartmentPatchActionsTest, PatchRowsAreUndoneToTheValuesBeforeTheFirstDoing)
{
    const std::vector<IFixtureComp *> two = PlaceOn({0, 1});
    // The row starts as a copy of what the compartment holds now, then the dimmer and the texts
    // are replaced. The letter A or B marks which row a value came from.
    auto rowOf = [](IFixtureComp *compartment, LONG dimmer, const char *text) {
        CompartmentPatchRecord row = CompartmentPatchRecord::ReadFrom(compartment);
        row.dimmer = dimmer;
        row.channelName = ORX::String(std::string("Name ") + text);
        for (DWORD i = 0; i < row.waylines.size(); ++i)
            row.waylines[i] = ORX::String(std::string("Way ") + text + std::to_string(i));
        row.gelType = ORX::String(std::string("Gel ") + text);
        return row;
    };
    // Flattens the compared fields into one string, so a single comparison covers the dimmer, the
    // channel name, the waylines and the gel type.
    auto describe = [](IFixtureComp *compartment) {
        const CompartmentPatchRecord row = CompartmentPatchRecord::ReadFrom(compartment);
        std::string text = std::to_string(row.dimmer) + "|" + row.channelName.narrow() + "|";
        for (const ORX::String &wayline : row.waylines)
            text += wayline.narrow() + "|";
        return text + row.gelType.narrow();
    };
    struct Case
    {
        const char *name;
        std::vector<int> rows;
    };
    // The same compartment in two rows: undo still gives it what it had before.
    const Case cases[] = {{"two compartments", {0, 1}}, {"one compartment twice", {0, 0}}};
    for (const Case &c : cases)
    {
        // Read before the action is made and its rows are added, so these are the values from
        // before the first doing.
        const std::string before[2] = {describe(two[0]), describe(two[1])};
        COMPtr<PatchFixtureAction> action(new PatchFixtureAction("Modify Patch", &engine));
        action->AddRow(rowOf(two[c.rows[0]], 100, "A"));
        action->AddRow(rowOf(two[c.rows[1]], 200, "B"));
        const int rebuilds = engine.crossPatchRebuilds;
        // Three rounds cover the first doing and two redos, each followed by an undo to the same
        // starting values.
        for (int round = 0; round < 3; ++round)
        {
            ASSERT_EQ(Do(action.get()), S_OK) << c.name;
            // Rows are applied in the order added, so the later one wins. When both rows name
            // compartment 0, it ends with dimmer 200 and the B texts.
            EXPECT_EQ(describe(two[c.rows[1]]), "200|Name B|Way B0|Way B1|Way B2|Way B3|Gel B") << c.name;
            // With one compartment in both rows the A values have been overwritten, so they can be
            // checked just when the rows differ.
            if (c.rows[0] != c.rows[1])
            {
                EXPECT_EQ(describe(two[c.rows[0]]), "100|Name A|Way A0|Way A1|Way A2|Way A3|Gel A") << c.name;
            }
            Undo(action.get());
            EXPECT_EQ(describe(two[0]), before[0]) << c.name << ", round " << round;
            EXPECT_EQ(describe(two[1]), before[1]) << c.name << ", round " << round;
        }
        // Each doing and each undo rebuilds the cross patch once, whatever the number of rows:
        // three rounds of two make 6.
        EXPECT_EQ(engine.crossPatchRebuilds - rebuilds, 6) << c.name;
    }
    EXPECT_EQ(engine.UnlockedEvents(), 0);
}

TEST_F(CompartmentPatchActionsTest, OneToOnePatchAndUndoOfEveryPatchedCompartment)
{
    const std::vector<IFixtureComp *> placed = PlaceOn({3, 7, 12});
    // This fixture is never placed, so its compartment has a dimmer but no channel number to copy
    // from.
    COMPtr<IFixture> loose = engine.NewFixture(1);
    IFixtureComp *unpatched = CompartmentsOf(loose.get())[0].get();
    struct Setting
    {
        IFixtureComp *compartment;
        DWORD dimmer;
    };
    // The compartment on channel 7 already drives dimmer 7: the undo leaves it there too.
    const Setting settings[] = {{placed[0], 40}, {placed[1], 7}, {placed[2], kNoIndex}, {unpatched, 99}};
    // The dimmers are set before the action is made, because the constructor already records them:
    // the count is checked before the first doing.
    for (const Setting &s : settings)
        s.compartment->SetDimmer(s.dimmer);
    COMPtr<PatchDimmersAction> action(new PatchFixturesOne2OneAction(&engine, ListOf({placed[0]})));
    // The list names one light, yet all three on channels are recorded. The one without a channel
    // is not.
    EXPECT_EQ(action->RecordedCount(), 3u);
    const int resets = engine.Resets();
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(Do(action.get()), S_OK);
        // One to one means that the dimmer takes the channel index: 3, 7 and 12 in place of 40, 7
        // and none.
        for (IFixtureComp *compartment : placed)
            EXPECT_EQ(DimmerOf(compartment), IndexOf(compartment)) << round;
        EXPECT_EQ(DimmerOf(unpatched), 99u) << "not on a channel, round " << round;
        // Doing left this dimmer at 7, and now it is changed behind the action's back. Undo must
        // write 7 again, so it has to restore each recorded light and not just those whose dimmer
        // the doing changed.
        placed[1]->SetDimmer(300);
        Undo(action.get());
        for (const Setting &s : settings)
            EXPECT_EQ(DimmerOf(s.compartment), s.dimmer) << IndexOf(s.compartment) << ", round " << round;
    }
    // Two rounds, each with one reset for the doing and one for the undo.
    EXPECT_EQ(engine.Resets() - resets, 4);
    EXPECT_EQ(engine.UnlockedEvents(), 0);
}

// The undo is run without a doing before it. With no dimmer to put back, it still rebuilds the
// cross patch and resets once.
TEST_F(CompartmentPatchActionsTest, AShowWithNoChannelRecordsNothingAndUndoOnlyRebuilds)
{
    COMPtr<PatchDimmersAction> action(
        new PatchFixturesOne2OneAction(&engine, InterfaceArray<IFixtureComp>()));
    EXPECT_EQ(action->RecordedCount(), 0u);
    const int rebuilds = engine.crossPatchRebuilds;
    const int resets = engine.Resets();
    Undo(action.get());
    EXPECT_EQ(engine.crossPatchRebuilds - rebuilds, 1);
    EXPECT_EQ(engine.Resets() - resets, 1);
}

} // namespace
