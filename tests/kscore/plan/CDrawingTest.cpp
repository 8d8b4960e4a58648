#include "PlanTestSupport.h"

#include "kscore/plan/model/CDrawing.h"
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
        c.copy->Items()[0]->MoveTo(Point{9, 9});
        EXPECT_EQ(line->GetFirstPoint(), (Point{0, 0})) << c.name << ": the copy moved the source's item";
    }
    EXPECT_EQ(assigned->CopyFrom(nullptr), E_FAIL);
    ClassId id = 0xFFFFFFFF;
    EXPECT_EQ(source->GetClassId(&id), S_OK);
    EXPECT_EQ(id & 0xFFFF, 0u);
}

} // namespace
