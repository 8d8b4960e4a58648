/*
 * Runs the undoable actions that adjusters make, and the action that swaps whole site states,
 * through the framework's undo history. Cue is the model object: its three adjusters are
 * static-lifetime members, so whatever keeps an edit must keep the cue. A test holds the cue
 * through a COMPtr, has an adjuster make an action, hands it to Execute and reads the adjusters
 * back after Undo and Redo. Other tests take the adjuster's site or its id away between making an
 * action and running it.
 */
#include "kscore/lib/adjust/AdjusterAction.h"

#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// A model object whose adjusters are its members.
class Cue final : public RecordingSite
{
public:
    // The third SetRange argument differs by type. For the integer it is the value to start from,
    // hence the 5 that the tests expect. For the double it is the step, so an increment takes fade
    // from its initial 1.0 to 1.5.
    Cue()
    {
        level.SetName("Level");
        level.SetRange(0, 10, 5, "");
        name.SetName("Name");
        name.SetText("Cue 1", true);
        fade.SetName("Fade");
        fade.SetRange(0, 100, 0.5);
        AddAdjuster(&level);
        AddAdjuster(&name);
        AddAdjuster(&fade);
    }
    // Static lifetime means that AddRef and Release on these members do not govern when they die;
    // they go with the cue.
    ADJ::Int level{Adjuster::StaticLifetime, 1, 1};
    ADJ::StringAdjuster name{Adjuster::StaticLifetime, 2, 2};
    ADJ::Double fade{Adjuster::StaticLifetime, 3, 3};
};

using AdjusterActionTest = RealFrameworkTest;

// The edits must hold the cue itself, because a reference to a member adjuster would not keep its
// memory alive.
TEST_F(AdjusterActionTest, UndoAfterTheObjectLeftTheShowActsOnALiveObject)
{
    bool destroyed = false;
    auto *cue = new Cue;
    cue->destroyed = &destroyed;
    COMPtr<IAdjusterSite> owner(cue);
    COMPtr<IUndoHistory> history = NewUndoHistory();
    history->Execute(cue->level.MakeIncrementAction(1));
    history->Execute(cue->name.MakeSetTextAction("Finale", 1));
    // The show lets the cue go; the undo history still holds its edits.
    owner.reset();
    EXPECT_FALSE(destroyed);
    // Undo runs newest first: the name comes back, then the level. The Redo that follows reapplies
    // the level edit, the older of the two.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(cue->name.Text(), "Cue 1");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(cue->level.Value(), 5);
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(cue->level.Value(), 6);
    // Clear drops the redone level edit and the name edit still waiting for redo. Theirs were the
    // last references to the cue.
    history->Clear();
    EXPECT_TRUE(destroyed);
}

// With no site to hold or to search, the action keeps a reference to the adjuster it was made
// from.
TEST_F(AdjusterActionTest, WithoutASiteTheNameIsEmptyAndTheRecordedAdjusterIsKeptAndChanged)
{
    auto *level = new ADJ::Int(Adjuster::CountedLifetime, 1, 1);
    level->AddRef();
    level->SetRange(0, 10, 2, "");
    COMPtr<IAction> action(level->MakeSetDoubleAction(7, 1));
    // From here the action holds the one remaining reference, so the raw level pointer is good for
    // as long as action lives.
    level->Release();
    // The preset text shows that GetName really writes the empty name.
    ORX::String name = "unset";
    action->GetName(&name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(action->Execute(nullptr), S_OK);
    EXPECT_EQ(level->Value(), 7);
    action->Undo(nullptr);
    EXPECT_EQ(level->Value(), 2);
}

// The action remembers id 1 and looks it up when it runs. After SetIds nothing answers to 1, so
// the level stays 5 and the history keeps no step.
TEST_F(AdjusterActionTest, ActionFindsTheAdjusterByIdAndDoesNothingWhenTheIdIsGone)
{
    COMPtr<IAdjusterSite> owner(new Cue);
    Cue *cue = static_cast<Cue *>(owner.get());
    COMPtr<IUndoHistory> history = NewUndoHistory();
    IAction *action = cue->level.MakeIncrementAction(1);
    cue->level.SetIds(9, 9);
    history->Execute(action);
    EXPECT_EQ(cue->level.Value(), 5);
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

// The edits are made directly, outside the history, between two snapshots. Execute therefore
// applies values the cue already has, and the first visible change comes from Undo.
TEST_F(AdjusterActionTest, SiteActionRestoresTheAfterStateAndUndoTheBeforeState)
{
    COMPtr<IAdjusterSite> owner(new Cue);
    Cue *cue = static_cast<Cue *>(owner.get());
    COMPtr<IAdjusterSiteState> before;
    cue->SaveState(before.put());
    cue->level.SetDouble(9, true);
    cue->name.SetText("Blackout", true);
    cue->fade.SetDouble(12.5, true);
    COMPtr<IAdjusterSiteState> after;
    cue->SaveState(after.put());

    COMPtr<IUndoHistory> history = NewUndoHistory();
    history->Execute(new AdjusterSiteAction("Cue Properties", owner.get(), before.get(), after.get()));
    EXPECT_EQ(UndoName(history.get()), "Cue Properties");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(cue->level.Value(), 5);
    EXPECT_EQ(cue->name.Text(), "Cue 1");
    EXPECT_EQ(cue->fade.Value(), 1.0);
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(cue->level.Value(), 9);
    EXPECT_EQ(cue->name.Text(), "Blackout");
    EXPECT_EQ(cue->fade.Value(), 12.5);
    history->Clear();
}

// Once the three local references are dropped, the site action alone holds the cue and both
// states, and Undo still needs the before state.
TEST_F(AdjusterActionTest, SiteActionKeepsItsSiteAndStatesAlive)
{
    bool destroyed = false;
    auto *cue = new Cue;
    cue->destroyed = &destroyed;
    COMPtr<IAdjusterSite> owner(cue);
    COMPtr<IAdjusterSiteState> before;
    cue->SaveState(before.put());
    cue->level.SetDouble(9, true);
    COMPtr<IAdjusterSiteState> after;
    cue->SaveState(after.put());
    COMPtr<IUndoHistory> history = NewUndoHistory();
    history->Execute(new AdjusterSiteAction("Cue Properties", owner.get(), before.get(), after.get()));
    owner.reset();
    before.reset();
    after.reset();
    EXPECT_FALSE(destroyed);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(cue->level.Value(), 5);
    history->Clear();
    EXPECT_TRUE(destroyed);
}

// One edit to try: make builds the action on a fresh cue, and shown reads the text compared with
// before and after.
struct ChangeCase
{
    const char *what;
    std::function<IAction *(Cue &)> make;
    const char *undoName;
    std::function<ORX::String(Cue &)> shown;
    const char *before;
    const char *after;
};

// Some results are rounded or scaled. 2.5 on the integer becomes 3, "2,4" is read with a decimal
// comma and snaps to the 0.5 step as 2.5, and position 0.5 on the range 0 to 100 gives 50.0.
TEST_F(AdjusterActionTest, EveryChangeIsOneUndoStepNamedAfterItsAdjuster)
{
    const ChangeCase cases[] = {
        {"integer text", [](Cue &c) { return c.level.MakeSetTextAction("8", 1); }, "Modify param Level",
         [](Cue &c) { return c.level.Text(); }, "5", "8"},
        {"integer double", [](Cue &c) { return c.level.MakeSetDoubleAction(2.5, 1); }, "Modify param Level",
         [](Cue &c) { return c.level.Text(); }, "5", "3"},
        {"integer position", [](Cue &c) { return c.level.MakeSetPositionAction(1.0, 1); },
         "Modify param Level", [](Cue &c) { return c.level.Text(); }, "5", "10"},
        {"integer decrement", [](Cue &c) { return c.level.MakeDecrementAction(1); }, "Modify param Level",
         [](Cue &c) { return c.level.Text(); }, "5", "4"},
        {"double text", [](Cue &c) { return c.fade.MakeSetTextAction("2,4", 1); }, "Modify param Fade",
         [](Cue &c) { return c.fade.Text(); }, "1.0", "2.5"},
        {"double increment", [](Cue &c) { return c.fade.MakeIncrementAction(1); }, "Modify param Fade",
         [](Cue &c) { return c.fade.Text(); }, "1.0", "1.5"},
        {"double position", [](Cue &c) { return c.fade.MakeSetPositionAction(0.5, 1); }, "Modify param Fade",
         [](Cue &c) { return c.fade.Text(); }, "1.0", "50.0"},
        {"text", [](Cue &c) { return c.name.MakeSetTextAction("Go", 1); }, "Modify param Name",
         [](Cue &c) { return c.name.Text(); }, "Cue 1", "Go"},
    };
    for (const ChangeCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        COMPtr<IAdjusterSite> owner(new Cue);
        Cue &cue = *static_cast<Cue *>(owner.get());
        // Starts the report counts below at zero, whatever building the cue recorded.
        cue.reports.clear();
        COMPtr<IUndoHistory> history = NewUndoHistory();
        EXPECT_EQ(c.shown(cue), c.before);
        history->Execute(c.make(cue));
        EXPECT_EQ(c.shown(cue), c.after);
        EXPECT_EQ(UndoName(history.get()), c.undoName);
        EXPECT_EQ(cue.reports.size(), 1u);
        ASSERT_EQ(history->Undo(), S_OK);
        EXPECT_EQ(c.shown(cue), c.before);
        // Nothing is left after one Undo, so the edit was a single step.
        EXPECT_EQ(history->CanUndo(), S_FALSE);
        EXPECT_EQ(cue.reports.size(), 2u);
        history->Clear();
    }
}
} // namespace
