// The framework's undo history class: made through its class object, alone, answering IUndoHistory only.

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/undo/TestActions.h"

#include "zaf/client/ClassObjectBase.h"
#include "zafcore/undo/ZAFExecutor.h"

#include <gtest/gtest.h>

using undo_test::LoggingAction;

TEST(ZAFExecutor, TheClassObjectMakesHistoriesThatAnswerIUndoHistoryOnly)
{
    COMPtr<IGenericClassObject> histories(new ZAFClass<ZAFExecutor>(ZafClass::Executor));
    TestController outer;
    COMPtr<IUndoHistory> history;
    // Creation as part of an outer object is refused, even though the interface asked for is one
    // the class answers.
    EXPECT_EQ(histories->CreateInstance(&outer, IUndoHistory::iid, history.putVoid()), E_FAIL);
    ASSERT_EQ(histories->CreateInstance(nullptr, IUndoHistory::iid, history.putVoid()), S_OK);
    // The caller's pointer holds the only reference, so nothing else keeps the new history alive.
    EXPECT_EQ(CountOf(history.get()), 1u);
    EXPECT_FALSE(QueryAs<IExecutor>(history.get()));
    COMPtr<IUnknown> identity(history.get(), IID_IUnknown);
    // COM tells objects apart by their IUnknown pointer, so the query must lead back to the same
    // address.
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(history.get()));
}

TEST(ZAFExecutor, AHistoryHoldsItsActionsUntilItGoes)
{
    // The log stands outside the block because the actions write to it while the history is being
    // destroyed.
    std::vector<std::string> log;
    {
        COMPtr<IUndoHistory> history(new ZAFExecutor);
        history->Execute(COMPtr<IAction>(new LoggingAction(&log, "A")).get());
        history->Execute(COMPtr<IAction>(new LoggingAction(&log, "B")).get());
        // Marking the start as pending leaves the recorded actions in place: the Undo that follows
        // still reaches B.
        EXPECT_EQ(history->SetStartPending(1), S_OK);
        history->Undo();
        EXPECT_EQ(log, (std::vector<std::string>{"do A", "do B", "undo B"}));
    }
    // Leaving the block releases the undone B and then A, without undoing A.
    EXPECT_EQ(log, (std::vector<std::string>{"do A", "do B", "undo B", "gone B", "gone A"}));
}
