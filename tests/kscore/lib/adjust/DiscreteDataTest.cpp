// The shared choice list of discrete adjusters: lookups, the position mapping and its lifetime.

#include "kscore/lib/adjust/DiscreteData.h"

#include "kscore/lib/adjust/DiscreteAdjuster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Duplicates are allowed in both texts and data, and a search gives the lowest index: data 5
// belongs to items 0 and 1 and finds 0. GetData gives 0 for an outside index, which a real item
// may also have, so callers that must know check the index against Count.
TEST(DiscreteData, LookupsFindTheFirstMatchAndOutsideIndexesGiveNothing)
{
    ADJ::DiscreteData choices;
    choices.AddItem("A", 5);
    choices.AddItem("B", 5);
    choices.AddItem("A", 6);
    EXPECT_EQ(choices.Count(), 3);
    EXPECT_EQ(choices.FindText("A"), 0);
    EXPECT_EQ(choices.FindText("a"), -1);
    EXPECT_EQ(choices.FindData(5), 0);
    EXPECT_EQ(choices.FindData(6), 2);
    EXPECT_EQ(choices.FindData(7), -1);
    ORX::String text;
    EXPECT_EQ(choices.GetItem(1, &text), 5u);
    EXPECT_EQ(text, "B");
    EXPECT_EQ(choices.GetText(3), "");
    EXPECT_EQ(choices.GetText(-1), "");
    EXPECT_EQ(choices.GetData(3), 0u);
    choices.Clear();
    EXPECT_EQ(choices.Count(), 0);
    EXPECT_EQ(choices.FindText("A"), -1);
}

TEST(DiscreteData, AListSharedByAdjustersLivesUntilTheLastLetsItGo)
{
    struct Watched : ADJ::DiscreteData
    {
        bool *gone;
        explicit Watched(bool *g) : gone(g) {}
        ~Watched() override { *gone = true; }
    };
    // Has to outlive the list, whose destructor writes to it.
    bool gone = false;
    // The plain pointer counts for nothing: with two adjusters on the list the count is 2.
    auto *list = new Watched(&gone);
    {
        auto first = std::make_unique<ADJ::Discrete>(Adjuster::StaticLifetime, list);
        {
            ADJ::Discrete second(Adjuster::StaticLifetime, list);
            EXPECT_EQ(list->RefCount(), 2);
        }
        EXPECT_FALSE(gone);
        UTIL::RefPtr<ADJ::DiscreteData> held(list);
        // Assigning a reference to itself must neither drop nor add one. The count stays 2, for
        // the first adjuster and this reference.
        held = held;
        EXPECT_EQ(list->RefCount(), 2);
    }
    EXPECT_TRUE(gone);
}

TEST(DiscreteData, PositionsNearOneMeanTheLastChoice)
{
    struct Case
    {
        int count;
        double position;
        LONG expected;
    };
    // With four choices, 0.874 gives 3.496, rounded to 3, while 0.999 gives 3.996, which rounds to
    // 4 and is held at the last index, 3.
    const Case cases[] = {
        {4, 0.0, 0}, {4, 0.5, 2},   {4, 0.874, 3}, {4, 0.999, 3}, {4, 1.0, 3},  {1, 1.0, 0},
        {3, 1.0, 2}, {4, -0.1, -1}, {4, 1.5, -1},  {0, 0.5, -1},  {4, NAN, -1}, {4, INFINITY, -1},
    };
    for (const Case &c : cases)
    {
        ADJ::DiscreteData choices;
        for (int i = 0; i < c.count; ++i)
            choices.AddItem("", static_cast<DWORD>(i));
        EXPECT_EQ(choices.IndexAtPosition(c.position), c.expected) << c.count << " choices at " << c.position;
    }
}
