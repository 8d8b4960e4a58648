// The undo history: what it records, what Undo and Redo do, its hooks and its boot-log lines.

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/undo/TestActions.h"

#include "zaf/client/CompositeAction.h"
#include "zafcore/undo/Executor.h"

#include <gtest/gtest.h>

namespace {
using namespace undo_test;
using Log = std::vector<std::string>;

// An executor whose hooks log their calls.
class HookedExecutor final : public Executor
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return E_NOTIMPL; }
    // The fixture holds this executor as a plain member, so the counts are fixed and no Release
    // can delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    Log hooks;

private:
    void OnActionFlagged() override { hooks.push_back("flagged"); }
    void OnFirstExecute() override { hooks.push_back("first"); }
    void OnForward(SHORT forward) override { hooks.push_back("forward " + std::to_string(forward)); }
};

// An action that reports no changed parts.
class QuietAction final : public ComObject<IAction>
{
public:
    // Clearing the flags while answering S_OK makes an action that is recorded but gives the
    // executor no reason to call OnActionFlagged.
    HRESULT Execute(SHORT *flags) override
    {
        *flags = 0;
        return S_OK;
    }
    HRESULT Undo(SHORT *flags) override
    {
        *flags = 0;
        return S_FALSE;
    }
    HRESULT GetName(ORX::String *name) override
    {
        *name = "Quiet";
        return S_OK;
    }
    HRESULT GetSubAction(IAction **out) override
    {
        *out = nullptr;
        return S_OK;
    }
};

class ExecutorTest : public ::testing::Test
{
protected:
    // The action keeps a pointer to the fixture's log and writes to it even from its destructor,
    // so "gone" lines show when the last reference is dropped.
    COMPtr<LoggingAction> action(const std::string &name, bool done = true)
    {
        return COMPtr<LoggingAction>(new LoggingAction(&log, name, done));
    }
    std::string undoName()
    {
        // The name starts out filled so that a refusal shows what became of it: "none:" means it
        // was emptied, "none:stale" that it was left alone.
        ORX::String name("stale");
        return history.GetUndoName(&name) == S_OK ? name.narrow() : "none:" + name.narrow();
    }
    std::string redoName()
    {
        ORX::String name("stale");
        return history.GetRedoName(&name) == S_OK ? name.narrow() : "none:" + name.narrow();
    }

    // The log is declared before the history because members are destroyed in reverse order: the
    // history lets its actions go first, and their destructors still write here.
    Log log;
    HookedExecutor history;
};
} // namespace

TEST_F(ExecutorTest, ANewActionAfterUndoingCutsOffTheRedoPart)
{
    // The temporary pointer gives up its reference at the end of each statement, which leaves the
    // history as the only holder of the action.
    for (const char *name : {"A", "B", "C"})
        EXPECT_EQ(history.Execute(action(name).get()), S_FALSE) << "recorded actions answer S_FALSE too";
    EXPECT_EQ(history.Undo(), S_OK);
    EXPECT_EQ(history.Undo(), S_OK);
    EXPECT_EQ(undoName(), "A");
    EXPECT_EQ(redoName(), "B");

    log.clear();
    history.Execute(action("D").get());
    // D runs before the redo part is dropped, and that part goes from its newest end: with A, B, C
    // recorded and two undone, C is released before B.
    EXPECT_EQ(log, (Log{"do D", "gone C", "gone B"})) << "the undone actions go";
    EXPECT_EQ(history.CanRedo(), S_FALSE);
    EXPECT_EQ(history.Redo(), E_FAIL);
    EXPECT_EQ(redoName(), "none:");

    // The history is A, D.
    EXPECT_EQ(undoName(), "D");
    history.Undo();
    EXPECT_EQ(undoName(), "A");
    history.Undo();
    EXPECT_EQ(history.CanUndo(), S_FALSE);
    EXPECT_EQ(redoName(), "A");
    history.Redo();
    EXPECT_EQ(redoName(), "D");
    history.Redo();
    EXPECT_EQ(history.CanRedo(), S_FALSE);
}

TEST_F(ExecutorTest, UndoAndRedoUndoAndDoTheActionsInTurn)
{
    history.Execute(action("A").get());
    history.Execute(action("B").get());
    // Drops the two "do" lines of the set-up, so that the expected log holds only what Undo and
    // Redo cause.
    log.clear();
    history.Undo();
    history.Undo();
    history.Redo();
    EXPECT_EQ(log, (Log{"undo B", "undo A", "do A"}));
}

TEST_F(ExecutorTest, AnActionThatDidNothingIsNotRecorded)
{
    history.Execute(action("A").get());
    COMPtr<LoggingAction> idle = action("Idle", false);
    EXPECT_EQ(history.Execute(idle.get()), S_FALSE);
    EXPECT_EQ(undoName(), "A");
    // The one reference left is the test's own pointer.
    EXPECT_EQ(CountOf(static_cast<IAction *>(idle.get())), 1u) << "the history kept no reference";
    // A single Undo empties the history, which shows that Idle took no place after A.
    history.Undo();
    EXPECT_EQ(history.CanUndo(), S_FALSE);
}

TEST_F(ExecutorTest, AFreshHistoryHasNothingToUndoOrRedo)
{
    EXPECT_EQ(history.CanUndo(), S_FALSE);
    EXPECT_EQ(history.CanRedo(), S_FALSE);
    EXPECT_EQ(undoName(), "none:") << "the name is emptied";
    EXPECT_EQ(history.Undo(), E_FAIL);
    EXPECT_EQ(history.Redo(), E_FAIL);
    // A null action is accepted as nothing to do; the check below shows that it reaches no hook,
    // not even the one for the first execution.
    EXPECT_EQ(history.Execute(nullptr), S_OK);
    EXPECT_TRUE(history.hooks.empty());
}

TEST_F(ExecutorTest, OnlyExecuteWritesABootLogLine)
{
    PublishedBootLog bootLog;
    history.Execute(action("Insert Cue").get());
    history.Undo();
    history.Redo();
    history.Execute(action("Patch dimmers").get());
    // This action reports that it did nothing and is not recorded, yet its line is expected: the
    // line depends on the call, not on the outcome. Undo and Redo above add none.
    history.Execute(action("Nothing", false).get());
    Log executing;
    for (const std::string &line : bootLog.Lines())
        if (line.rfind("Executing", 0) == 0)
            executing.push_back(line);
    EXPECT_EQ(executing, (Log{"Executing Insert Cue", "Executing Patch dimmers", "Executing Nothing"}));
}

TEST_F(ExecutorTest, HooksFollowTheHistory)
{
    history.Execute(action("A").get());
    history.Execute(action("Idle", false).get());
    history.Undo();
    history.Redo();
    COMPtr<QuietAction> quiet(new QuietAction);
    history.Execute(quiet.get());
    history.Undo();
    // In turn: A gives "first", "forward 1", "flagged"; Idle gives nothing; Undo gives "flagged";
    // Redo gives "forward 1", "flagged"; the quiet action gives "forward 1" alone, and undoing it
    // gives nothing.
    EXPECT_EQ(history.hooks,
              (Log{"first", "forward 1", "flagged", "flagged", "forward 1", "flagged", "forward 1"}));

    history.hooks.clear();
    // Makes the next recorded action count as a first one again, although the history is not
    // empty: B brings "first" once more, C after it does not.
    EXPECT_EQ(history.SetStartPending(1), S_OK);
    history.Execute(action("B").get());
    history.Execute(action("C").get());
    EXPECT_EQ(history.hooks, (Log{"first", "forward 1", "flagged", "forward 1", "flagged"}));
}

TEST_F(ExecutorTest, ACompositeActionIsOneStepUndoneInReverse)
{
    COMPtr<CompositeAction> edit(new CompositeAction("Edit fixtures"));
    for (const char *name : {"a", "b", "c"})
        edit->Execute(static_cast<IAction *>(action(name).get()));
    // What the log holds after this comes from the history running the composite, not from putting
    // its parts together.
    log.clear();
    history.Execute(static_cast<IAction *>(edit.get()));
    EXPECT_EQ(undoName(), "Edit fixtures");
    history.Undo();
    EXPECT_EQ(history.CanUndo(), S_FALSE);
    EXPECT_EQ(log, (Log{"do a", "do b", "do c", "undo c", "undo b", "undo a"}));
}

TEST_F(ExecutorTest, AnActionMayExecuteFurtherActionsWhileItRuns)
{
    COMPtr<LoggingAction> outer = action("Outer");
    // Inner is executed from within Outer's DoIt, so the history is entered again before the outer
    // call has returned.
    outer->whileDoing = [this] { history.Execute(action("Inner").get()); };
    history.Execute(outer.get());
    // Inner finishes first and is recorded first, so the history reads Inner, Outer and Undo meets
    // Outer before Inner.
    EXPECT_EQ(undoName(), "Outer");
    history.Undo();
    EXPECT_EQ(undoName(), "Inner");
}

TEST_F(ExecutorTest, ClearLetsEveryActionGo)
{
    history.Execute(action("A").get());
    history.Execute(action("B").get());
    history.Undo();
    log.clear();
    EXPECT_EQ(history.Clear(), S_OK);
    // Both the undone B and the still undoable A are released, newest first, and neither is undone
    // on the way out.
    EXPECT_EQ(log, (Log{"gone B", "gone A"}));
    EXPECT_EQ(history.CanUndo(), S_FALSE);
    EXPECT_EQ(history.CanRedo(), S_FALSE);
}
