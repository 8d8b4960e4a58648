#include "PlanTestSupport.h"

#include "kscore/plan/model/DrawingEditActions.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A symbol-like item with a direction and a text size.
class PointedItem final : public G6DrawingItem
{
public:
    PointedItem(Point a, Point b) : G6DrawingItem(true) { mPoints = {a, b}; }
    COMPtr<DrawingItem> Clone() const override { return COMPtr<DrawingItem>(new PointedItem(*this)); }
    WORD ClassNumber() const override { return 99; }
    DrawingItem *HitTest(Point p, double, bool) override { return GetBounds().Contains(p) ? this : nullptr; }
    void SetDirection(Point d) override { direction = d; }
    Point GetDirection() const override { return direction; }
    double *GetTextSize() override { return &size; }
    void SetTextSize(double s) override { size = s; }
    Point direction{0, 1};
    double size = 0.1;

private:
    PointedItem(const PointedItem &) = default;
};

ORX::String NameOf(IAction *action)
{
    ORX::String name;
    action->GetName(&name);
    return name;
}

struct Step
{
    COMPtr<IAction> action;
    explicit Step(ActionBase *made) : action(made) {}
    void Do() const
    {
        SHORT flags = 0;
        action->Execute(&flags);
    }
    void Undo() const
    {
        SHORT flags = 0;
        action->Undo(&flags);
    }
};

std::vector<DrawingItem *> Order(const Drawing &drawing)
{
    std::vector<DrawingItem *> order;
    for (const auto &item : drawing.Items())
        order.push_back(item.get());
    return order;
}

TEST(DrawingEditActionsTest, AddAndRemoveUndoToTheSamePlacesAndLayers)
{
    LayeredDrawing plan;
    plan.AddLayer(ORX::String("A"), 0);
    plan.AddLayer(ORX::String("B"), 0);
    auto a = Make<Line>(Point{0, 0}, Point{1, 0});
    auto b = Make<Line>(Point{0, 1}, Point{1, 1});
    auto c = Make<Line>(Point{0, 2}, Point{1, 2});
    Step addA(MakeAddItemAction(plan, a.get()));
    EXPECT_EQ(NameOf(addA.action.get()), ORX::String("Add drawing item"));
    addA.Do();
    plan.SetActiveLayer(1);
    Step addB(MakeAddItemAction(plan, b.get()));
    addB.Do();
    plan.SetActiveLayer(0);
    Step(MakeAddItemAction(plan, c.get())).Do();
    ASSERT_EQ(Order(plan), (std::vector<DrawingItem *>{a.get(), b.get(), c.get()}));

    Step remove(new PlanRemoveItemsAction(
        &plan, DrawingItemContainer{COMPtr<DrawingItem>(b.get()), COMPtr<DrawingItem>(a.get())}));
    EXPECT_EQ(NameOf(remove.action.get()), ORX::String("Remove drawing item"));
    remove.Do();
    EXPECT_EQ(Order(plan), (std::vector<DrawingItem *>{c.get()}));
    remove.Undo();
    EXPECT_EQ(Order(plan), (std::vector<DrawingItem *>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(b->Layer(), 1u) << "undo of a delete changed the item's layer";
    EXPECT_EQ(a->Layer(), 0u);

    addB.Undo();
    EXPECT_EQ(Order(plan), (std::vector<DrawingItem *>{a.get(), c.get()}));
    addB.Do();
    EXPECT_EQ(Order(plan), (std::vector<DrawingItem *>{a.get(), c.get(), b.get()}));
}

TEST(DrawingEditActionsTest, MovesAndTheirUndoNames)
{
    struct Case
    {
        const char *name;
        std::function<ActionBase *(Drawing &)> make;
        std::vector<Point> after;
    };
    // Items of widths 1, 2 and 3 at their first corners.
    const Case cases[] = {
        {"move by",
         [](Drawing &d) {
             return MakeMoveSelectionByAction(d, {1, 1});
         },
         {{1, 1}, {6, 3}, {2, 6}}},
        {"move to",
         [](Drawing &d) {
             return MakeMoveSelectionToAction(d, {9, 9});
         },
         {{9, 9}, {9, 9}, {9, 9}}},
        {"align row", [](Drawing &d) { return MakeAlignRowAction(d); }, {{0, 0}, {5, 0}, {1, 0}}},
        {"align column", [](Drawing &d) { return MakeAlignColumnAction(d); }, {{0, 0}, {0, 2}, {0, 5}}},
        {"spread", [](Drawing &d) { return MakeSpreadAction(d); }, {{0, 0}, {2, 0}, {5, 0}}},
    };
    for (const Case &c : cases)
    {
        Drawing drawing;
        auto one = Make<Line>(Point{0, 0}, Point{1, 0});
        auto two = Make<Line>(Point{5, 2}, Point{7, 2});
        auto three = Make<Line>(Point{1, 5}, Point{4, 5});
        for (auto *item : {one.get(), two.get(), three.get()})
        {
            drawing.AddItem(item, false);
            item->SetSelected(true);
        }
        Step move(c.make(drawing));
        ASSERT_TRUE(move.action) << c.name;
        EXPECT_EQ(NameOf(move.action.get()), ORX::String("Move items")) << c.name;
        move.Do();
        EXPECT_EQ((std::vector<Point>{one->Position(), two->Position(), three->Position()}), c.after)
            << c.name;
        move.Undo();
        EXPECT_EQ((std::vector<Point>{one->Position(), two->Position(), three->Position()}),
                  (std::vector<Point>{{0, 0}, {5, 2}, {1, 5}}))
            << c.name;
    }
    Drawing empty;
    EXPECT_EQ(MakeAlignRowAction(empty), nullptr);
    EXPECT_EQ(MakeAlignColumnAction(empty), nullptr);
    EXPECT_EQ(MakeSpreadAction(empty), nullptr);
}

TEST(DrawingEditActionsTest, FocusAndTextSizeUndoToWhatTheyWere)
{
    Drawing drawing;
    auto pointed = Make<PointedItem>(Point{0, 0}, Point{1, -1});
    auto line = Make<Line>(Point{0, 0}, Point{1, 0});
    drawing.AddItem(pointed.get(), false);
    drawing.AddItem(line.get(), false);
    pointed->SetSelected(true);
    line->SetSelected(true);

    Step focus(MakePointSelectionAction(drawing, {0, 5}));
    EXPECT_EQ(NameOf(focus.action.get()), ORX::String("Point items"));
    focus.Do();
    EXPECT_EQ(pointed->direction, (Point{1, 0}));
    focus.Undo();
    EXPECT_EQ(pointed->direction, (Point{0, 1}));

    Step size(MakeTextSizeAction(drawing, 150 / 1000.0));
    EXPECT_EQ(NameOf(size.action.get()), ORX::String("Change Text Size"));
    size.Do();
    EXPECT_DOUBLE_EQ(pointed->size, 0.15);
    EXPECT_EQ(line->GetTextSize(), nullptr);
    size.Undo();
    EXPECT_DOUBLE_EQ(pointed->size, 0.1);
}

} // namespace
