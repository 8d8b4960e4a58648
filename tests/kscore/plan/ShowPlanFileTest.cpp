// A show's plan in the show file: a plan holding every kind of plain item is saved with the show and comes
// back from the file with the same bytes.

#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/PlanItemClasses.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/ZAFFileStorageDocument.h"

#include <gtest/gtest.h>

namespace {

class ShowPlanFileTest : public ShowTest
{
protected:
    void SetUp() override { RegisterModelTestClasses(); }
    TempDir folder{"showplan"};
};

Bytes PlanBytes(KestraneDocument *show)
{
    COMPtr<IBinOutStream> out = NewMemoryStream();
    EXPECT_EQ(show->Drawing()->Save(out.get()), S_OK);
    return DataBytes(out.get());
}

TEST_F(ShowPlanFileTest, APlanOfEveryItemKindSavesAndOpensWithTheSameBytes)
{
    KestraneDocument *source = NewShow();
    ASSERT_TRUE(source);
    CLayeredDrawing *plan = source->Drawing();
    auto group = COMPtr<GroupItem>(
        new GroupItem(DrawingItemContainer{COMPtr<DrawingItem>(new Circle({5, 5}, 1.0)),
                                           COMPtr<DrawingItem>(new RectangleItem({4, 6}, {7, 3}))}));
    auto text = COMPtr<TextItem>(new TextItem);
    text->SetPoint1({0, 3});
    text->SetPoint2({2, 2});
    text->SetText(ORX::String("Downstage\r\nedge"));
    auto pipe = COMPtr<ParallelArc>(new ParallelArc(0.1));
    pipe->PointsMutable() = {{1, 1}, {3, 1}, {1, 3}};
    const COMPtr<DrawingItem> items[] = {
        COMPtr<DrawingItem>(new Line({0, 0}, {2, 0})),
        COMPtr<DrawingItem>(new EllipseX({0, 0}, {1, 1})),
        COMPtr<DrawingItem>(new ArcItem({1, 1}, 2.0, 0.0, 1.0)),
        COMPtr<DrawingItem>(new ParallelLine(0.05)),
        COMPtr<DrawingItem>(new PolyLine({{0, 0}, {1, 1}, {2, 0}}, true)),
        COMPtr<DrawingItem>(group.get()),
        COMPtr<DrawingItem>(text.get()),
        COMPtr<DrawingItem>(pipe.get()),
    };
    DWORD layer = 0;
    for (const COMPtr<DrawingItem> &item : items)
    {
        item->SetLayer(layer++ % 4);
        plan->InsertItem(plan->Items().size(), item.get(), false);
    }
    const Bytes saved = PlanBytes(source);
    const std::string path = folder.file("plan.ksshow");
    ASSERT_EQ(source->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0), S_OK);

    HRESULT opened = S_OK;
    KestraneDocument *read = OpenShow(path, &opened);
    ASSERT_TRUE(read) << std::hex << opened;
    EXPECT_EQ(read->Drawing()->Items().size(), std::size(items));
    EXPECT_BYTES(PlanBytes(read), saved);
}

} // namespace
