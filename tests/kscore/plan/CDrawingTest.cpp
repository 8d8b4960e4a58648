/*
 * Checks what copying a drawing gives, first on the drawing class itself and then through the
 * IDrawing interface. Each test builds its drawings once and runs a table of cases over them, so
 * the cases share those objects. The copies are judged by their item counts, by their points and
 * by whether a change to the copy reaches the source.
 */
#include "PlanTestSupport.h"

#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"

#include <gtest/gtest.h>

namespace {

TEST(CDrawingTest, ACloneAndACopyHoldCopiesOfTheItems)
{
    auto source = Make<CDrawing>();
    auto line = Make<Line>(Point{0, 0}, Point{1, 0});
    source->AddItem(line.get(), false);
    source->SetReferencePoint({0.5, 0});
    source->SetOrigin({2, 2});

    struct Case
    {
        const char *name;
        COMPtr<CDrawing> copy;
    };
    auto assigned = Make<CDrawing>();
    // The target starts with a line of its own, so the single item expected below shows that
    // CopyFrom replaces the items; appending would give two.
    assigned->AddItem(Make<Line>(Point{5, 5}, Point{6, 6}).get(), false);
    ASSERT_EQ(assigned->CopyFrom(source.get()), S_OK);
    const Case cases[] = {{"clone", source->Clone()}, {"copy from", assigned}};
    for (const Case &c : cases)
    {
        ASSERT_TRUE(c.copy) << c.name;
        ASSERT_EQ(c.copy->Items().size(), 1u) << c.name;
        EXPECT_NE(c.copy->Items()[0].get(), line.get()) << c.name;
        EXPECT_EQ(c.copy->Items()[0]->Points(), line->Points()) << c.name;
        EXPECT_EQ(c.copy->ReferencePoint(), (Point{0.5, 0})) << c.name;
        EXPECT_TRUE(c.copy->IsReferencePointSet()) << c.name;
        // This comes after the points were compared, since it changes the copy; the source's line
        // must still start at (0, 0).
        c.copy->Items()[0]->MoveTo(Point{9, 9});
        EXPECT_EQ(line->GetFirstPoint(), (Point{0, 0})) << c.name << ": the copy moved the source's item";
    }
    EXPECT_EQ(assigned->CopyFrom(nullptr), E_FAIL);
    // Preset to all ones, so a zero low word can only come from GetClassId having written it. The
    // high word is not checked.
    ClassId id = 0xFFFFFFFF;
    EXPECT_EQ(source->GetClassId(&id), S_OK);
    EXPECT_EQ(id & 0xFFFF, 0u);
}

// Through the interface the model holds: a symbol drawing hands out a copy of itself, the show's plan says
// it makes none and leaves the pointer null, and neither answers success for a copy it did not make.
TEST(CDrawingTest, ThroughTheInterfaceASymbolCopiesAndThePlanRefusesWithoutClaimingACopy)
{
    auto symbol = Make<CDrawing>();
    symbol->AddItem(Make<Line>(Point{0, 0}, Point{1, 0}).get(), false);
    auto plan = Make<CLayeredDrawing>();
    plan->AddLayer(ORX::String("Lights"), 0xFF000000);
    plan->AddItem(Make<Line>(Point{0, 0}, Point{2, 0}).get(), false);
    struct Case
    {
        const char *name;
        IDrawing *drawing;
        HRESULT clone;
        std::size_t cloneItems;
        HRESULT copyFromSymbol;
        // The symbol case copies the symbol onto itself, so a CopyFrom that emptied its target
        // before reading the source would leave 0 here instead of 1. For the plan, 1 means that
        // the refusal left its item alone.
        std::size_t itemsAfterCopy;
    };
    const Case cases[] = {
        {"symbol", static_cast<IDrawing *>(symbol.get()), S_OK, 1, S_OK, 1},
        {"plan", static_cast<IDrawing *>(plan.get()), E_NOTIMPL, 0, E_NOTIMPL, 1},
    };
    for (const Case &c : cases)
    {
        // Starts as a pointer that is not null, so a refusing Clone that forgets to clear it is
        // caught by the checks below.
        IDrawing *out = c.drawing;
        EXPECT_EQ(c.drawing->Clone(&out), c.clone) << c.name;
        COMPtr<IDrawing> clone = COMPtr<IDrawing>::adopt(out);
        EXPECT_NE(clone.get(), c.drawing) << c.name;
        EXPECT_EQ(static_cast<bool>(clone), SUCCEEDED(c.clone)) << c.name << ": a pointer with the answer";
        // The plan's clone is null, the cast then gives null too, and the item count is compared
        // for the symbol only.
        if (auto *drawing = dynamic_cast<Drawing *>(clone.get()))
        {
            EXPECT_EQ(drawing->Items().size(), c.cloneItems) << c.name;
        }
        EXPECT_EQ(c.drawing->Clone(nullptr), E_POINTER) << c.name;
        EXPECT_EQ(c.drawing->CopyFrom(static_cast<IDrawing *>(symbol.get())), c.copyFromSymbol) << c.name;
        EXPECT_EQ(dynamic_cast<Drawing *>(c.drawing)->Items().size(), c.itemsAfterCopy) << c.name;
    }
    // A plan is no symbol to copy from.
    EXPECT_EQ(static_cast<IDrawing *>(symbol.get())->CopyFrom(static_cast<IDrawing *>(plan.get())), E_FAIL);
}

} // namespace
