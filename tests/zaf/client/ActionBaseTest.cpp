/*
 * Tests the base class of undoable actions through a small subclass that counts its DoIt and
 * UndoIt calls and answers DoIt with a chosen result. The tests call Execute and Undo and read the
 * counters to see that each call reached its hook once. The last test runs on a fake framework,
 * whose recorded broadcasts show the notices sent when an action is created and when it goes.
 */
#include "zaf/client/ActionBase.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>

namespace {
class CountingAction final : public ActionBase
{
public:
    CountingAction(const char *name, bool result) : ActionBase(name), mResult(result) {}
    int done = 0;
    int undone = 0;

private:
    bool DoIt() override
    {
        ++done;
        return mResult;
    }
    void UndoIt() override { ++undone; }
    bool mResult;
};
} // namespace

TEST(ActionBase, ExecuteReportsWhetherSomethingWasDone)
{
    struct Case
    {
        bool doItResult;
        HRESULT expected;
    };
    for (const Case c : {Case{true, S_OK}, Case{false, S_FALSE}})
    {
        COMPtr<CountingAction> action(new CountingAction("Patch dimmers", c.doItResult));
        // Starts at 0, so the -1 below, every bit set, must come from the call.
        SHORT flags = 0;
        EXPECT_EQ(action->Execute(&flags), c.expected) << c.doItResult;
        EXPECT_EQ(flags, SHORT(-1)) << c.doItResult;
        EXPECT_EQ(action->done, 1) << c.doItResult;
    }
}

TEST(ActionBase, UndoAlwaysAnswersSFalseWithEveryChangeBit)
{
    COMPtr<CountingAction> action(new CountingAction("Insert Cue", true));
    SHORT flags = 0;
    EXPECT_EQ(action->Undo(&flags), S_FALSE);
    EXPECT_EQ(flags, SHORT(-1));
    EXPECT_EQ(action->undone, 1);
}

TEST(ActionBase, NameAndSubActionAndInterfaces)
{
    COMPtr<CountingAction> action(new CountingAction("Insert Cue", true));
    ORX::String name;
    EXPECT_EQ(action->GetName(&name), S_OK);
    EXPECT_EQ(name, "Insert Cue");
    // A junk non-null pointer goes in, so the null afterwards shows that GetSubAction writes its
    // out parameter. The junk is never dereferenced.
    IAction *sub = reinterpret_cast<IAction *>(1);
    EXPECT_EQ(action->GetSubAction(&sub), S_OK);
    EXPECT_EQ(sub, nullptr);
    EXPECT_TRUE(QueryAs<IAction>(static_cast<IAction *>(action.get())));
    EXPECT_FALSE(QueryAs<IObjInfo>(static_cast<IAction *>(action.get()))) << "diagnostics are not offered";
}

TEST(ActionBase, TheLastReleaseDestroysTheAction)
{
    auto *action = new CountingAction("x", true);
    EXPECT_EQ(action->AddRef(), 1u);
    EXPECT_EQ(action->AddRef(), 2u);
    EXPECT_EQ(action->Release(), 1u);
    EXPECT_EQ(action->Release(), 0u);
}

class ActionBaseDiagnosticsTest : public FrameworkTest
{
};

TEST_F(ActionBaseDiagnosticsTest, AnActionIsAnnouncedWhileItLives)
{
    auto *action = new CountingAction("x", true);
    action->AddRef();
    // Taken before the Release that ends the action, and only compared later. The cast matters:
    // with several bases, the IObjInfo address may differ from the object's own.
    void *face = static_cast<IObjInfo *>(action);
    action->Release();
    ASSERT_EQ(fw.broadcast.notifications.size(), 2u);
    EXPECT_EQ(fw.broadcast.notifications[0].eventId, ZafDiag::ObjectCreated);
    EXPECT_EQ(fw.broadcast.notifications[0].data, face);
    EXPECT_EQ(fw.broadcast.notifications[1].eventId, ZafDiag::ObjectGone);
    EXPECT_EQ(fw.broadcast.notifications[1].data, face);
}
