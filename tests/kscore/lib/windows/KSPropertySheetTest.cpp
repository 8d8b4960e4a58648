// Property sheets make one visit one undoable step: OK records the pages' changes as one composite
// action, Cancel undoes them.

#include "kscore/lib/windows/KSPropertySheet.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "tests/common/RealFramework.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Runs property sheets from script and checks what a visit leaves in the edited values and in the
// undo history. The pages write to the fixture at once, so the values have already changed when
// the sheet closes. OK gathers an action from each changed page into one step for the history,
// while Cancel puts the old values back. The actions count their living instances, which lets the
// tests see whether any outlasted its use.
constexpr DialogItem kPageItems[] = {{"edit", 100, "", 10, 10, 80, 12, WS_TABSTOP}};
constexpr DialogResource kPage{"Page", 0, 0, 120, 60, WS_CHILD, 8, kPageItems};

// What the sheet edits: two values a visit may change.
struct Fixture
{
    // These defaults are the values that Cancel and Undo have to bring back.
    int level = 50;
    std::string name = "Spot 1";
};

// Sets a value of the fixture from one value to another.
template <class T> class SetValueAction final : public ActionBase
{
public:
    // Holds references to the value and the counter, so both must outlive the action, including
    // any time it spends in a history.
    SetValueAction(T &value, T before, T after, int &alive)
        : ActionBase("Set value"), mValue(value), mBefore(before), mAfter(after), mAlive(alive)
    {
        ++mAlive;
    }

private:
    // Being private, it keeps outside code from deleting an action directly; the action goes when
    // its last reference is released.
    ~SetValueAction() override { --mAlive; }
    bool DoIt() override
    {
        // The page has already written this value by the time OK records the step, so the
        // assignment matters chiefly for Redo.
        mValue = mAfter;
        return true;
    }
    void UndoIt() override { mValue = mBefore; }

    T &mValue;
    T mBefore;
    T mAfter;
    int &mAlive;
};

// A page that changes one value of the fixture live and describes the change when asked.
template <class T> class ValuePage final : public KSPropertyPageBase
{
public:
    // The start value is copied on construction, so the fixture must hold its original values when
    // the sheet is built.
    ValuePage(KSPropertySheet *sheet, const char *title, T &value, int &alive)
        : KSPropertyPageBase(sheet, kPage, title), mValue(value), mStart(value), mAlive(alive)
    {
    }

    // What the user's editing does.
    void Change(T value) { mValue = value; }

    IAction *MakeChangeAction() override
    {
        // A null result means nothing to record. Changing a value and setting it back counts as no
        // change too.
        if (mValue == mStart)
            return nullptr;
        // For a level moved from 50 to 80 the action carries 50 as before and 80 as after,
        // whatever steps lay between.
        return new SetValueAction<T>(mValue, mStart, mValue, mAlive);
    }

private:
    T &mValue;
    T mStart;
    int &mAlive;
};

class KSPropertySheetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureRealFramework());
        ASSERT_TRUE(owner.Create());
    }

    // A sheet with a level page and a name page on the target.
    struct Sheet
    {
        // The pages are given the address of the sheet, so the sheet must be constructed first.
        // Members are built in the order of their declaration, which has to stay as it is.
        Sheet(TWindow *owner, IUnknown *target, Fixture &fixture, int &alive)
            : sheet(owner, "Fixture", target, ORX::String("Fixture Properties")),
              level(new ValuePage<int>(&sheet, "Level", fixture.level, alive)),
              name(new ValuePage<std::string>(&sheet, "Name", fixture.name, alive))
        {
        }
        KSPropertySheet sheet;
        ValuePage<int> *level;
        ValuePage<std::string> *name;
    };

    static ORX::String UndoName(IUndoHistory *history)
    {
        ORX::String name;
        history->GetUndoName(&name);
        return name;
    }

    TApplication application{"propertysheettests"};
    TWindow owner;
    // Declared ahead of the scope that refers to it, so the scope ends first.
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
    Fixture fixture;
    int alive = 0;
};
} // namespace

TEST_F(KSPropertySheetTest, OkWithoutChangesRecordsOneEmptyStepNamedAfterTheSheet)
{
    COMPtr<IUndoHistory> history = CreateUndoHistory();
    // The history itself is the target here, and the sheet finds the place for its step through
    // it.
    Sheet s(&owner, history.get(), fixture, alive);
    script.WorkDialog([](TDialog &dialog) {
        auto &sheet = dynamic_cast<KSPropertySheet &>(dialog);
        EXPECT_EQ(sheet.GetPages().size(), 2u);
        EXPECT_EQ(sheet.GetCurrentPage(), 0);
        sheet.CmOk();
    });
    EXPECT_EQ(s.sheet.Execute(), IDOK);
    // Even a visit that changed nothing leaves a step that can be undone.
    EXPECT_EQ(history->CanUndo(), S_OK);
    EXPECT_EQ(UndoName(history.get()), "Fixture Properties");
    // The sheet gives up its composite once the visit is over.
    EXPECT_EQ(s.sheet.GetCompositeAction(), nullptr);
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(KSPropertySheetTest, CancelRestoresWhatThePagesChanged)
{
    COMPtr<IUndoHistory> history = CreateUndoHistory();
    {
        // The block destroys the sheet before the checks, so the count of living actions no longer
        // includes any the sheet might hold.
        Sheet s(&owner, history.get(), fixture, alive);
        script.WorkDialog([&s](TDialog &dialog) {
            s.level->Change(80);
            s.name->Change("Wash 3");
            dialog.CmCancel();
        });
        EXPECT_EQ(s.sheet.Execute(), IDCANCEL);
    }
    EXPECT_EQ(fixture.level, 50);
    EXPECT_EQ(fixture.name, "Spot 1");
    // CanUndo answers with a result code, so it is compared with S_OK and not used as a truth
    // value.
    EXPECT_NE(history->CanUndo(), S_OK);
    EXPECT_EQ(alive, 0);
}

TEST_F(KSPropertySheetTest, ChangesOnTwoPagesAreUndoneTogether)
{
    COMPtr<IUndoHistory> history = CreateUndoHistory();
    {
        Sheet s(&owner, history.get(), fixture, alive);
        script.WorkDialog([&s](TDialog &dialog) {
            s.level->Change(80);
            s.name->Change("Wash 3");
            dialog.CmOk();
        });
        EXPECT_EQ(s.sheet.Execute(), IDOK);
    }
    EXPECT_EQ(fixture.level, 80);
    EXPECT_EQ(fixture.name, "Wash 3");
    // A single Undo brings back both values and empties the history, which shows that the two
    // pages share one step.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(fixture.level, 50);
    EXPECT_EQ(fixture.name, "Spot 1");
    EXPECT_NE(history->CanUndo(), S_OK);
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(fixture.level, 80);
    EXPECT_EQ(fixture.name, "Wash 3");
}

TEST_F(KSPropertySheetTest, OkWithoutAnUndoHistoryKeepsTheChangesAndDropsTheStep)
{
    struct Case
    {
        const char *name;
        COMPtr<IUnknown> target;
    };
    // The action in the second row is just a convenient COM object that offers no undo history. It
    // is counted in alive.
    Case cases[] = {
        {"no target", nullptr},
        {"a target without an undo history",
         COMPtr<IUnknown>(static_cast<IAction *>(new SetValueAction<int>(fixture.level, 0, 0, alive)))},
    };
    for (Case &c : cases)
    {
        // The previous row left the level at 70, which would make the change to 70 look like none.
        fixture = Fixture();
        // A counter of its own for each row, because the target in the second row keeps alive from
        // reaching zero.
        int changes = 0;
        {
            Sheet s(&owner, c.target.get(), fixture, changes);
            script.WorkDialog([&s](TDialog &dialog) {
                s.level->Change(70);
                dialog.CmOk();
            });
            EXPECT_EQ(s.sheet.Execute(), IDOK) << c.name;
        }
        EXPECT_EQ(fixture.level, 70) << c.name;
        // The gathered change went with the composite instead of staying behind.
        EXPECT_EQ(changes, 0) << c.name;
    }
}
