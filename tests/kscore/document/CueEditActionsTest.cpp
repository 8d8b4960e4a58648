// The cue-list edits on a cue list of the test's own: every case of renumbering, inserting, deleting and
// moving in one table, with the numbers and the loaded cue after Do and after Undo; and Go after an edit
// that moved the loaded cue's position still starting that cue.

#include "kscore/document/CueEditActions.h"

#include "tests/kscore/document/CueTestSupport.h"

#include <functional>

namespace {

using Numbers = std::vector<LONG>;

// The using lines make these members public because the lambdas get the test as a
// CueEditActionsTest reference. Protected members of CueShow could not be reached through that
// type from the class that TEST_F derives from it.
class CueEditActionsTest : public CueShow
{
public:
    // The cases' makers reach the list through the test.
    using CueShow::cueClass;
    using CueShow::MakeScene;
    using CueShow::manager;
    using CueShow::show;

protected:
    Numbers NumbersNow()
    {
        Numbers numbers;
        // GetCue gives null past the last cue, which ends the loop. A cue without information is
        // entered as -1, so the list keeps its length and the comparison fails visibly.
        for (LONG i = 0; ICue *cue = manager->GetCue(i); ++i)
        {
            COMPtr<ICueInformation> information;
            cue->GetCueInformation(information.put());
            numbers.push_back(information ? information->GetNumber() : -1);
        }
        return numbers;
    }
    // The number of the loaded cue; 0 when none is loaded.
    LONG LoadedNumber()
    {
        // With no cue loaded the index is -1, GetCue gives null for it and the answer is 0.
        ICue *cue = manager->GetCue(manager->GetLoadedCueIndex());
        COMPtr<ICueInformation> information;
        if (!cue || FAILED(cue->GetCueInformation(information.put())))
            return 0;
        return information->GetNumber();
    }
};

TEST_F(CueEditActionsTest, EveryEditDoesAndUndoesWithTheLoadedCueKeptByIdentity)
{
    using Maker = std::function<COMPtr<IAction>(CueEditActionsTest &)>;
    // The action comes from a function, not a ready object, because each case gets a new manager
    // and the action must be built on that one after its cues are in.
    struct Case
    {
        const char *name;
        Numbers before;
        // Index loaded before the edit; -1 for none.
        LONG loaded;
        Maker make;
        Numbers afterDo;
        LONG loadedIndexAfterDo;
        LONG loadedNumberAfterDo;
        Numbers afterUndo;
        LONG loadedIndexAfterUndo;
    };
    // Moves renumber the moved cue to suit its new place: between 200 and 300 it becomes 250, and
    // behind a last cue 300 it becomes 400. Undo returns the old number too, so the cue 2.5 that
    // became 5 at the end is 2.5 again. The loaded index follows the cue: when index 0 of three
    // moves by 2, the loaded last cue goes from index 2 to 1.
    const Case cases[] = {
        {"renumber all of 1, 1.5, 7",
         {100, 150, 700},
         0,
         [](CueEditActionsTest &t) {
             // Three cues from index 0 on are numbered from 100 in steps of 100, so the gap
             // between 150 and 700 disappears.
             return COMPtr<IAction>(new RenumberCuesAction(*t.manager.get(), 0, 3, 100, 100));
         },
         {100, 200, 300},
         0,
         100,
         {100, 150, 700},
         0},
        {"new cue after 1, 2, 3.5 is 4",
         {100, 200, 350},
         0,
         [](CueEditActionsTest &t) {
             // At the end of the list the new cue takes the next whole number, so 350 is followed
             // by 400 and not by 450.
             return COMPtr<IAction>(
                 InsertCueAction::NewCueAt(t.show.get(), *t.manager.get(), 3, t.cueClass.get()).get());
         },
         {100, 200, 350, 400},
         0,
         100,
         {100, 200, 350},
         0},
        {"new cue in an empty list is 1",
         {},
         -1,
         [](CueEditActionsTest &t) {
             return COMPtr<IAction>(
                 InsertCueAction::NewCueAt(t.show.get(), *t.manager.get(), 0, t.cueClass.get()).get());
         },
         {100},
         0,
         100,
         {},
         -1},
        {"new cue at index 1 of 1, 2 is 1.5",
         {100, 200},
         0,
         [](CueEditActionsTest &t) {
             // Between two cues the new one takes the middle: (100 + 200) / 2 is 150.
             return COMPtr<IAction>(
                 InsertCueAction::NewCueAt(t.show.get(), *t.manager.get(), 1, t.cueClass.get()).get());
         },
         {100, 150, 200},
         0,
         100,
         {100, 200},
         0},
        {"no room between 1.01 and 1.02",
         {101, 102},
         0,
         [](CueEditActionsTest &t) {
             // No whole hundredth lies between 101 and 102, so the list stays as it is. The maker
             // must still return an action, and its Execute and Undo must succeed.
             return COMPtr<IAction>(
                 InsertCueAction::NewCueAt(t.show.get(), *t.manager.get(), 1, t.cueClass.get()).get());
         },
         {101, 102},
         0,
         101,
         {101, 102},
         0},
        {"insert by number 3 replaces cue 3",
         {100, 300, 500},
         2,
         [](CueEditActionsTest &t) {
             // The new scene has the number of a cue in the list, so it takes that cue's place.
             // The list keeps three cues and the loaded index stays 2.
             return COMPtr<IAction>(
                 InsertCueAction::CueByNumber(*t.manager.get(), t.MakeScene(300, 80).get()).get());
         },
         {100, 300, 500},
         2,
         500,
         {100, 300, 500},
         2},
        {"delete 1 and 2 of five with cue 3 loaded",
         {100, 200, 300, 400, 500},
         2,
         [](CueEditActionsTest &t) {
             // The 1 and 2 are indices, so cues 200 and 300 go, the loaded one among them. Undo
             // brings the cues back but does not load one again, so the index stays -1.
             return COMPtr<IAction>(new DeleteCuesAction(*t.manager.get(), {1, 2}));
         },
         {100, 400, 500},
         -1,
         0,
         {100, 200, 300, 400, 500},
         -1},
        {"delete 1 and 2 of five with cue 5 loaded",
         {100, 200, 300, 400, 500},
         4,
         [](CueEditActionsTest &t) {
             // Here the loaded cue survives the deletion. Two cues before it go, so its index
             // falls from 4 to 2 and returns to 4 on Undo.
             return COMPtr<IAction>(new DeleteCuesAction(*t.manager.get(), {1, 2}));
         },
         {100, 400, 500},
         2,
         500,
         {100, 200, 300, 400, 500},
         4},
        {"move index 0 by 2 in 1, 2, 3",
         {100, 200, 300},
         2,
         [](CueEditActionsTest &t) { return COMPtr<IAction>(new MoveCueAction(*t.manager.get(), 0, 2)); },
         {200, 300, 400},
         1,
         300,
         {100, 200, 300},
         2},
        {"insert before the loaded cue",
         {100, 200, 300},
         1,
         [](CueEditActionsTest &t) {
             // Placed before the loaded cue, the new one pushes its index from 1 to 2, while the
             // loaded number stays 200.
             return COMPtr<IAction>(
                 InsertCueAction::CueAt(*t.manager.get(), 0, t.MakeScene(50, 80).get()).get());
         },
         {50, 100, 200, 300},
         2,
         200,
         {100, 200, 300},
         1},
        {"insert after the loaded cue",
         {100, 200, 300},
         1,
         [](CueEditActionsTest &t) {
             return COMPtr<IAction>(
                 InsertCueAction::CueAt(*t.manager.get(), 2, t.MakeScene(250, 80).get()).get());
         },
         {100, 200, 250, 300},
         1,
         200,
         {100, 200, 300},
         1},
        {"new cue after the last of 1, 2 is 3 and Undo takes it out again",
         {100, 200},
         0,
         [](CueEditActionsTest &t) {
             // An index of -1 stands for the end of the list.
             return COMPtr<IAction>(
                 InsertCueAction::NewCueAt(t.show.get(), *t.manager.get(), -1, t.cueClass.get()).get());
         },
         {100, 200, 300},
         0,
         100,
         {100, 200},
         0},
        {"move 2.5 of 1, 2.5, 4 to the end and back gives it 2.5 again",
         {100, 250, 400},
         0,
         [](CueEditActionsTest &t) { return COMPtr<IAction>(new MoveCueAction(*t.manager.get(), 1, 1)); },
         {100, 400, 500},
         0,
         100,
         {100, 250, 400},
         0},
        {"move the loaded cue",
         {100, 200, 300},
         0,
         [](CueEditActionsTest &t) { return COMPtr<IAction>(new MoveCueAction(*t.manager.get(), 0, 1)); },
         {200, 250, 300},
         1,
         250,
         {100, 200, 300},
         0},
    };
    for (const Case &c : cases)
    {
        // A new manager for each case, so no cue and no loaded index is left from the one before.
        NewManager();
        for (LONG number : c.before)
            AddScene(number, 255);
        // Loading comes after the cues are added, since it goes by their index, and before the
        // action is made and run.
        manager->LoadCue(c.loaded);
        COMPtr<IAction> action = c.make(*this);
        ASSERT_TRUE(action) << c.name;
        SHORT flags = 0;
        EXPECT_TRUE(SUCCEEDED(action->Execute(&flags))) << c.name;
        EXPECT_EQ(NumbersNow(), c.afterDo) << c.name;
        EXPECT_EQ(manager->GetLoadedCueIndex(), c.loadedIndexAfterDo) << c.name;
        EXPECT_EQ(LoadedNumber(), c.loadedNumberAfterDo) << c.name;
        EXPECT_TRUE(SUCCEEDED(action->Undo(&flags))) << c.name;
        EXPECT_EQ(NumbersNow(), c.afterUndo) << c.name;
        EXPECT_EQ(manager->GetLoadedCueIndex(), c.loadedIndexAfterUndo) << c.name;
    }
}

TEST_F(CueEditActionsTest, UndoOfAReplacingInsertPutsTheOldCueBack)
{
    AddScenes({100, 300, 500});
    // Both cues have the number 300, so comparing numbers could not tell them apart. The pointer
    // shows that Undo puts back the very same cue and not a copy.
    ICue *old = manager->GetCue(1);
    COMPtr<SceneCue> replacement = MakeScene(300, 80);
    COMPtr<InsertCueAction> insert = InsertCueAction::CueByNumber(*manager.get(), replacement.get());
    SHORT flags = 0;
    insert->Execute(&flags);
    EXPECT_EQ(manager->GetCue(1), static_cast<ICue *>(replacement.get()));
    insert->Undo(&flags);
    EXPECT_EQ(manager->GetCue(1), old);
}

TEST_F(CueEditActionsTest, GoAfterAnInsertBeforeTheLoadedCueStartsTheLoadedCue)
{
    AddAll({100, 200, 300});
    ASSERT_EQ(manager->LoadCue(1), S_OK);
    PlayCue *loaded = CueAt(1);
    ASSERT_EQ(loaded->Name(), "Q2");
    // Add puts the cue at the end of the list, index 3, and Delete takes it out again. That leaves
    // a playable cue 50 outside the list, kept alive by early, for the insert to put in front.
    COMPtr<PlayCue> early = Add(50);
    cues->Delete(3);
    COMPtr<InsertCueAction> insert = InsertCueAction::CueAt(*manager.get(), 0, early.get());
    SHORT flags = 0;
    insert->Execute(&flags);
    // Empties the trail of events so far, so that the first event heard below comes from Go.
    Take();
    ASSERT_EQ(manager->Go(), S_OK);
    // The insert moved Q2 from index 1 to 2. Had the manager kept the bare index, Go would have
    // started Q1.
    EXPECT_EQ(manager->GetCue(manager->GetLiveCueIndex()), static_cast<ICue *>(loaded));
    const EventTrail heard = Take();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "started Q2");

    // Undo takes the new cue out: the live and loaded cues are found again where they are now.
    insert->Undo(&flags);
    // Go made Q2 live at index 2 and loaded the cue after it at index 3. With the inserted cue
    // gone, both indices are one lower.
    EXPECT_EQ(LiveAndLoaded(), (std::pair<LONG, LONG>{1, 2}));
}

} // namespace
