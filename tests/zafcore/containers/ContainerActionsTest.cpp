// The containers' own undoable actions, run through an undo history.

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/containers/ContainerTestObjects.h"

#include "zafcore/undo/ZAFExecutor.h"

#include <gtest/gtest.h>

namespace {
using namespace containers_test;
using Names = std::vector<std::string>;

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
    history->Execute(container->CreateInsertAction(&name, -1, Identity(x.get())));
    EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c", "x"}));
    history->Undo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c"}));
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
    EXPECT_EQ(first.get(), Identity(items[0].get())) << "the same object";
    history->Redo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"b", "c"}));
    EXPECT_EQ(observer->log, (Names{"removed 0 a", "inserted 0 a", "removed 0 a"}));
}

TEST_F(ContainerActionsTest, AnOrganizeActionReordersWithOneResetEachWay)
{
    ORX::String name("Sort");
    IUnknown *reversed[] = {Identity(items[2].get()), Identity(items[1].get()), Identity(items[0].get())};
    history->Execute(container->CreateOrganizeAction(&name, 3, reversed));
    EXPECT_EQ(NamesIn(container.get()), (Names{"c", "b", "a"}));
    history->Undo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c"}));
    history->Redo();
    EXPECT_EQ(NamesIn(container.get()), (Names{"c", "b", "a"}));
    EXPECT_EQ(observer->log, (Names{"reset", "reset", "reset"}));
}

TEST_F(ContainerActionsTest, AChangeTheContainerRefusesIsNotRecorded)
{
    COMPtr<NamedItem> x = MakeItem("x");
    COMPtr<NamedItem> stranger = MakeItem("s");
    IUnknown *wrongObjects[] = {Identity(items[0].get()), Identity(stranger.get()), Identity(items[2].get())};
    IUnknown *twice[] = {Identity(items[0].get()), Identity(items[0].get()), Identity(items[2].get())};
    IUnknown *tooFew[] = {Identity(items[1].get()), Identity(items[0].get())};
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
        validator->refuseInsert = c.refuseInserts;
        validator->refuseRemove = c.refuseRemovals;
        COMPtr<IAction> action(c.make(container.get()));
        EXPECT_EQ(history->Execute(action.get()), S_FALSE) << c.name;
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
        EXPECT_EQ(CountOf(action.get()), 1u) << c.name << ": the history kept nothing";
        EXPECT_EQ(NamesIn(container.get()), (Names{"a", "b", "c"})) << c.name;
    }
    EXPECT_TRUE(observer->log.empty());
}

TEST_F(ContainerActionsTest, ActionsCarryTheirNamesAndKeepTheirContainer)
{
    ORX::String insert("Insert Cue"), remove("Delete Cue"), sort("Sort Cues");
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
        IAction *sub = c.action.get();
        EXPECT_EQ(c.action->GetSubAction(&sub), S_OK);
        EXPECT_EQ(sub, nullptr) << c.name;
    }
    EXPECT_EQ(CountOf(container.get()), 4u) << "each action holds the container";
}
