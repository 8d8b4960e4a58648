// The show document's small actions: a cue set aside in the palette and taken out again by its undo
// wherever it stands, a fixture's type changed and back, unit numbers given and given back, and cues
// re-recorded from one scene each with a clone of their own.

#include "kscore/document/DocumentActions.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

namespace {

class DocumentActionsTest : public CueShow
{
protected:
    COMPtr<IContainer> NewContainer()
    {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        EXPECT_TRUE(container);
        return container;
    }
    // The references are released as the loop goes, so the pointers returned own nothing. They
    // serve for comparing identity and order while the container or the test still holds the
    // objects.
    static std::vector<IUnknown *> ItemsOf(IContainer *container)
    {
        std::vector<IUnknown *> items;
        DWORD count = 0;
        container->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IUnknown> item;
            container->GetItem(i, item.put());
            items.push_back(item.get());
        }
        return items;
    }
    // COM promises one fixed address per object only for the IUnknown got by a query; pointers to
    // its other interfaces may differ. Both sides of a comparison must therefore be this pointer.
    // It carries no reference, so the caller has to hold the object.
    static IUnknown *IdentityOf(IUnknown *object) { return COMPtr<IUnknown>(object, IID_IUnknown).get(); }
    static DWORD FixtureType()
    {
        static const DWORD type =
            RegisterPatchType("Action dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        return type;
    }
    // Has the same attribute as FixtureType but another name, which is enough to give a second
    // fixture class to change to.
    static DWORD OtherFixtureType()
    {
        static const DWORD type =
            RegisterPatchType("Action other dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        return type;
    }
};

// Follows one action through add, undo and redo while the palette changes around it. With cues
// 100, 200 and 300 the list goes from {100, 200} to {100, 200, 300}, and the undo must leave {100,
// 300}. An undo that took out the last entry would remove 300 instead.
TEST_F(DocumentActionsTest, UndoOfAPaletteAddTakesOutItsOwnCueWhereverItStands)
{
    COMPtr<IContainer> palette = NewContainer();
    COMPtr<SceneCue> kept = MakeScene(100, 255);
    COMPtr<SceneCue> added = MakeScene(200, 128);
    COMPtr<SceneCue> later = MakeScene(300, 64);
    IUnknown *keptCue = IdentityOf(static_cast<ICue *>(kept.get()));
    IUnknown *addedCue = IdentityOf(static_cast<ICue *>(added.get()));
    IUnknown *laterCue = IdentityOf(static_cast<ICue *>(later.get()));
    ASSERT_EQ(palette->Append(keptCue), S_OK);

    COMPtr<IAction> add(new AddToCuePallete(palette.get(), static_cast<ICue *>(added.get())));
    EXPECT_EQ(NarrowNameOf(add.get()), "Add cue to cue pallete");
    ASSERT_EQ(Do(add.get()), S_OK);
    EXPECT_EQ(ItemsOf(palette.get()), (std::vector<IUnknown *>{keptCue, addedCue}));

    // Another entry comes after it (an edit outside this action), so the palette's last entry is not the
    // cue the action added.
    ASSERT_EQ(palette->Append(laterCue), S_OK);
    Undo(add.get());
    EXPECT_EQ(ItemsOf(palette.get()), (std::vector<IUnknown *>{keptCue, laterCue}));

    // The same action object is done again. It has to put 200 back at index 1, between the two
    // others, not at the end where the first Do appended it.
    ASSERT_EQ(Do(add.get()), S_OK) << "redo";
    EXPECT_EQ(ItemsOf(palette.get()), (std::vector<IUnknown *>{keptCue, addedCue, laterCue}))
        << "back where it stood when undone";
    Undo(add.get());
    EXPECT_EQ(ItemsOf(palette.get()), (std::vector<IUnknown *>{keptCue, laterCue}));

    // Deleted at once from the palette's window after a redo: the undo finds it gone and takes out no
    // other entry, and the redo does not bring back what the user deleted.
    ASSERT_EQ(Do(add.get()), S_OK) << "redo";
    // Index 1 is the added cue, as the redo has just put it between 100 and 300.
    ASSERT_EQ(palette->Delete(1), S_OK);
    Undo(add.get());
    EXPECT_EQ(ItemsOf(palette.get()), (std::vector<IUnknown *>{keptCue, laterCue}));
    // S_FALSE says that nothing was done. The undo before it took nothing out, so there is nothing
    // for this redo to put back.
    EXPECT_EQ(Do(add.get()), S_FALSE) << "redo";
    EXPECT_EQ(ItemsOf(palette.get()), (std::vector<IUnknown *>{keptCue, laterCue}));
}

TEST_F(DocumentActionsTest, AFixtureTypeChangeIsUndone)
{
    COMPtr<IFixture> fixture = MakePatchFixture(FixtureType(), 1, 0);
    IFixtureClass *oldType = fixture->GetFixtureClass();
    IFixtureClass *newType = TestType(OtherFixtureType());
    // Were both types the same object, each comparison below would hold even if the action did
    // nothing.
    ASSERT_NE(oldType, newType);

    COMPtr<IAction> change(new ChangeFixture(fixture.get(), newType));
    EXPECT_EQ(NarrowNameOf(change.get()), "Change fixture type");
    ASSERT_EQ(Do(change.get()), S_OK);
    EXPECT_EQ(fixture->GetFixtureClass(), newType);
    Undo(change.get());
    EXPECT_EQ(fixture->GetFixtureClass(), oldType);
    // Done a second time on the same action, which shows that the undo has not used up the new
    // type.
    ASSERT_EQ(Do(change.get()), S_OK);
    EXPECT_EQ(fixture->GetFixtureClass(), newType);

    // A null type is answered with S_FALSE, not with an error, and the fixture keeps the type from
    // the redo above.
    COMPtr<IAction> none(new ChangeFixture(fixture.get(), nullptr));
    EXPECT_EQ(Do(none.get()), S_FALSE) << "no new type";
    EXPECT_EQ(fixture->GetFixtureClass(), newType);
}

TEST_F(DocumentActionsTest, RenumberedUnitsGetTheirOwnNumbersBackOnUndo)
{
    std::vector<COMPtr<IFixture>> fixtures;
    // The numbers are out of order and include 0, so an undo that counted up from the first number
    // or skipped zeros would not give them back.
    const DWORD old[] = {4, 0, 7};
    for (DWORD number : old)
    {
        fixtures.push_back(MakePatchFixture(FixtureType(), 1, 0));
        fixtures.back()->SetUnitNumber(number);
    }
    // Reads the fixtures afresh on each call and in the order of the vector, which is also the
    // order in which the action pairs them with the new numbers.
    const auto numbers = [&] {
        std::vector<DWORD> now;
        for (const COMPtr<IFixture> &fixture : fixtures)
            now.push_back(fixture->GetUnitNumber());
        return now;
    };

    COMPtr<IAction> renumber(new RenumberUnitsAction(fixtures, {9, 10, 11}));
    EXPECT_EQ(NarrowNameOf(renumber.get()), "Renumber units");
    ASSERT_EQ(Do(renumber.get()), S_OK);
    EXPECT_EQ(numbers(), (std::vector<DWORD>{9, 10, 11}));
    Undo(renumber.get());
    EXPECT_EQ(numbers(), (std::vector<DWORD>{4, 0, 7}));

    // Fewer numbers than fixtures: the rest keep theirs.
    COMPtr<IAction> shorter(new RenumberUnitsAction(fixtures, {20}));
    // Only the first fixture has a partner in {20}, so {4, 0, 7} becomes {20, 0, 7}. The undo then
    // has one number to restore and must leave the other two alone.
    ASSERT_EQ(Do(shorter.get()), S_OK);
    EXPECT_EQ(numbers(), (std::vector<DWORD>{20, 0, 7}));
    Undo(shorter.get());
    EXPECT_EQ(numbers(), (std::vector<DWORD>{4, 0, 7}));
}

TEST_F(DocumentActionsTest, ReRecordedCuesEachGetAClonedSceneAndUndoGivesTheOldOnesBack)
{
    COMPtr<SceneCue> first = MakeScene(100, 10);
    COMPtr<SceneCue> second = MakeScene(200, 20);
    // Returns an owning pointer, so a scene fetched this way outlives its replacement in the cue.
    const auto sceneOf = [](SceneCue *cue) {
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        return scene;
    };
    // The old scenes are held through the whole test. If they were freed, a clone could be given
    // the same address and the pointer comparisons would mean nothing.
    COMPtr<IScene> firstOld = sceneOf(first.get());
    COMPtr<IScene> secondOld = sceneOf(second.get());
    COMPtr<IScene> source(static_cast<IScene *>(CreateScene(&engine.Channels())));
    // MakeScene sets only channels 0 and 1, so a level of 99 on channel 3 of a cue's scene must
    // have come from this source.
    source->SetLevelByIndex(3, 99);

    COMPtr<IAction> reRecord(new ReRecordScenes({first, second}, source.get()));
    EXPECT_EQ(NarrowNameOf(reRecord.get()), "Re-record");
    ASSERT_EQ(Do(reRecord.get()), S_OK);
    COMPtr<IScene> firstNew = sceneOf(first.get());
    COMPtr<IScene> secondNew = sceneOf(second.get());
    EXPECT_NE(firstNew.get(), source.get());
    // With a scene shared between the cues, an edit of one would change the other as well.
    EXPECT_NE(firstNew.get(), secondNew.get()) << "each cue its own clone";
    for (IScene *scene : {firstNew.get(), secondNew.get()})
    {
        BYTE level = 0;
        scene->GetLevelByIndex(3, &level);
        EXPECT_EQ(level, 99);
    }

    // Compares objects, not levels: the undo has to put back the very scenes the cues had, and a
    // copy with equal levels would fail.
    Undo(reRecord.get());
    EXPECT_EQ(sceneOf(first.get()).get(), firstOld.get());
    EXPECT_EQ(sceneOf(second.get()).get(), secondOld.get());
}

} // namespace
