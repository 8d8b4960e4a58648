/*
 * Checks that edits to a drawing run, undo and redo with the right items, order, layers, owners,
 * positions, directions and text sizes. Each test fills a drawing, makes an action through a
 * factory function or a constructor, then runs and undoes it through IAction and compares the
 * drawing with what it should hold. Items are compared by address, so the tests keep their own
 * references to them while an action takes them out and puts them back. Two tests also register an
 * observer and count how often a step reports a change.
 */
#include "PlanTestSupport.h"

#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/DrawingEditActions.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// A symbol-like item with a direction and a text size.
class PointedItem final : public G6DrawingItem
{
public:
    PointedItem(Point a, Point b) : G6DrawingItem(true) { mPoints = {a, b}; }
    // Being a member, Clone can use the private copy constructor, which also copies the direction
    // and the text size.
    COMPtr<DrawingItem> Clone() const override { return COMPtr<DrawingItem>(new PointedItem(*this)); }
    WORD ClassNumber() const override { return 99; }
    // Any point within the bounds is a hit, and the tolerance is not used.
    DrawingItem *HitTest(Point p, double, bool) override { return GetBounds().Contains(p) ? this : nullptr; }
    void SetDirection(Point d) override { direction = d; }
    Point GetDirection() const override { return direction; }
    // A pointer tells that the item has a text size; an item without one, such as Line, returns
    // null here.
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

// Holds an action so that a test can undo and redo it. Do and Undo drop the result code, so a test
// that needs to know whether anything was done calls Execute itself. The action is null when a
// factory returned nullptr, and must then not be run.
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

// Equal lists mean the same objects in the same order, not just lines with equal points. The bare
// pointers do not keep the items alive.
std::vector<DrawingItem *> Order(const Drawing &drawing)
{
    std::vector<DrawingItem *> order;
    for (const auto &item : drawing.Items())
        order.push_back(item.get());
    return order;
}

// Line b goes on layer 1, a and c on layer 0, and then a and b are deleted while layer 0 is
// active. Undo has to bring b back between a and c and on layer 1, so the action must remember
// both place and layer. Simply adding the items again would put them at the end and on the active
// layer.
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
    // This action is dropped at the end of the statement; the plan keeps the item without it.
    Step(MakeAddItemAction(plan, c.get())).Do();
    ASSERT_EQ(Order(plan), (std::vector<DrawingItem *>{a.get(), b.get(), c.get()}));

    // The list names b before a, the reverse of the drawing's order, so undo cannot rely on the
    // order it was given.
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
    // A redone add appends, so b now follows c and does not return to its former place.
    addB.Do();
    EXPECT_EQ(Order(plan), (std::vector<DrawingItem *>{a.get(), c.get(), b.get()}));
}

// Many items at once (as a DXF import gives them, past the few looked for one by one): an add skips the
// items the drawing holds and an item given twice, keeps the order given and undoes to the drawing before;
// a remove of scattered items, some not held, undoes to the same order; both tell their observers once for
// the lot.
TEST(DrawingEditActionsTest, ManyItemsAddAndRemoveOnceEachAndUndoToTheSameOrder)
{
    struct Seen final : DrawingObserver
    {
        void OnAreaChanged(const WorldRect &) override { ++areas; }
        void OnRedraw() override {}
        void OnPointChanged(const Point &, std::int32_t) override {}
        void OnUpdatesEnabled(bool) override {}
        void OnSelectionChanged() override {}
        int areas = 0;
    };
    Drawing drawing;
    Seen seen;
    drawing.AddDrawingObserver(&seen);
    DrawingItemContainer held;
    for (int i = 0; i < 10; ++i)
    {
        held.push_back(Item<Line>(Point{0, double(i)}, Point{1, double(i)}));
        drawing.AddItem(held.back().get(), false);
    }
    const std::vector<DrawingItem *> before = Order(drawing);
    DrawingItemContainer fresh;
    for (int i = 0; i < 40; ++i)
        fresh.push_back(Item<Line>(Point{2, double(i)}, Point{3, double(i)}));
    // Given: a held item, every fresh one, a fresh one again and another held one.
    DrawingItemContainer given{held[3]};
    // The list has 43 entries, of which 40 are new items, so the drawing must grow from 10 to 50.
    given.insert(given.end(), fresh.begin(), fresh.end());
    given.push_back(fresh[5]);
    given.push_back(held[7]);
    seen.areas = 0;
    Step add(new PlanAddItemsAction(&drawing, given, ORX::String("Import DXF")));
    add.Do();
    EXPECT_EQ(seen.areas, 1);
    // The new items are expected behind the held ones, in the order given, with the repeats
    // dropped.
    std::vector<DrawingItem *> added = before;
    for (const COMPtr<DrawingItem> &item : fresh)
        added.push_back(item.get());
    ASSERT_EQ(Order(drawing), added);

    // Every third item of the drawing, and two it does not hold.
    DrawingItemContainer scattered;
    std::vector<DrawingItem *> left;
    // Indices 0, 3 and so on up to 48 are taken, which makes 17 of the 50 items and leaves 33.
    for (std::size_t i = 0; i < drawing.Items().size(); ++i)
        (i % 3 == 0 ? scattered.push_back(drawing.Items()[i]) : left.push_back(drawing.Items()[i].get()));
    scattered.push_back(Item<Line>(Point{9, 9}, Point{8, 8}));
    // The list now runs backwards and starts with a line that the drawing does not hold. Undo can
    // restore the order only from the places the items had in the drawing.
    std::reverse(scattered.begin(), scattered.end());
    seen.areas = 0;
    Step remove(new PlanRemoveItemsAction(&drawing, scattered));
    remove.Do();
    EXPECT_EQ(seen.areas, 1);
    EXPECT_EQ(Order(drawing), left);
    remove.Undo();
    EXPECT_EQ(Order(drawing), added);
    remove.Do();
    EXPECT_EQ(Order(drawing), left);
    remove.Undo();
    // The remove is undone first, so that all 40 items the add put in are there to be taken out.
    add.Undo();
    EXPECT_EQ(Order(drawing), before);
    add.Do();
    EXPECT_EQ(Order(drawing), added);
    // The observer is declared after the drawing and so is destroyed before it. It must be taken
    // off first, or the drawing would be left with a pointer to a dead object.
    drawing.RemoveDrawingObserver(&seen);
}

// Items of many taken out or put back by a step (an import undone, a delete of many, each done again)
// tell the selection's observers once when one of them is selected, so a properties pane lets go of a
// selected item that Undo took out and shows it again when Redo brings it back; and not at all when none is.
TEST(DrawingEditActionsTest, ManyItemsTakenOutOrPutBackTellTheSelectionOnceWhenOneIsSelected)
{
    struct Seen final : DrawingObserver
    {
        void OnAreaChanged(const WorldRect &) override {}
        void OnRedraw() override {}
        void OnPointChanged(const Point &, std::int32_t) override {}
        void OnUpdatesEnabled(bool) override {}
        void OnSelectionChanged() override { ++selections; }
        int selections = 0;
    };
    struct Case
    {
        const char *name;
        bool remove;
        // Which of the 40 items the step takes is selected: none (-1), or the first, a middle or the last.
        int selected;
    };
    const Case cases[] = {
        {"an add, none selected", false, -1},          {"an add, the first selected", false, 0},
        {"an add, the last selected", false, 39},      {"a remove, none selected", true, -1},
        {"a remove, a middle one selected", true, 20}, {"a remove, the last selected", true, 39},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing drawing;
        Seen seen;
        drawing.AddDrawingObserver(&seen);
        // One item that the step does not touch: the drawing holds 41 items with the forty in and
        // 1 with them out.
        drawing.AddItem(Item<Line>(Point{5, 5}, Point{6, 6}).get(), false);
        DrawingItemContainer many;
        for (int i = 0; i < 40; ++i)
            many.push_back(Item<Line>(Point{0, double(i)}, Point{1, double(i)}));
        if (c.remove)
            for (const COMPtr<DrawingItem> &item : many)
                drawing.AddItem(item.get(), false);
        // Both branches are cast to the base because the conditional operator finds no common type
        // for pointers to two different derived classes.
        Step step(c.remove ? static_cast<ActionBase *>(new PlanRemoveItemsAction(&drawing, many))
                           : static_cast<ActionBase *>(
                                 new PlanAddItemsAction(&drawing, many, ORX::String("Import DXF"))));
        step.Do();
        // This comes after the first run, so in the remove cases the item is selected while it is
        // out of the drawing, and the first undo brings it back already selected.
        if (c.selected >= 0)
            many[static_cast<std::size_t>(c.selected)]->SetSelected(true);
        const int told = c.selected >= 0 ? 1 : 0;
        // Undo, redo, undo: each takes the items out or puts them back in one go.
        for (int turn = 0; turn < 3; ++turn)
        {
            // Cleared on each turn, so that neither SetSelected nor an earlier turn is counted.
            seen.selections = 0;
            turn % 2 == 0 ? step.Undo() : step.Do();
            EXPECT_EQ(seen.selections, told) << "turn " << turn;
            // Undoing a remove and redoing an add both bring the forty in. For an add, turn 0
            // compares true with false and expects 1, and turn 1 compares false with false and
            // expects 41.
            EXPECT_EQ(drawing.Items().size(), (turn % 2 == 0) == c.remove ? 41u : 1u) << "turn " << turn;
        }
        drawing.RemoveDrawingObserver(&seen);
    }
}

// With kNoLayer the item takes the layer that is active at each run, so it lands on 1 and, when
// redone, on 0. A layer given by number holds for both runs.
TEST(DrawingEditActionsTest, AnAddOnALayerOfItsOwnKeepsThatLayerWhateverLayerIsActive)
{
    struct Case
    {
        const char *name;
        DWORD layer;
        // The item's layer when added with layer 1 active, and when redone with layer 0 active.
        DWORD added;
        DWORD redone;
    };
    const Case cases[] = {
        {"on the active layer", DrawingItem::kNoLayer, 1, 0},
        {"on layer 2", 2, 2, 2},
    };
    for (const Case &c : cases)
    {
        LayeredDrawing plan;
        for (const char *name : {"A", "B", "C"})
            plan.AddLayer(ORX::String(name), 0);
        auto line = Make<Line>(Point{0, 0}, Point{1, 0});
        plan.SetActiveLayer(1);
        Step add(MakeAddItemAction(plan, line.get(), c.layer));
        EXPECT_EQ(NameOf(add.action.get()), ORX::String("Add drawing item")) << c.name;
        add.Do();
        ASSERT_EQ(Order(plan), std::vector<DrawingItem *>{line.get()}) << c.name;
        EXPECT_EQ(line->Layer(), c.added) << c.name;
        add.Undo();
        EXPECT_TRUE(plan.Items().empty()) << c.name;
        // Changing the active layer between undo and redo tells an action that looks the layer up
        // at each run from one that remembers the first answer.
        plan.SetActiveLayer(0);
        add.Do();
        ASSERT_EQ(Order(plan), std::vector<DrawingItem *>{line.get()}) << c.name << ": redone";
        EXPECT_EQ(line->Layer(), c.redone) << c.name << ": redone";
    }
}

TEST(DrawingEditActionsTest, MovesAndTheirUndoNames)
{
    struct Case
    {
        const char *name;
        // A function and not a ready action, because each case has a drawing of its own and the
        // action can be made only once its items are in and selected.
        std::function<ActionBase *(Drawing &)> make;
        // Positions of one, two and three after the run. Aligning a row gives them all the first
        // item's y and keeps their x, and aligning a column does the opposite. Spreading puts them
        // on one row, where they cover 0 to 1, 2 to 4 and 5 to 8, with a gap of 1 between
        // neighbours.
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
             // Moving to a point does not keep the items' distances from each other: all three end
             // up at (9, 9).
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
    // With no items to arrange, these three factories return null and not an action that does
    // nothing, so a caller has to test the result before running it.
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

    // The target lies straight along y from the item's first point, yet the expected direction is
    // (1, 0), a quarter turn from that vector. It also differs from the initial (0, 1), so the
    // check would notice an action that did nothing.
    Step focus(MakePointSelectionAction(drawing, {0, 5}));
    EXPECT_EQ(NameOf(focus.action.get()), ORX::String("Point items"));
    focus.Do();
    EXPECT_EQ(pointed->direction, (Point{1, 0}));
    focus.Undo();
    EXPECT_EQ(pointed->direction, (Point{0, 1}));

    // The size becomes 0.15. The line is selected too but has no text size, so the action must
    // pass over it both when it runs and when it is undone.
    Step size(MakeTextSizeAction(drawing, 150 / 1000.0));
    EXPECT_EQ(NameOf(size.action.get()), ORX::String("Change Text Size"));
    size.Do();
    EXPECT_DOUBLE_EQ(pointed->size, 0.15);
    EXPECT_EQ(line->GetTextSize(), nullptr);
    size.Undo();
    EXPECT_DOUBLE_EQ(pointed->size, 0.1);
}

// The show's plan edits: items found by their owners whichever face of an owner is given, added with the
// owners they carry and taken out, items already in (or not in) the plan left alone, each change undone
// back to the same places and owners.
TEST(DrawingEditActionsTest, ThePlansItemsAreFoundByOwnerAndAddedAndRemovedOnlyWhereThatChangesThem)
{
    // Owners with more than one face: the items name them by one, the show's edits by another.
    COMPtr<CDrawing> first(new CDrawing);
    COMPtr<CDrawing> second(new CDrawing);
    COMPtr<CLayeredDrawing> plan(new CLayeredDrawing);
    plan->AddLayer(ORX::String("Lights"), 0xFF000000);
    auto a = Make<Line>(Point{0, 0}, Point{1, 0});
    auto b = Make<Line>(Point{0, 1}, Point{1, 1});
    auto c = Make<Line>(Point{0, 2}, Point{1, 2});
    auto line = Make<Line>(Point{0, 3}, Point{1, 3});
    auto extra = Make<Line>(Point{0, 4}, Point{1, 4});
    // The items store the owner as IPersistObject, while the searches below pass IDrawing. Two
    // interfaces of one object can have different addresses, so a search has to compare the
    // identity of the objects and not the bare pointers.
    a->SetOwner(static_cast<IPersistObject *>(first.get()));
    b->SetOwner(static_cast<IPersistObject *>(second.get()));
    c->SetOwner(static_cast<IPersistObject *>(first.get()));
    extra->SetOwner(static_cast<IPersistObject *>(second.get()));
    // The item extra stays out of the plan and serves below as the one not held.
    for (Line *item : {a.get(), b.get(), c.get(), line.get()})
        plan->AddItem(item, false);
    auto items = [](std::initializer_list<Line *> list) {
        DrawingItemContainer container;
        for (Line *item : list)
            container.emplace_back(item);
        return container;
    };
    // The items in the plan's order, each with whose it is.
    auto state = [&] {
        // Gives one string such as "a:first b:second ", so that a single comparison covers
        // membership, order and owners, and a failure shows all of them.
        std::string text;
        for (const COMPtr<DrawingItem> &item : plan->Items())
        {
            const DrawingItem *found = item.get();
            text += found == a.get()      ? "a"
                    : found == b.get()    ? "b"
                    : found == c.get()    ? "c"
                    : found == line.get() ? "line"
                                          : "extra";
            // Compared with the very pointer given to SetOwner: an edit that put back another
            // interface of the same owner would read as none.
            IUnknown *owner = item->OwnerPtr();
            text += owner == static_cast<IPersistObject *>(first.get())    ? ":first "
                    : owner == static_cast<IPersistObject *>(second.get()) ? ":second "
                                                                           : ":none ";
        }
        return text;
    };

    // Owners are taken in the order given and each one's items in plan order: second gives b, then
    // first gives a and c. The null matches nothing, not even the line without an owner, and extra
    // is not found because it is not in the plan.
    const DrawingItemContainer found = plan->FindItemsByOwners(
        {static_cast<IDrawing *>(second.get()), nullptr, static_cast<IDrawing *>(first.get())});
    EXPECT_EQ(Order(Drawing(found)), (std::vector<DrawingItem *>{b.get(), a.get(), c.get()}));
    // First owns both a and c, and the one that comes first in the plan is returned.
    EXPECT_EQ(plan->FindItemByOwner(static_cast<IDrawing *>(first.get())), a.get());
    EXPECT_EQ(plan->FindItemByOwner(nullptr), nullptr);

    struct Case
    {
        const char *name;
        COMPtr<IAction> action;
        const char *undoName;
        HRESULT done; // S_FALSE: nothing to do, nothing changed
        const char *after;
    };
    IUnknown *keep = static_cast<IDrawing *>(plan.get());
    // The actions are all made before any of them runs, and on the same plan, so each case has to
    // leave the plan as it found it. In the first case a is already held: only extra is appended,
    // and undo must take out extra and leave a in place.
    const Case cases[] = {
        {"add a new item and one held",
         COMPtr<IAction>(new PlanAddItemsAction(plan.get(), items({extra.get(), a.get()}),
                                                ORX::String("Add drawing items"), keep)),
         "Add drawing items", S_OK, "a:first b:second c:first line:none extra:second "},
        {"add only held items",
         COMPtr<IAction>(
             new PlanAddItemsAction(plan.get(), items({b.get()}), ORX::String("Add drawing items"), keep)),
         "Add drawing items", S_FALSE, "a:first b:second c:first line:none "},
        {"remove three, one not held",
         COMPtr<IAction>(
             new PlanRemoveItemsAction(plan.get(), items({c.get(), extra.get(), b.get(), a.get()}), keep)),
         "Remove drawing item", S_OK, "line:none "},
        {"remove none held",
         COMPtr<IAction>(new PlanRemoveItemsAction(plan.get(), items({extra.get()}), keep)),
         "Remove drawing item", S_FALSE, "a:first b:second c:first line:none "},
    };
    const std::string before = state();
    for (const Case &step : cases)
    {
        EXPECT_EQ(NameOf(step.action.get()).narrow(), step.undoName) << step.name;
        SHORT flags = 0;
        ASSERT_EQ(step.action->Execute(&flags), step.done) << step.name;
        EXPECT_EQ(state(), step.after) << step.name;
        // Nothing was done, so there is nothing to undo, and the check above has shown that the
        // plan is unchanged.
        if (step.done != S_OK)
            continue;
        step.action->Undo(&flags);
        EXPECT_EQ(state(), before) << step.name << ": undone";
        // The second run starts from what the first undo left behind, so a place or an owner lost
        // on the way back can still show up here.
        ASSERT_EQ(step.action->Execute(&flags), S_OK) << step.name << ": redone";
        EXPECT_EQ(state(), step.after) << step.name << ": redone";
        step.action->Undo(&flags);
        EXPECT_EQ(state(), before) << step.name << ": undone again";
    }
}

} // namespace
