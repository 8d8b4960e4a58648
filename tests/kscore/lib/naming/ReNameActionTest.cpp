// Renames as undoable actions: of an object on its own and of an item of a container.

#include "tests/kscore/lib/naming/NamingTestObjects.h"
#include "tests/zafcore/messages/MessageTestSupport.h"

#include "kscore/lib/naming/ReNameAction.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace naming_test;

// Records the positions a container reports as changed and ignores its other events. Its Release
// only counts, so a log can live on the stack. The tests declare it after the container, which
// means it is destroyed first; each test therefore has to call RemoveObserver before it ends, or
// the container would keep a pointer to a dead log.
class ChangeLog final : public IContainerObserver
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid != IID_IUnknown && iid != IContainerObserver::iid)
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        // By the rules of COM, a pointer handed out by QueryInterface carries a reference that the
        // caller releases.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return S_OK; }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return S_OK; }
    HRESULT OnReset(IContainer *) override { return S_OK; }
    HRESULT OnItemChanged(IContainer *, DWORD position, DWORD) override
    {
        changed.push_back(position);
        return S_OK;
    }
    ULONG refs = 1;
    std::vector<DWORD> changed;
};

std::string ActionName(IAction *action)
{
    ORX::String name;
    action->GetName(&name);
    return name.narrow();
}
} // namespace

TEST(ReNameAction, UndoGivesBackTheExactOldNameAndRedoTheNewOne)
{
    // The trailing blank belongs to the name, and undo has to bring it back untrimmed.
    COMPtr<TestNamed> object = MakeNamed("Front Wash ", 1);
    ORX::String newName("Back");
    COMPtr<IAction> action(object->MakeRenameAction(&newName));
    ASSERT_TRUE(action);
    EXPECT_EQ(ActionName(action.get()), "Re-name object");
    // The action holds its own copy of the new name, so a change to the caller's string reaches
    // neither the first Execute nor the one after the undo.
    newName = "changed after the action was made";

    SHORT flags = 0;
    EXPECT_EQ(action->Execute(&flags), S_OK);
    EXPECT_EQ(object->Text(), "Back");
    action->Undo(&flags);
    EXPECT_EQ(object->Text(), "Front Wash ");
    // Redo is simply a second Execute, so an action has to stay repeatable after its Undo.
    EXPECT_EQ(action->Execute(&flags), S_OK);
    EXPECT_EQ(object->Text(), "Back");
}

TEST(ReNameAction, TheOldNameIsTheNameWhenTheActionIsMade)
{
    COMPtr<TestNamed> object = MakeNamed("First", 1);
    // The constructor reads "First" as the old name. The rename to "Second" happens before
    // Execute, so Undo skips it and goes back to "First". An action made long before it is
    // executed would therefore undo more than its own step.
    COMPtr<IAction> action(new ReNameAction(object.get(), ORX::String("Third")));
    ORX::String second("Second");
    object->SetName(&second);
    action->Execute(nullptr);
    action->Undo(nullptr);
    EXPECT_EQ(object->Text(), "First");
}

TEST(ReNameIndexItemAction, TheContainerReportsTheItemChangedOnDoAndUndo)
{
    COMPtr<IContainer> container = NewContainer();
    Fill(container.get(), {"A", "B", "C"}, 1);
    ChangeLog log;
    container->AddObserver(&log);

    // Positions count from zero, so 1 is "B". Going through the container, rather than renaming
    // the object alone, is what lets its observers hear of the change.
    COMPtr<IAction> action(new ReNameIndexItemAction(container.get(), 1, "Bee"));
    EXPECT_EQ(ActionName(action.get()), "Re-name object");
    EXPECT_EQ(action->Execute(nullptr), S_OK);
    EXPECT_EQ(NamesIn(container.get()), (std::vector<std::string>{"A", "Bee", "C"}));
    EXPECT_EQ(log.changed, (std::vector<DWORD>{1}));
    action->Undo(nullptr);
    EXPECT_EQ(NamesIn(container.get()), (std::vector<std::string>{"A", "B", "C"}));
    // Undo reports the same position once more, which makes two entries in the log.
    EXPECT_EQ(log.changed, (std::vector<DWORD>{1, 1}));
    container->RemoveObserver(&log);
}

TEST(ReNameIndexItemAction, APositionWithoutAnItemGivesAnActionThatDoesNothing)
{
    COMPtr<IContainer> container = NewContainer();
    Fill(container.get(), {"A"}, 1);
    // The container has an item only at position 0. The action can still be made and called:
    // Execute answers S_FALSE for nothing done, and the Undo after it leaves the names alone.
    COMPtr<IAction> action(new ReNameIndexItemAction(container.get(), 5, "Nobody"));
    EXPECT_EQ(action->Execute(nullptr), S_FALSE);
    action->Undo(nullptr);
    EXPECT_EQ(NamesIn(container.get()), std::vector<std::string>{"A"});
}

TEST(ReNameAction, AHistoryUndoesAndRedoesTheRename)
{
    TestFramework();
    COMPtr<IUndoHistory> history = CreateUndoHistory();
    ASSERT_TRUE(history);
    COMPtr<TestNamed> object = MakeNamed("Cyc", 9);
    ORX::String newName("Cyclorama");
    // The history runs the action itself and keeps it for undo, so the test does not call the
    // action's own Execute.
    history->Execute(object->MakeRenameAction(&newName));
    EXPECT_EQ(object->Text(), "Cyclorama");
    ORX::String undoName;
    // The history passes on the name of the action that the next Undo would take back.
    history->GetUndoName(&undoName);
    EXPECT_EQ(undoName.narrow(), "Re-name object");
    history->Undo();
    EXPECT_EQ(object->Text(), "Cyc");
    history->Redo();
    EXPECT_EQ(object->Text(), "Cyclorama");
    history->Clear();
}

// A rename to the name the object has is no step on any path: the history keeps nothing to undo, and the
// container reports no change.
TEST(ReNameAction, ARenameToThePresentNameIsNoStep)
{
    TestFramework();
    COMPtr<IUndoHistory> history = CreateUndoHistory();
    ASSERT_TRUE(history);
    COMPtr<IContainer> container = NewContainer();
    Fill(container.get(), {"Front", "Back"}, 1);
    ChangeLog log;
    container->AddObserver(&log);
    COMPtr<TestNamed> object = MakeNamed("Cyc", 9);
    ORX::String same("Cyc");
    struct Case
    {
        const char *name;
        COMPtr<IAction> action;
    };
    // Both ways to rename go through the same checks: the object from "Cyc" to "Cyc", and the item
    // at position 1 from "Back" to "Back".
    const Case cases[] = {
        {"an object", COMPtr<IAction>(object->MakeRenameAction(&same))},
        {"an item of a container", COMPtr<IAction>(new ReNameIndexItemAction(container.get(), 1, "Back"))},
    };
    for (const Case &c : cases)
    {
        history->Execute(c.action.get());
        // S_FALSE means no here. It is a success code like S_OK, so the result has to be compared
        // with the value itself.
        EXPECT_EQ(history->CanUndo(), S_FALSE) << c.name;
    }
    EXPECT_EQ(object->Text(), "Cyc");
    EXPECT_EQ(NamesIn(container.get()), (std::vector<std::string>{"Front", "Back"}));
    // Equal names alone would prove little, since setting the same text again could still send a
    // change; the empty log rules that out.
    EXPECT_TRUE(log.changed.empty());
    container->RemoveObserver(&log);
    history->Clear();
}
