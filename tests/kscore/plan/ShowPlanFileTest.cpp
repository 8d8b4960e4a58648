// A show's plan in the show file: a plan holding every kind of plain item is saved with the show and comes
// back from the file with the same bytes.

#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/DrawingEditActions.h"
#include "kscore/plan/model/DxfImport.h"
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
    // The framework makes a new fixture for each test, so each has a folder object of its own.
    TempDir folder{"showplan"};
};

// Saves the drawing alone to memory, so plans can be compared apart from the rest of the show. A
// failed save is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value.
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
    // The line break inside the text has to survive the file too.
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
        // Eight items over four layers: 0, 1, 2, 3 and round again, so a lost layer number changes
        // the bytes.
        item->SetLayer(layer++ % 4);
        // Inserting at the current size appends, which keeps the plan in the order of the list.
        plan->InsertItem(plan->Items().size(), item.get(), false);
    }
    // Taken before the file is written, so the plan read back is held against the plan as it was
    // built.
    const Bytes saved = PlanBytes(source);
    const std::string path = folder.file("plan.ksshow");
    ASSERT_EQ(source->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0), S_OK);

    HRESULT opened = S_OK;
    KestraneDocument *read = OpenShow(path, &opened);
    ASSERT_TRUE(read) << std::hex << opened;
    // The group counts as one item, its two members being inside it.
    EXPECT_EQ(read->Drawing()->Items().size(), std::size(items));
    EXPECT_BYTES(PlanBytes(read), saved);
}

// A DXF drawing imported into a show's plan as one "Import DXF" step (as the drawing control imports it)
// is saved with the show and opens again with the same items; undone, redone and undone once more, the plan
// saves as it was before the import, and redone it saves the import again: each step takes back or puts
// back exactly the items of the drawing, in their places.
TEST_F(ShowPlanFileTest, AnImportedDrawingSavesAndOpensAndItsUndoAndRedoSaveAsTheyShow)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    CLayeredDrawing *plan = show->Drawing();
    // One item stands in the plan before the import, so undoing must leave exactly this circle and
    // not merely an empty plan.
    plan->InsertItem(0, COMPtr<DrawingItem>(new Circle({5, 5}, 1.0)).get(), false);
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    // DXF is pairs of lines, a group code and its value: 0 starts an entity, 8 names its layer,
    // 10/20/30 and 11/21/31 are its two ends. Line i runs from (i, 0) to (i, 1).
    for (int i = 0; i < 3000; ++i)
        dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n30\n0\n11\n" + std::to_string(i) +
               "\n21\n1\n31\n0\n";
    // A polyline of three vertices (code 90), closed by flag 1 (code 70), which makes 3001
    // entities with the lines.
    dxf += "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n0\nENDSEC\n0\nEOF\n";
    const std::string path = folder.file("venue.dxf");
    WriteFile(path, dxf);
    const Bytes before = PlanBytes(show);

    // The import fills a drawing of its own; the plan changes only when the action runs, so all
    // the items go in as one step.
    Drawing imported;
    std::string reason;
    ASSERT_EQ(ImportDxf(imported, path, static_cast<DWORD>(DrawingUnits::Millimeters), &reason), S_OK)
        << reason;
    ASSERT_EQ(imported.Items().size(), 3001u);
    COMPtr<IAction> step(new PlanAddItemsAction(plan, imported.Items(), ORX::String("Import DXF")));
    ASSERT_EQ(show->ExecuteAction(step.get()), S_OK);
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    ORX::String undoName;
    history->GetUndoName(&undoName);
    EXPECT_EQ(undoName, "Import DXF");
    // The 3001 imported items and the circle.
    ASSERT_EQ(plan->Items().size(), 3002u);
    const Bytes after = PlanBytes(show);

    const std::string showPath = folder.file("venue.ksshow");
    struct Case
    {
        const char *name;
        // A pointer to the history method that leads to the row's state; null where the state is
        // already there.
        HRESULT (IUndoHistory::*step)();
        std::size_t items;
        const Bytes *bytes;
    };
    // The rows run in order on one history, each starting where the last ended. The second undo
    // and redo catch a first pass that gave the right bytes but left the step unable to repeat
    // them.
    const Case cases[] = {
        {"imported", nullptr, 3002, &after},
        {"undone", &IUndoHistory::Undo, 1, &before},
        {"redone", &IUndoHistory::Redo, 3002, &after},
        {"undone again", &IUndoHistory::Undo, 1, &before},
        {"redone again", &IUndoHistory::Redo, 3002, &after},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.step)
        {
            ASSERT_EQ((history.get()->*c.step)(), S_OK);
        }
        ASSERT_EQ(plan->Items().size(), c.items);
        // The plan in memory is checked before the file, so a failure here points to the undo step
        // and not to saving or opening.
        EXPECT_BYTES(PlanBytes(show), *c.bytes);
        ASSERT_EQ(show->SaveAs(ORX::String(showPath.c_str()), KestraneDocument::kShowFileType, 0, 0), S_OK);
        HRESULT opened = S_OK;
        KestraneDocument *read = OpenShow(showPath, &opened);
        ASSERT_TRUE(read) << std::hex << opened;
        EXPECT_EQ(read->Drawing()->Items().size(), c.items);
        EXPECT_BYTES(PlanBytes(read), *c.bytes);
        // Closed before the next row saves to the same path and opens it again.
        CloseShow(read);
    }
}

} // namespace
