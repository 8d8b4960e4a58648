// Discrete adjusters: selection by text, data and index, enumeration of the choices, the actions
// of each edit and the shared choice list.

#include "kscore/lib/adjust/DiscreteAdjuster.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// Data values count up from 0 and so equal the indexes: "Red", "Green", "Blue" get 0, 1, 2. Tests
// that need to tell data from index build their own list.
UTIL::RefPtr<ADJ::DiscreteData> MakeChoices(const std::vector<std::string> &texts)
{
    UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
    DWORD data = 0;
    for (const std::string &text : texts)
        choices->AddItem(ORX::String(text), data++);
    return choices;
}

// Records each OnSelect.
class SelectLog final : public ADJ::Discrete
{
public:
    explicit SelectLog(ADJ::DiscreteData *choices) : Discrete(StaticLifetime, choices, 3, 30) {}
    // Keeps the order of the calls as well as their arguments, so a call too many shows up as an
    // extra entry.
    void OnSelect(LONG index, DWORD data) override { selects.push_back({index, data}); }
    std::vector<std::pair<LONG, DWORD>> selects;
};

class DiscreteAdjusterTest : public AdjusterOnSiteTest
{
};

// Asks through the interface. The preset of -99 keeps an index that was never written apart from
// -1, which means that nothing is selected.
LONG SelectedIndex(IAdjuster &adjuster)
{
    LONG index = -99;
    adjuster.GetSelectedIndex(&index);
    return index;
}

// Executes the action, then undoes it; the indexes selected after each.
std::pair<LONG, LONG> DoAndUndo(ADJ::Discrete &adjuster, IAction *action)
{
    // The action is used without a null check, so callers pass one only where they expect an
    // action. It is held just for this call and must not be used by the caller afterwards.
    COMPtr<IAction> held(action);
    held->Execute(nullptr);
    const LONG done = adjuster.SelectedIndex();
    held->Undo(nullptr);
    return {done, adjuster.SelectedIndex()};
}
} // namespace

// A new adjuster stands on its first choice. Data that no choice has is still accepted with S_OK
// and clears the selection to index -1, unlike an unknown text or an outside index, which are
// refused with S_FALSE and change nothing.
TEST_F(DiscreteAdjusterTest, SelectDataShowsTheChoiceOrNothingWhenNoChoiceHasTheValue)
{
    UTIL::RefPtr<ADJ::DiscreteData> choices = MakeChoices({"Momentary", "Toggle"});
    SelectLog adjuster(choices.get());
    site->AddAdjuster(&adjuster);
    EXPECT_EQ(adjuster.ValueKind(), AdjusterKindText);
    EXPECT_EQ(adjuster.Text(), "Momentary");

    EXPECT_EQ(adjuster.SelectData(1), S_OK);
    EXPECT_EQ(adjuster.Text(), "Toggle");
    EXPECT_EQ(SelectedIndex(adjuster), 1);
    DWORD data = 99;
    EXPECT_EQ(adjuster.GetSelectedData(&data), S_OK);
    EXPECT_EQ(data, 1u);

    EXPECT_EQ(adjuster.SelectData(7), S_OK);
    EXPECT_EQ(adjuster.Text(), "");
    // With nothing selected, GetText succeeds and overwrites the string with an empty one.
    // GetSelectedData and GetSelectedChoice answer S_FALSE instead and leave the caller's
    // variables alone, which the presets make visible.
    ORX::String text("untouched");
    EXPECT_EQ(adjuster.GetText(&text), S_OK);
    EXPECT_EQ(text, "");
    EXPECT_EQ(SelectedIndex(adjuster), -1);
    data = 99;
    EXPECT_EQ(adjuster.GetSelectedData(&data), S_FALSE);
    EXPECT_EQ(data, 99u);
    text = "untouched";
    EXPECT_EQ(adjuster.GetSelectedChoice(&data, &text), S_FALSE);
    EXPECT_EQ(text, "untouched");

    // Both selections reached the site; only the real choice reached OnSelect.
    EXPECT_EQ(site->reports.size(), 2u);
    EXPECT_EQ(adjuster.selects, (std::vector<std::pair<LONG, DWORD>>{{1, 1}}));
}

TEST_F(DiscreteAdjusterTest, SelectionsReachTheSiteEvenWhileReportingIsSuspended)
{
    UTIL::RefPtr<ADJ::DiscreteData> choices = MakeChoices({"A", "B"});
    ADJ::Discrete adjuster(Adjuster::StaticLifetime, choices.get(), 5, 50);
    site->AddAdjuster(&adjuster);
    // The plain pointer is kept to read the recorded events; the COMPtr beside it holds the
    // reference.
    auto *observer = new EventIdRecorder;
    COMPtr<IObserver> observerRef(observer);
    observer->Watch(&adjuster, 50);

    // Suspending must not hold back a selection: exactly one report reaches the site, with the
    // final flag false, and the observer gets message 50 once.
    adjuster.SuspendSiteNotification();
    EXPECT_EQ(adjuster.SelectIndex(1), S_OK);
    ASSERT_EQ(site->reports.size(), 1u);
    EXPECT_EQ(site->reports[0].adjusterId, 5u);
    EXPECT_FALSE(site->reports[0].final);
    EXPECT_EQ(observer->events, std::vector<DWORD>{50});
}

TEST_F(DiscreteAdjusterTest, TextAndIndexOutsideTheChoicesChangeNothing)
{
    UTIL::RefPtr<ADJ::DiscreteData> choices = MakeChoices({"Red", "Green", "Blue"});
    ADJ::Discrete adjuster(Adjuster::StaticLifetime, choices.get());
    site->AddAdjuster(&adjuster);
    EXPECT_EQ(adjuster.SetText("Blue", DWORD{1}), S_OK);
    EXPECT_EQ(SelectedIndex(adjuster), 2);

    // Matching is by exact case, so "blue" does not find "Blue". Three choices have the indexes 0
    // to 2, so 3 and -1 are both outside.
    EXPECT_EQ(adjuster.SetText("blue", DWORD{1}), S_FALSE);
    EXPECT_EQ(adjuster.SelectIndex(3), S_FALSE);
    EXPECT_EQ(adjuster.SelectIndex(-1), S_FALSE);
    EXPECT_EQ(SelectedIndex(adjuster), 2);
    // Only the successful "Blue" was reported; the three refused calls sent nothing.
    EXPECT_EQ(site->reports.size(), 1u);

    // A text record crosses as the selected text and selects by text.
    PropertyValue value;
    adjuster.GetValue(&value);
    // A new adjuster shows "Red", so "Blue" on this one can only have come from the record.
    ADJ::Discrete other(Adjuster::StaticLifetime, choices.get());
    other.SetValue(value);
    EXPECT_EQ(other.Text(), "Blue");
}

TEST_F(DiscreteAdjusterTest, EnumerationGivesEveryChoiceOnceAndLeavesTheSelection)
{
    // The data values differ from the positions, so the results show that the enumeration hands
    // out data and not indexes.
    UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
    choices->AddItem("Open", 10);
    choices->AddItem("Red", 20);
    choices->AddItem("Blue", 30);
    ADJ::Discrete adjuster(Adjuster::StaticLifetime, choices.get());
    adjuster.SelectIndex(1);

    std::vector<std::pair<DWORD, std::string>> seen;
    DWORD data = 0;
    ORX::String text;
    // The enumeration ends at the first answer other than S_OK. It keeps a place of its own, so
    // the selection stays on index 1 throughout, and asking once more past the end gives S_FALSE
    // again.
    for (HRESULT hr = adjuster.GetFirstChoice(&data, &text); hr == S_OK;
         hr = adjuster.GetNextChoice(&data, &text))
        seen.emplace_back(data, text.narrow());
    EXPECT_EQ(seen, (std::vector<std::pair<DWORD, std::string>>{{10, "Open"}, {20, "Red"}, {30, "Blue"}}));
    EXPECT_EQ(adjuster.GetNextChoice(&data, &text), S_FALSE);
    EXPECT_EQ(SelectedIndex(adjuster), 1);

    EXPECT_EQ(adjuster.GetChoice(2, &data, &text), S_OK);
    EXPECT_EQ(data, 30u);
    EXPECT_EQ(adjuster.GetChoice(3, &data, &text), S_FALSE);
    EXPECT_EQ(adjuster.GetChoice(-1, &data, &text), S_FALSE);

    // With an empty list the enumeration ends at its first call, so a loop like the one above
    // would run zero times.
    UTIL::RefPtr<ADJ::DiscreteData> none(new ADJ::DiscreteData);
    ADJ::Discrete empty(Adjuster::StaticLifetime, none.get());
    EXPECT_EQ(empty.GetFirstChoice(&data, &text), S_FALSE);
    EXPECT_EQ(empty.Text(), "");
}

TEST_F(DiscreteAdjusterTest, StepActionsStopAtTheEndsAndUndoToThePreviousChoice)
{
    UTIL::RefPtr<ADJ::DiscreteData> choices = MakeChoices({"0", "1", "2", "3", "4"});
    ADJ::Discrete adjuster(Adjuster::StaticLifetime, choices.get());

    // A new adjuster is on index 0, so there is no step down and no action is made.
    EXPECT_EQ(adjuster.MakeDecrementAction(1), nullptr);
    adjuster.SelectIndex(2);
    EXPECT_EQ(DoAndUndo(adjuster, adjuster.MakeDecrementAction(1)), (std::pair<LONG, LONG>{1, 2}));
    EXPECT_EQ(DoAndUndo(adjuster, adjuster.MakeIncrementAction(1)), (std::pair<LONG, LONG>{3, 2}));
    adjuster.SelectIndex(4);
    EXPECT_EQ(adjuster.MakeIncrementAction(1), nullptr);
    // Clears the selection to -1. From there a step down does not exist, while a step up goes to
    // the first choice, and undo returns to no selection instead of to some choice.
    adjuster.SelectData(99);
    EXPECT_EQ(adjuster.MakeDecrementAction(1), nullptr);
    EXPECT_EQ(DoAndUndo(adjuster, adjuster.MakeIncrementAction(1)), (std::pair<LONG, LONG>{0, -1}));

    // Each round ends by undoing, so the next one starts from -1 again and expects -1 as its
    // second number.
    EXPECT_EQ(DoAndUndo(adjuster, adjuster.MakeSetTextAction("3", 1)), (std::pair<LONG, LONG>{3, -1}));
    EXPECT_EQ(DoAndUndo(adjuster, adjuster.MakeSelectDataAction(4, 1)), (std::pair<LONG, LONG>{4, -1}));
    // No action is made for a text or data value that is not in the list, although SelectData
    // called directly with such data would clear the selection. A discrete adjuster makes no
    // action for a plain number either.
    EXPECT_EQ(adjuster.MakeSetTextAction("9", 1), nullptr);
    EXPECT_EQ(adjuster.MakeSelectDataAction(9, 1), nullptr);
    EXPECT_EQ(adjuster.MakeSetDoubleAction(1.0, 1), nullptr);
}

TEST_F(DiscreteAdjusterTest, PositionsMapToChoicesAndOneSelectsTheLast)
{
    struct Case
    {
        int choices;
        double position;
        LONG expected; // -1: no action
    };
    // The results follow position times count, rounded to the nearest index and held at the last
    // one: 4 × 0.12 = 0.48 gives 0, 4 × 0.13 = 0.52 gives 1, and 5 × 0.99 = 4.95 rounds to 5 and
    // is held at 4. Positions below 0 or above 1, NAN and an empty list give no action.
    const Case cases[] = {
        {4, 0.0, 0},  {4, 0.5, 2},  {4, 0.12, 0}, {4, 0.13, 1},       {4, 0.9, 3},
        {4, 1.0, 3},  {1, 1.0, 0},  {5, 0.99, 4}, {4, -0.1, -1},      {4, 1.5, -1},
        {0, 0.0, -1}, {0, 1.0, -1}, {4, NAN, -1}, {4, 1.0000001, -1},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < c.choices; ++i)
            texts.push_back(std::to_string(i));
        UTIL::RefPtr<ADJ::DiscreteData> choices = MakeChoices(texts);
        ADJ::Discrete adjuster(Adjuster::StaticLifetime, choices.get());
        // Starts from no selection, so that every accepted position is a real change. A new
        // adjuster is already on index 0, and the rows expecting 0 would otherwise ask for the
        // choice it has.
        adjuster.SelectData(99);
        IAction *action = adjuster.MakeSetPositionAction(c.position, 1);
        if (c.expected < 0)
        {
            EXPECT_EQ(action, nullptr) << c.choices << " choices at " << c.position;
            // There is no action to run for these rows, and DoAndUndo would use the null pointer.
            continue;
        }
        ASSERT_NE(action, nullptr) << c.choices << " choices at " << c.position;
        EXPECT_EQ(DoAndUndo(adjuster, action).first, c.expected) << c.choices << " choices at " << c.position;
    }
}

// The site's step name puts "Modify param" before the adjuster's own name.
TEST_F(DiscreteAdjusterTest, ActionsAreNamedBySiteAndUndoThroughTheHistory)
{
    UTIL::RefPtr<ADJ::DiscreteData> choices = MakeChoices({"Momentary", "Toggle"});
    ADJ::Discrete type(Adjuster::StaticLifetime, choices.get(), 8, 80);
    type.SetName("Type");
    site->AddAdjuster(&type);
    COMPtr<IUndoHistory> history = NewUndoHistory();
    ASSERT_TRUE(history);

    history->Execute(type.MakeSelectDataAction(1, 1));
    EXPECT_EQ(type.Text(), "Toggle");
    EXPECT_EQ(UndoName(history.get()), "Modify param Type");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(type.Text(), "Momentary");
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(type.Text(), "Toggle");
    // Execute, undo and redo each report once, which makes three, none of them marked final.
    ASSERT_EQ(site->reports.size(), 3u);
    for (const RecordingSite::Report &report : site->reports)
        EXPECT_FALSE(report.final);
    // The recorded step acts on a local adjuster, so it is dropped while that adjuster still
    // exists.
    history->Clear();
}
