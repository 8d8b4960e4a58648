/*
 * Checks an action made of sub-actions: it does them in order, undoes them in reverse and releases
 * them last first. Handing it an action does that action at once and records it; executing it with
 * flags runs the recorded ones again. LoggingAction writes "do", "undo" and "gone" lines to a log
 * owned by the test, and the tests compare that log.
 */
#include "zaf/client/CompositeAction.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>

namespace {
// Writes to a log it does not own, even from its destructor, so a test must declare the log before
// the composite that holds the actions.
class LoggingAction final : public ActionBase
{
public:
    // The result is what DoIt reports; false stands for an action that did nothing.
    LoggingAction(std::vector<std::string> *log, const std::string &name, bool result = true)
        : ActionBase(ORX::String(name)), mLog(log), mResult(result)
    {
    }
    ~LoggingAction() override { mLog->push_back("gone " + Name().narrow()); }

private:
    bool DoIt() override
    {
        mLog->push_back("do " + Name().narrow());
        return mResult;
    }
    void UndoIt() override { mLog->push_back("undo " + Name().narrow()); }
    std::vector<std::string> *mLog;
    bool mResult;
};

// Gives the composite's IExecutor face, holding a reference of its own on the same object.
COMPtr<IExecutor> executorOf(CompositeAction *composite)
{
    return COMPtr<IExecutor>(composite);
}
} // namespace

TEST(CompositeAction, AnEmptyCompositeDoesNothingAndSucceeds)
{
    COMPtr<CompositeAction> composite(new CompositeAction("Nothing"));
    SHORT flags = 0;
    EXPECT_EQ(composite->Execute(&flags), S_OK);
    // S_FALSE does not mark an empty composite: the test below expects it after real undo work as
    // well.
    EXPECT_EQ(composite->Undo(&flags), S_FALSE);
    EXPECT_EQ(composite->SubActionCount(), 0u);
}

TEST(CompositeAction, ExecutesInOrderAndUndoesInReverse)
{
    std::vector<std::string> log;
    COMPtr<CompositeAction> composite(new CompositeAction("Edit"));
    COMPtr<IExecutor> executor = executorOf(composite.get());
    for (const char *name : {"X", "Y", "Z"})
        EXPECT_EQ(executor->Execute(new LoggingAction(&log, name)), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"do X", "do Y", "do Z"})) << "each edit is done at once";
    // Each edit already ran when it was handed in, so the log is emptied to show only the repeat
    // and the undo.
    log.clear();
    SHORT flags = 0;
    EXPECT_EQ(composite->Execute(&flags), S_OK);
    EXPECT_EQ(composite->Undo(&flags), S_FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{"do X", "do Y", "do Z", "undo Z", "undo Y", "undo X"}));
}

TEST(CompositeAction, RecordsActionsThatDidNothingAndSucceedsAnyway)
{
    std::vector<std::string> log;
    COMPtr<CompositeAction> composite(new CompositeAction("Edit"));
    // DoIt returns false here, yet the call must answer S_OK and the action must count as a
    // sub-action.
    EXPECT_EQ(composite->Execute(static_cast<IAction *>(new LoggingAction(&log, "refused", false))), S_OK);
    EXPECT_EQ(composite->SubActionCount(), 1u);
    SHORT flags = 0;
    EXPECT_EQ(composite->Execute(&flags), S_OK);
    // The cast picks the overload that takes an action; a bare nullptr would fit the one that
    // takes flags just as well.
    EXPECT_EQ(composite->Execute(static_cast<IAction *>(nullptr)), E_POINTER);
}

TEST(CompositeAction, AnswersExecutorAndActionAsOneObject)
{
    COMPtr<CompositeAction> composite(new CompositeAction("Edit"));
    IAction *asAction = static_cast<IAction *>(composite.get());
    COMPtr<IExecutor> executor = QueryAs<IExecutor>(asAction);
    ASSERT_TRUE(executor);
    COMPtr<IAction> action = QueryAs<IAction>(executor.get());
    EXPECT_EQ(action.get(), asAction);
    // COM identity: the two faces may have different addresses, but asking either for IUnknown
    // must give the same pointer.
    COMPtr<IUnknown> a(asAction, IID_IUnknown);
    COMPtr<IUnknown> b(executor.get(), IID_IUnknown);
    EXPECT_EQ(a.get(), b.get());
    ORX::String name;
    action->GetName(&name);
    EXPECT_EQ(name, "Edit");
}

class CompositeActionDiagnosticsTest : public FrameworkTest
{
};

TEST_F(CompositeActionDiagnosticsTest, TheLastReleaseReleasesSubActionsLastFirstBeforeTheCompositeGoes)
{
    std::vector<std::string> log;
    auto *composite = new CompositeAction("Edit");
    // The notification carries an untyped pointer that is compared by address, so the IObjInfo
    // face is taken now, while the object exists.
    void *compositeFace = static_cast<IObjInfo *>(composite);
    // The only reference the test takes, so the Release below is the last one.
    composite->AddRef();
    for (const char *name : {"X", "Y"})
        composite->Execute(static_cast<IAction *>(new LoggingAction(&log, name)));
    // The composite does not log its own end, so its ObjectGone notification is turned into a log
    // line; the address check ignores notifications about other objects.
    fw.broadcast.onNotify = [&](const Notification &n) {
        if (n.eventId == ZafDiag::ObjectGone && n.data == compositeFace)
            log.push_back("gone composite");
    };
    log.clear();
    composite->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"gone Y", "gone X", "gone composite"}));
}
