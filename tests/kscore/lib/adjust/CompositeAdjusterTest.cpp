// The composite adjuster: one adjuster over the same property of several objects, showing what they
// share and turning each edit into one undo step that changes every member.

#include "kscore/lib/adjust/CompositeAdjuster.h"

#include "kscore/lib/adjust/DiscreteAdjuster.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"
#include "zaf/client/CompositeAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// Three channels, each a model object with its own level adjuster on its own site.
class CompositeAdjusterTest : public RealFrameworkTest
{
protected:
    // Each member reports to a site of its own, so a report found on one site can only come from
    // that one member. Edits therefore have to reach the members one by one.
    void SetUp() override
    {
        RealFrameworkTest::SetUp();
        for (int i = 0; i < 3; ++i)
        {
            auto *site = new RecordingSite;
            sites.emplace_back(site);
            levels.push_back(std::make_unique<ADJ::Int>(Adjuster::StaticLifetime, 1, 1));
            // Only the first member is called "Level", which lets the tests see that the composite
            // takes its name from the first member and not from a later one.
            levels.back()->SetName(i == 0 ? "Level" : "Other level");
            site->AddAdjuster(levels.back().get());
        }
    }
    // Gives the members their limits and values and puts them under the composite.
    void Members(std::vector<std::pair<LONG, LONG>> maximumAndValue)
    {
        // Pairs go to levels in order, so a test can give at most three. The members are added to
        // whatever the composite already holds; a caller that wants a new set has to empty it
        // first.
        for (std::size_t i = 0; i < maximumAndValue.size(); ++i)
        {
            levels[i]->SetRange(0, maximumAndValue[i].first, maximumAndValue[i].second, "");
            composite.AddAdjuster(levels[i].get());
        }
    }
    // Counts the composite's members but reads levels by index, so the result is right only when
    // the members came from Members. A test that fills the composite from ownMembers has to read
    // its adjusters directly.
    std::vector<LONG> Values() const
    {
        std::vector<LONG> values;
        for (DWORD i = 0; i < composite.MemberCount(); ++i)
            values.push_back(levels[i]->Value());
        return values;
    }
    static std::string TextOf(IAdjuster &adjuster)
    {
        // The preset text tells an adjuster that answers with an empty string from one that leaves
        // the string alone.
        ORX::String text = "unset";
        adjuster.GetText(&text);
        return text.narrow();
    }

    // Destruction runs from the last field to the first: the composite goes before the adjusters
    // it refers to, and the adjusters go before their sites. Reordering these fields breaks that.
    std::vector<COMPtr<IAdjusterSite>> sites;
    std::vector<std::unique_ptr<ADJ::Int>> levels;
    // Members a test makes for itself; declared before the composite, which lets go of its members as it
    // ends.
    std::vector<std::unique_ptr<Adjuster>> ownMembers;
    CompositeAdjuster composite{Adjuster::StaticLifetime, 40};
};
} // namespace

// The values 1, 2 and 3 differ, so the composite shows no text until the step has made them equal.
// Undo must give each member its own old value back, not one shared value, and must leave nothing
// more to undo. The step bears the first member's name.
TEST_F(CompositeAdjusterTest, SettingFiveOverOneTwoThreeIsOneUndoStep)
{
    Members({{100, 1}, {100, 2}, {100, 3}});
    EXPECT_EQ(TextOf(composite), "");
    COMPtr<IUndoHistory> history = NewUndoHistory();
    history->Execute(composite.MakeSetTextAction("5", 1));
    ASSERT_EQ(history->CanUndo(), S_OK);
    EXPECT_EQ(Values(), (std::vector<LONG>{5, 5, 5}));
    EXPECT_EQ(TextOf(composite), "5");
    EXPECT_EQ(UndoName(history.get()), "Level");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Values(), (std::vector<LONG>{1, 2, 3}));
    EXPECT_NE(history->CanUndo(), S_OK) << "the three changes were one step";
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(Values(), (std::vector<LONG>{5, 5, 5}));
}

// Runs every kind of edit without a history, calling Execute and Undo on the action itself, and
// checks how many members received an action of their own.
TEST_F(CompositeAdjusterTest, EachEditChangesEveryMemberThatCanChangeAndUndoesAsOne)
{
    using Make = std::function<IAction *(CompositeAdjuster &)>;
    struct Case
    {
        const char *name;
        // Each pair is the maximum first, then the starting value; the minimum is 0 for every
        // member.
        std::vector<std::pair<LONG, LONG>> maximumAndValue;
        Make make;
        std::vector<LONG> done;
        // Counts the members the edit really changes, which can be fewer than the members the
        // composite holds.
        DWORD subActions;
    };
    // A member that would not change gets no sub-action: with {5, 5} the second of three members
    // is at its maximum, so two remain. Setting 7 gives 7 under a maximum of 10 but 6 under a
    // maximum of 6. Position 0.5 is taken within each range, giving 5 of 10 and 10 of 20. Text "4"
    // over two fours still gives an action, with 0 parts.
    const Case cases[] = {
        {"increment 3 and 5",
         {{10, 3}, {10, 5}},
         [](auto &c) { return c.MakeIncrementAction(1); },
         {4, 6},
         2},
        {"increment with one member at its maximum",
         {{10, 3}, {5, 5}, {10, 9}},
         [](auto &c) { return c.MakeIncrementAction(1); },
         {4, 5, 10},
         2},
        {"decrement", {{10, 3}, {10, 1}}, [](auto &c) { return c.MakeDecrementAction(1); }, {2, 0}, 2},
        {"set double, clamped by each member's own limits",
         {{10, 3}, {6, 1}},
         [](auto &c) { return c.MakeSetDoubleAction(7, 1); },
         {7, 6},
         2},
        {"set position one half",
         {{10, 3}, {20, 1}},
         [](auto &c) { return c.MakeSetPositionAction(0.5, 1); },
         {5, 10},
         2},
        {"text that changes no member",
         {{10, 4}, {10, 4}},
         [](auto &c) { return c.MakeSetTextAction("4", 1); },
         {4, 4},
         0},
    };
    for (const Case &c : cases)
    {
        // Members only adds, so the set of the row before has to go first. Otherwise the third
        // member of the second row would still be there in the two-member row after it.
        composite.RemoveAll();
        Members(c.maximumAndValue);
        const std::vector<LONG> before = Values();
        COMPtr<IAction> action(c.make(composite));
        ASSERT_TRUE(action) << c.name;
        auto *made = dynamic_cast<CompositeAction *>(action.get());
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->SubActionCount(), c.subActions) << c.name;
        action->Execute(nullptr);
        EXPECT_EQ(Values(), c.done) << c.name;
        action->Undo(nullptr);
        EXPECT_EQ(Values(), before) << c.name;
    }
}

// GetText compares the members and is empty when they differ, while the number, position, ticks
// and Text come from the first member alone: value 3 in 0 to 10 gives position 0.3.
TEST_F(CompositeAdjusterTest, ShowsTheFirstMembersAnswersAndItsName)
{
    Members({{10, 3}, {10, 5}});
    EXPECT_EQ(TextOf(composite), "") << "the members' texts differ";
    EXPECT_EQ(composite.GetDouble(), 3.0);
    EXPECT_DOUBLE_EQ(composite.Position(), 0.3);
    EXPECT_EQ(composite.TickCount(), 10);
    ORX::String name;
    composite.GetName(&name);
    EXPECT_EQ(name, "Level") << "later members are named differently";
    EXPECT_EQ(composite.Text(), "3") << "the member's own text";
    EXPECT_EQ(composite.ValueKind(), AdjusterKindNone);
    // The record starts with a value in it, so finding it empty shows that GetValue cleared it.
    PropertyValue value = PropertyValue::OfUInt32(1);
    composite.GetValue(&value);
    EXPECT_TRUE(value.IsEmpty());
    // This is false although both members, 3 and 5 of 10, could go up. An increment action can
    // still be made for the same kind of members.
    EXPECT_FALSE(composite.CanIncrement());
    // The second member changes behind the composite's back, and the shared text follows without
    // adding it again.
    levels[1]->SetRange(0, 10, 3, "");
    EXPECT_EQ(TextOf(composite), "3") << "the members now agree";
}

// One number lands differently in each member: 7 stays 7 under the maximum of 10 and becomes 6
// under the maximum of 6. Position 1.0 means each member's own maximum, so 10 and 6.
TEST_F(CompositeAdjusterTest, SettersReachEveryMemberEachByItsOwnLimits)
{
    Members({{10, 3}, {6, 1}});
    composite.SetDouble(7.0);
    EXPECT_EQ(Values(), (std::vector<LONG>{7, 6}));
    static_cast<IAdjuster &>(composite).SetText("2", 1);
    EXPECT_EQ(Values(), (std::vector<LONG>{2, 2}));
    composite.SetPosition(1.0, true);
    EXPECT_EQ(Values(), (std::vector<LONG>{10, 6}));
    // Each member told its own site, with the final flag false for positions.
    auto *first = static_cast<RecordingSite *>(sites[0].get());
    ASSERT_FALSE(first->reports.empty());
    EXPECT_FALSE(first->reports.back().final);
}

// Only the first adjuster has to move, as the second already stands on "Toggle". Undo must
// therefore part them again, to indexes 0 and 1, instead of moving both to one choice.
TEST_F(CompositeAdjusterTest, AChoiceOfTheCompositeIsOneStepOverEveryMember)
{
    UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
    choices->AddItem("Momentary", 10);
    choices->AddItem("Toggle", 20);
    // The reference stays good when the vector grows for the next adjuster, because growing moves
    // the owning pointers and not the adjusters.
    auto &a = static_cast<ADJ::Discrete &>(*ownMembers.emplace_back(
        std::make_unique<ADJ::Discrete>(Adjuster::StaticLifetime, choices.get(), 5, 5)));
    auto &b = static_cast<ADJ::Discrete &>(*ownMembers.emplace_back(
        std::make_unique<ADJ::Discrete>(Adjuster::StaticLifetime, choices.get(), 5, 5)));
    a.SelectIndex(0);
    b.SelectIndex(1);
    composite.AddAdjuster(&a);
    composite.AddAdjuster(&b);
    EXPECT_EQ(TextOf(composite), "");
    COMPtr<IAction> action(composite.MakeSelectDataAction(20, 1));
    ASSERT_TRUE(action);
    action->Execute(nullptr);
    EXPECT_EQ(a.SelectedIndex(), 1);
    EXPECT_EQ(b.SelectedIndex(), 1);
    EXPECT_EQ(TextOf(composite), "Toggle");
    action->Undo(nullptr);
    EXPECT_EQ(a.SelectedIndex(), 0);
    EXPECT_EQ(b.SelectedIndex(), 1);
}

TEST_F(CompositeAdjusterTest, WithoutMembersItAnswersAsAnAdjusterWithoutValue)
{
    EXPECT_EQ(TextOf(composite), "");
    EXPECT_EQ(composite.GetDouble(), 0.0);
    EXPECT_EQ(composite.TickCount(), 0);
    // A preset of 7 shows that the refused call leaves the caller's data as it was.
    DWORD data = 7;
    ORX::String text;
    EXPECT_EQ(composite.GetFirstChoice(&data, &text), E_NOTIMPL);
    EXPECT_EQ(data, 7u);
    // A single adjuster gives a null action when nothing can change, but the composite gives an
    // action even with no members, and executing it succeeds.
    COMPtr<IAction> action(composite.MakeIncrementAction(1));
    ASSERT_TRUE(action) << "an empty step, as with members that cannot change";
    EXPECT_EQ(action->Execute(nullptr), S_OK);
}

TEST_F(CompositeAdjusterTest, MembersAreHeldUntilTheyAreRemoved)
{
    auto *counted = new ADJ::Int(Adjuster::CountedLifetime, 2, 2);
    // This reference belongs to the test. Once it is released below, the one left is the
    // composite's, so the adjuster must not be used after RemoveAll.
    counted->AddRef();
    composite.AddAdjuster(counted);
    EXPECT_EQ(counted->Release(), 1u) << "the composite keeps its own reference";
    composite.RemoveAll();
    EXPECT_EQ(composite.MemberCount(), 0u);
}
