// The containers' own undoable actions, run through an undo history.

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/containers/ContainerTestObjects.h"

#include "zafcore/undo/ZAFExecutor.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace containers_test;
using Names = std::vector<std::string>;

// Gives each test a master holding a, b and c, an empty history, and an observer that joins after
// the filling, so its log has only what the test itself causes.
class ContainerActionsTest : public ::testing::Test
{
protected:
    ContainerActionsTest()
    {
        for (const char *name : {"a", "b", "c"})
        {
            items.push_back(MakeItem(name));
            container->Append(Identity(items.back().get()));
        }
        container->AddObserver(observer.get());
    }

    COMPtr<IContainer> container = NewMasterContainer();
    COMPtr<IUndoHistory> history{new ZAFExecutor};
    std::vector<COMPtr<NamedItem>> items;
    COMPtr<LoggingObserver> observer{new LoggingObserver};
};
} // namespace

TEST_F(ContainerActionsTest, AnInsertAtTheEndKeepsItsPlaceForRedo)
{
    ORX::String name("Insert Cue");
    COMPtr<NamedItem> x = MakeItem("x");
    // Position -1 asks for the end, which is 3 while a, b and c are the only objects.
    history->Execute(container->CreateInsertAction(&name, -1, Identity(x.get())));
    EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c", "x"}));
    history->Undo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c"}));
    // These two go in without the history, so the undone insert can still be redone. It must put x
    // back after c, at 3, and not at the new end, which is 5 by then.
    container->Append(Identity(MakeItem("d").get()));
    container->Append(Identity(MakeItem("e").get()));
    history->Redo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c", "x", "d", "e"}));
}

TEST_F(ContainerActionsTest, ARemovedObjectComesBackToItsPlace)
{
    ORX::String name("Delete Cue");
    history->Execute(container->CreateRemoveAction(&name, 0));
    EXPECT_EQ(NamesIn(container.get()), (Names{"b", "c"}));
    history->Undo();
    COMPtr<IUnknown> first;
    container->GetItem(0, first.put());
    // Pointers are compared, since a copy of the object with the same name would pass a check of
    // names.
    EXPECT_EQ(first.get(), Identity(items[0].get())) << "the same object";
    history->Redo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"b", "c"}));
    EXPECT_EQ(observer->log, (Names{"removed 0 a", "inserted 0 a", "removed 0 a"}));
}

TEST_F(ContainerActionsTest, AnOrganizeActionReordersWithOneResetEachWay)
{
    ORX::String name("Sort");
    // The array gives the whole new order, first object first. Its pointers are borrowed from
    // items.
    IUnknown *reversed[] = {Identity(items[2].get()), Identity(items[1].get()), Identity(items[0].get())};
    history->Execute(container->CreateOrganizeAction(&name, 3, reversed));
    EXPECT_EQ(NamesIn(container.get()), (Names{"c", "b", "a"}));
    history->Undo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c"}));
    history->Redo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"c", "b", "a"}));
    // Doing, undoing and redoing send one reset each, with no inserted or removed notices for the
    // single objects.
    EXPECT_EQ(observer->log, (Names{"reset", "reset", "reset"}));
}

TEST_F(ContainerActionsTest, AChangeTheContainerRefusesIsNotRecorded)
{
    COMPtr<NamedItem> x = MakeItem("x");
    COMPtr<NamedItem> stranger = MakeItem("s");
    // Each of these breaks one rule of a valid order for a, b, c: the first has the right length
    // but a stranger in place of b, the second names a twice and leaves out b, the third has two
    // objects for three places.
    IUnknown *wrongObjects[] = {Identity(items[0].get()), Identity(stranger.get()), Identity(items[2].get())};
    IUnknown *twice[] = {Identity(items[0].get()), Identity(items[0].get()), Identity(items[2].get())};
    IUnknown *tooFew[] = {Identity(items[1].get()), Identity(items[0].get())};
    // The two flags set the validator for a case. Where both are false the container itself must
    // refuse: with three objects, an insert at 5 and a removal at 3 are out of range.
    struct Case
    {
        const char *name;
        std::function<IAction *(IContainer *)> make;
        bool refuseInserts;
        bool refuseRemovals;
    } cases[] = {
        {"insert refused by a validator",
         [&](IContainer *c) { return c->CreateInsertAction(nullptr, 1, Identity(x.get())); }, true, false},
        {"insert past the end",
         [&](IContainer *c) { return c->CreateInsertAction(nullptr, 5, Identity(x.get())); }, false, false},
        {"removal refused by a validator", [](IContainer *c) { return c->CreateRemoveAction(nullptr, 1); },
         false, true},
        {"removal past the end", [](IContainer *c) { return c->CreateRemoveAction(nullptr, 3); }, false,
         false},
        {"an order with a stranger",
         [&](IContainer *c) { return c->CreateOrganizeAction(nullptr, 3, wrongObjects); }, false, false},
        {"an order with an object twice",
         [&](IContainer *c) { return c->CreateOrganizeAction(nullptr, 3, twice); }, false, false},
        {"an order too short", [&](IContainer *c) { return c->CreateOrganizeAction(nullptr, 2, tooFew); },
         false, false},
    };
    COMPtr<TestValidator> validator(new TestValidator);
    container->AddValidator(validator.get());
    for (const Case &c : cases)
    {
        // One validator serves all the cases, so both flags are set afresh each time; otherwise a
        // refusal would carry over and hide the reason under test.
        validator->refuseInsert = c.refuseInserts;
        validator->refuseRemove = c.refuseRemovals;
        // Holding the action here lets its references be counted after Execute has returned.
        COMPtr<IAction> action(c.make(container.get()));
        // S_FALSE is a success code, so a caller that tests with SUCCEEDED takes a refused change
        // for a done one; it has to compare with S_FALSE.
        EXPECT_EQ(history->Execute(action.get()), S_FALSE) << c.name;
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
        EXPECT_EQ(CountOf(action.get()), 1u) << c.name << ": the history kept nothing";
        EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c"})) << c.name;
    }
    // The observer listened through all the cases, so no refused action may have changed the
    // container for a moment and then put it back.
    EXPECT_TRUE(observer->log.empty());
}

TEST_F(ContainerActionsTest, ActionsCarryTheirNamesAndKeepTheirContainer)
{
    ORX::String insert("Insert Cue"), remove("Delete Cue"), sort("Sort Cues");
    // One object is no valid order for a container of three, but these actions are never executed.
    // An order is checked when its action runs, not when it is made.
    IUnknown *order[] = {Identity(items[0].get())};
    struct Case
    {
        COMPtr<IAction> action;
        const char *name;
    } cases[] = {
        {COMPtr<IAction>(container->CreateInsertAction(&insert, -1, Identity(items[0].get()))), "Insert Cue"},
        {COMPtr<IAction>(container->CreateRemoveAction(&remove, 0)), "Delete Cue"},
        {COMPtr<IAction>(container->CreateOrganizeAction(&sort, 1, order)), "Sort Cues"},
    };
    for (const Case &c : cases)
    {
        ORX::String name;
        EXPECT_EQ(c.action->GetName(&name), S_OK);
        EXPECT_EQ(name.narrow(), c.name);
        // This starts as a pointer that is not null, so the check below fails if GetSubAction
        // returns S_OK without writing its result.
        IAction *sub = c.action.get();
        EXPECT_EQ(c.action->GetSubAction(&sub), S_OK);
        EXPECT_EQ(sub, nullptr) << c.name;
    }
    // One reference is the fixture's and three belong to the actions, which are still alive in
    // cases.
    EXPECT_EQ(CountOf(container.get()), 4u) << "each action holds the container";
}

// The container changed directly (not through the history) between doing, undoing and redoing: each
// action finds its object again wherever it stands, never takes another in its place, puts its object back
// among the neighbours it had, and leaves an object that has gone by another road gone. Each case starts
// from a, b, c; a step is "undo", "redo", or a direct change: "delete N", "swap N M", "insert y N".
TEST_F(ContainerActionsTest, DirectChangesBetweenDoUndoAndRedoLeaveOtherObjectsAlone)
{
    // One direct change or history step, and the names expected right after it. Checking after
    // each step shows which one went wrong, not just that the end differs.
    struct Step
    {
        std::string change;
        Names after;
    };
    struct Case
    {
        const char *name;
        // Makes the action under test for a given container; x is the object to insert, and the
        // makers for removing and reordering ignore it.
        std::function<IAction *(IContainer *, IUnknown *x)> make;
        Names done;
        std::vector<Step> steps;
    };
    // The makers below capture this by reference, so it must outlive the cases. The position is
    // captured by value, since it is a parameter that is gone once insertAt or removeAt returns.
    ORX::String name("Edit");
    const auto insertAt = [&](LONG position) {
        return [&name, position](IContainer *c, IUnknown *x) {
            return c->CreateInsertAction(&name, position, x);
        };
    };
    const auto removeAt = [&](DWORD position) {
        return
            [&name, position](IContainer *c, IUnknown *) { return c->CreateRemoveAction(&name, position); };
    };
    // Reads positions 2, 1, 0 into places 0, 1, 2, so a, b, c is asked for as c, b, a. The
    // references in shown end with the call; the container's own keep the objects alive after
    // that.
    const auto reverse = [&](IContainer *c, IUnknown *) {
        std::vector<COMPtr<IUnknown>> shown(3);
        for (DWORD i = 0; i < 3; ++i)
            c->GetItem(2 - i, shown[i].put());
        IUnknown *order[] = {shown[0].get(), shown[1].get(), shown[2].get()};
        return c->CreateOrganizeAction(&name, 3, order);
    };
    // Undo notes where the object stood at that moment, not where it first went in. In the third
    // case x has moved to a, b, x, c when it is undone; after a is deleted, redo puts it between b
    // and c, at 1, though its old index was 2. In the last case y takes no part in the reordering
    // and stays at 1 while a, b and c change places around it.
    const Case cases[] = {
        {"insert, the new object deleted directly",
         insertAt(1),
         {"a", "x", "b", "c"},
         {{"delete 1", {"a", "b", "c"}}, {"undo", {"a", "b", "c"}}, {"redo", {"a", "b", "c"}}}},
        {"insert, an object before it deleted directly",
         insertAt(1),
         {"a", "x", "b", "c"},
         {{"delete 0", {"x", "b", "c"}}, {"undo", {"b", "c"}}, {"redo", {"x", "b", "c"}}}},
        {"insert, moved down directly, an object deleted while undone",
         insertAt(1),
         {"a", "x", "b", "c"},
         {{"swap 1 2", {"a", "b", "x", "c"}},
          {"undo", {"a", "b", "c"}},
          {"delete 0", {"b", "c"}},
          {"redo", {"b", "x", "c"}}}},
        {"insert at the end, an object inserted before it directly",
         insertAt(-1),
         {"a", "b", "c", "x"},
         {{"insert y 0", {"y", "a", "b", "c", "x"}},
          {"undo", {"y", "a", "b", "c"}},
          {"redo", {"y", "a", "b", "c", "x"}}}},
        {"insert, undone twice over a direct delete",
         insertAt(2),
         {"a", "b", "x", "c"},
         {{"undo", {"a", "b", "c"}},
          {"redo", {"a", "b", "x", "c"}},
          {"delete 2", {"a", "b", "c"}},
          {"undo", {"a", "b", "c"}},
          {"redo", {"a", "b", "c"}}}},
        {"remove, an object before it deleted directly",
         removeAt(1),
         {"a", "c"},
         {{"delete 0", {"c"}}, {"undo", {"b", "c"}}, {"redo", {"c"}}}},
        {"remove, an object inserted before it and moves while undone",
         removeAt(1),
         {"a", "c"},
         {{"insert y 0", {"y", "a", "c"}},
          {"undo", {"y", "a", "b", "c"}},
          {"swap 0 3", {"c", "a", "b", "y"}},
          {"redo", {"c", "a", "y"}},
          {"undo", {"c", "a", "b", "y"}}}},
        {"remove, the object deleted directly once back",
         removeAt(1),
         {"a", "c"},
         {{"undo", {"a", "b", "c"}}, {"delete 1", {"a", "c"}}, {"redo", {"a", "c"}}, {"undo", {"a", "c"}}}},
        {"reorder, an object deleted directly",
         reverse,
         {"c", "b", "a"},
         {{"delete 1", {"c", "a"}}, {"undo", {"a", "c"}}, {"redo", {"c", "a"}}}},
        {"reorder, an object inserted directly",
         reverse,
         {"c", "b", "a"},
         {{"insert y 1", {"c", "y", "b", "a"}},
          {"undo", {"a", "y", "b", "c"}},
          {"redo", {"c", "y", "b", "a"}}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases do not use the fixture's container and history: each has its own, so that
        // direct changes and recorded actions cannot reach the next case.
        COMPtr<IContainer> fresh = NewMasterContainer();
        std::vector<COMPtr<NamedItem>> kept;
        for (const char *item : {"a", "b", "c"})
        {
            kept.push_back(MakeItem(item));
            fresh->Append(Identity(kept.back().get()));
        }
        // Held for the whole case, since an object may be out of the container between an undo and
        // a redo, and y may go in at a later step.
        const COMPtr<NamedItem> x = MakeItem("x"), y = MakeItem("y");
        COMPtr<IUndoHistory> edits(new ZAFExecutor);
        edits->Execute(c.make(fresh.get(), Identity(x.get())));
        // The result of Execute is not looked at, so this makes sure that the action was recorded;
        // without it the undo steps would have nothing to work on.
        ASSERT_EQ(edits->CanUndo(), S_OK) << "done and recorded";
        ASSERT_EQ(NamesIn(fresh.get()), c.done);
        for (const Step &step : c.steps)
        {
            // "swap 1 2" is read as a verb and two positions, "insert y 0" as a verb, a name and a
            // position. The name serves the reader only: the object put in is y whatever it says.
            // A number that cannot be read falls through to FAIL, which ends the test.
            std::istringstream words(step.change);
            std::string verb;
            words >> verb;
            DWORD first = 0, second = 0;
            if (verb == "undo")
                edits->Undo();
            else if (verb == "redo")
                edits->Redo();
            else if (verb == "delete" && words >> first)
                fresh->Delete(first);
            else if (verb == "swap" && words >> first >> second)
                fresh->Swap(first, second);
            else if (std::string object; verb == "insert" && words >> object >> first)
                fresh->InsertAt(static_cast<LONG>(first), Identity(y.get()));
            else
                FAIL() << "no such step: " << step.change;
            EXPECT_EQ(NamesIn(fresh.get()), step.after) << "after " << step.change;
        }
    }
}
