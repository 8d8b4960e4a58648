/*
 * Tests the container side of the plan: Drawing keeps the items, their common extent, snapping,
 * lookups and observers, and LayeredDrawing adds layers, edit modes and item classes. A test
 * usually adds items, acts on the drawing and then reads both its state and what the observers
 * recorded. An item takes the active layer when it is added, and that layer later decides whether
 * it can be edited or selected, so the order of SetActiveLayer and AddItem matters.
 */
#include "PlanTestSupport.h"

#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Keeps the areas and update flags in order of arrival, so a test can check the latest area or a
// whole sequence; the other calls are just counted.
struct CountingObserver final : DrawingObserver
{
    std::vector<WorldRect> areas;
    int redraws = 0;
    int points = 0;
    std::vector<bool> updates;
    int selections = 0;
    void OnAreaChanged(const WorldRect &area) override { areas.push_back(area); }
    void OnRedraw() override { ++redraws; }
    void OnPointChanged(const Point &, std::int32_t) override { ++points; }
    void OnUpdatesEnabled(bool enabled) override { updates.push_back(enabled); }
    void OnSelectionChanged() override { ++selections; }
};

// The reference-counted counterpart for AddObserver, which hears of single items coming and going.
// It has to be created through Make, not placed on the stack like the plain observer.
class ItemLog final : public ComObject<IDrawingObserver>
{
public:
    int added = 0;
    int removed = 0;
    HRESULT ItemAdded(IDrawingItem *) override
    {
        ++added;
        return S_OK;
    }
    HRESULT ItemRemoved(IDrawingItem *) override
    {
        ++removed;
        return S_OK;
    }
};

TEST(LayeredDrawingTest, TheFirstLayerBecomesActiveAndItemsTakeIt)
{
    LayeredDrawing plan;
    EXPECT_EQ(plan.GetLayerMode(), 4u);
    EXPECT_EQ(plan.GetActiveLayer(), DrawingItem::kNoLayer);
    EXPECT_EQ(plan.AddLayer(ORX::String("Stage"), 0xFF000000).id, 0u);
    EXPECT_EQ(plan.AddLayer(ORX::String("Truss"), 0xFFFF0000).id, 1u);
    EXPECT_EQ(plan.GetActiveLayer(), 0u);
    auto line = Make<Line>(Point{0, 0}, Point{1, 1});
    plan.AddItem(line.get(), false);
    EXPECT_EQ(line->Layer(), 0u);
    Drawing plain;
    auto other = Make<Line>(Point{0, 0}, Point{1, 1});
    // A plain drawing has no layers, so adding the item must clear the 5 it brings along.
    other->SetLayer(5);
    plain.AddItem(other.get(), false);
    EXPECT_EQ(other->Layer(), DrawingItem::kNoLayer);
    EXPECT_EQ(plan.GetLayerNames(), (std::vector<ORX::String>{ORX::String("Stage"), ORX::String("Truss")}));
}

TEST(LayeredDrawingTest, LayerModeAndLockDecideWhatCanBeEdited)
{
    struct Case
    {
        // Mode 4 opens all unlocked layers, 0 to 3 only the active one, and 5 none. A locked layer
        // stays closed in each mode tried, even when it is the active one.
        DWORD mode;
        bool activeLocked;
        bool otherLocked;
        bool activeEditable;
        bool otherEditable;
    };
    const Case cases[] = {
        {0, false, false, true, false}, {1, false, false, true, false}, {2, false, false, true, false},
        {3, false, false, true, false}, {4, false, false, true, true},  {4, true, false, false, true},
        {4, false, true, true, false},  {0, true, false, false, false}, {5, false, false, false, false},
    };
    for (const Case &c : cases)
    {
        LayeredDrawing plan;
        plan.AddLayer(ORX::String("A"), 0);
        plan.AddLayer(ORX::String("B"), 0);
        plan.SetLayerMode(c.mode);
        plan.LayerAt(0)->unlocked = !c.activeLocked;
        plan.LayerAt(1)->unlocked = !c.otherLocked;
        auto onActive = Make<Line>(Point{0, 0}, Point{1, 1});
        auto onOther = Make<Line>(Point{0, 0}, Point{1, 1});
        onActive->SetLayer(0);
        onOther->SetLayer(1);
        EXPECT_EQ(plan.IsItemEditable(*onActive.get()), c.activeEditable) << "mode " << c.mode;
        EXPECT_EQ(plan.IsItemEditable(*onOther.get()), c.otherEditable) << "mode " << c.mode;
        // Layer 1 is not the active layer, so it is read-only unless the mode is 4 and it is
        // unlocked.
        EXPECT_EQ(plan.IsLayerReadOnly(1), c.otherLocked || c.mode != 4) << "mode " << c.mode;
    }
    LayeredDrawing plan;
    auto stray = Make<Line>(Point{0, 0}, Point{1, 1});
    // This plan has no layers at all, so the index must be checked before the layer is looked up.
    stray->SetLayer(300);
    EXPECT_FALSE(plan.IsItemEditable(*stray.get())) << "a layer past the table";
}

TEST(LayeredDrawingTest, SelectionFollowsHitsAndEditability)
{
    struct Case
    {
        const char *name;
        DWORD mode;
        bool lockActive;
        std::size_t selectedAt;
        std::size_t selectedAll;
    };
    // Two overlapping lines on the active layer, one on the other layer, all through (0.5, 0.5).
    const Case cases[] = {
        {"mode 4 takes all three", 4, false, 3, 3},
        {"mode 0 skips the other layer", 0, false, 2, 2},
        {"mode 3 skips the other layer", 3, false, 2, 2},
        {"a locked active layer is never selected", 4, true, 1, 1},
    };
    for (const Case &c : cases)
    {
        LayeredDrawing plan;
        plan.AddLayer(ORX::String("A"), 0);
        plan.AddLayer(ORX::String("B"), 0);
        plan.SetLayerMode(c.mode);
        plan.AddItem(Make<Line>(Point{0, 0}, Point{1, 1}).get(), false);
        plan.AddItem(Make<Line>(Point{0, 1}, Point{1, 0}).get(), false);
        // The next line has to land on the other layer, so that layer is active just for this one
        // AddItem. With layer 0 active again, mode 0 selects the first two lines and skips the
        // third; with layer 0 locked in mode 4, only the third is left.
        plan.SetActiveLayer(1);
        plan.AddItem(Make<Line>(Point{0, 0.5}, Point{1, 0.5}).get(), false);
        plan.SetActiveLayer(0);
        plan.LayerAt(0)->unlocked = !c.lockActive;
        CountingObserver seen;
        plan.AddDrawingObserver(&seen);
        plan.SelectAt({0.5, 0.5}, 0.02);
        EXPECT_EQ(plan.CountSelected(), c.selectedAt) << c.name;
        // One notification for the whole call, although up to three items change.
        EXPECT_EQ(seen.selections, 1) << c.name;
        plan.DeselectAll();
        EXPECT_FALSE(plan.AnySelected()) << c.name;
        plan.SelectAll();
        EXPECT_EQ(plan.GetSelectedTopLevel().size(), c.selectedAll) << c.name;
        plan.DeselectAll();
        plan.SelectInRect({-1, -1, 2, 2});
        EXPECT_EQ(plan.CountSelected(), c.selectedAll) << c.name << " (rectangle)";
        // The selected rectangle itself is reported as the last changed area, not the bounds of
        // the items found.
        EXPECT_EQ(seen.areas.back(), (WorldRect{-1, -1, 2, 2})) << c.name;
    }
}

TEST(DrawingTest, SnapPrefersTheNearestPointWithinTheTolerance)
{
    struct Case
    {
        const char *name;
        Point p;
        bool snaps;
        Point want;
    };
    Drawing drawing;
    drawing.AddItem(Make<Line>(Point{2, 2}, Point{4, 2}).get(), false);
    // Its corner (3, 2.05) competes with the line's middle (3, 2). From (3.02, 1.99) the corner is
    // about 0.063 away and the middle about 0.022. Both are within 0.1, so the test fails if the
    // first match or the last one wins instead of the nearest.
    drawing.AddItem(Make<RectangleItem>(Point{3, 3}, Point{5, 2.05}).get(), false);
    const Case cases[] = {
        {"line end", {2.03, 2.0}, true, {2, 2}},
        {"line middle", {3.02, 1.99}, true, {3, 2}},
        {"nearer rectangle corner", {5.0, 2.04}, true, {5, 2.05}},
        {"origin", {0.05, 0.0}, true, {0, 0}},
        {"nothing near", {10, 10}, false, {}},
    };
    for (const Case &c : cases)
    {
        // The sentinel shows that a miss leaves the output untouched. The origin snaps too,
        // although no item has a point there.
        Point out{-99, -99};
        EXPECT_EQ(drawing.SnapToItems(c.p, 0.1, &out), c.snaps) << c.name;
        EXPECT_EQ(out, (c.snaps ? c.want : Point{-99, -99})) << c.name;
    }
}

TEST(DrawingTest, TheExtentFollowsAddsAndRemoves)
{
    Drawing drawing;
    EXPECT_EQ(drawing.GetExtent(), (WorldRect{}));
    auto a = Make<Line>(Point{1, 1}, Point{2, 3});
    auto b = Make<Circle>(Point{5, 5}, 1.0);
    drawing.AddItem(a.get(), false);
    EXPECT_EQ(drawing.GetExtent(), (WorldRect{1, 3, 2, 1}));
    drawing.AddItem(b.get(), false);
    EXPECT_EQ(drawing.GetExtent(), (WorldRect{1, 6, 6, 1}));
    drawing.RemoveItem(b.get(), false);
    // Removing the circle has to shrink the extent back to the line, so widening a stored
    // rectangle on each add would not be enough.
    EXPECT_EQ(drawing.GetExtent(), (WorldRect{1, 3, 2, 1}));
    drawing.SetReferencePoint({1, 1});
    // Shifts the items so that the reference point becomes the origin: (1, 1) is taken from both
    // ends of the line, giving (0, 0) and (1, 2), and the extent moves along.
    drawing.MoveToReference();
    EXPECT_EQ(a->GetFirstPoint(), (Point{0, 0}));
    EXPECT_EQ(drawing.GetExtent(), (WorldRect{0, 2, 1, 0}));
}

TEST(DrawingTest, ObserversHearEachChangeOnce)
{
    Drawing drawing;
    CountingObserver seen;
    auto log = Make<ItemLog>();
    drawing.AddDrawingObserver(&seen);
    drawing.AddObserver(log.get());
    auto a = Make<Line>(Point{1, 1}, Point{2, 3});
    auto stranger = Make<Line>(Point{0, 0}, Point{1, 0});
    drawing.AddItem(a.get(), true);
    EXPECT_EQ(seen.areas.size(), 1u);
    EXPECT_EQ(log->added, 1);
    seen.areas.clear();
    // An item the drawing does not hold is refused, and neither kind of observer may hear of it.
    EXPECT_FALSE(drawing.RemoveItem(stranger.get(), true));
    EXPECT_TRUE(seen.areas.empty());
    EXPECT_EQ(log->removed, 0);
    EXPECT_TRUE(drawing.RemoveItem(a.get(), true));
    ASSERT_EQ(seen.areas.size(), 1u);
    // The area is the removed line's own bounds, so the place it leaves can be repainted.
    EXPECT_EQ(seen.areas[0], (WorldRect{1, 3, 2, 1}));
    EXPECT_EQ(log->removed, 1);

    // Updates nest: only the outermost pair is reported, once as false and once as true. Reporting
    // the inner EndUpdate would turn drawing back on too early.
    drawing.BeginUpdate();
    drawing.BeginUpdate();
    drawing.EndUpdate();
    drawing.EndUpdate();
    EXPECT_EQ(seen.updates, (std::vector<bool>{false, true}));

    seen.selections = 0;
    drawing.DeleteSelected();
    EXPECT_EQ(seen.selections, 1) << "deleting nothing still tells of the selection";
    EXPECT_FALSE(drawing.RemoveDrawingObserver(nullptr));
    EXPECT_EQ(drawing.RemoveObserver(Make<ItemLog>().get()), E_FAIL);
    EXPECT_EQ(drawing.RemoveObserver(log.get()), S_OK);
}

TEST(LayeredDrawingTest, ItemClassesAndToggles)
{
    LayeredDrawing plan;
    CountingObserver seen;
    plan.AddDrawingObserver(&seen);
    EXPECT_TRUE(plan.SetItemClass(ORX::String("Intensity"), 0, true));
    EXPECT_TRUE(plan.SetItemClass(ORX::String("Gel"), 3, true));
    EXPECT_FALSE(plan.SetItemClass(ORX::String("Past"), 40, true));
    EXPECT_EQ(plan.CountItemClasses(), 2u);
    // Class 3 is counted but not listed by name; indexes 1 and 2 before it were never set.
    EXPECT_EQ(plan.GetItemClassNames(), (std::vector<ORX::String>{ORX::String("Intensity")}));
    plan.ToggleItemClass(0);
    plan.ToggleItemClass(0);
    EXPECT_TRUE(plan.IsItemClassShown(0));
    // Two toggles bring the class back to shown, yet each asks for its own redraw. Setting the
    // classes up asked for none.
    EXPECT_EQ(seen.redraws, 2);
    const auto filter = plan.GetItemClassFilter();
    EXPECT_TRUE(filter[0]);
    EXPECT_FALSE(filter[1]);
    EXPECT_TRUE(filter[3]);
}

TEST(DrawingTest, CoordinateTexts)
{
    struct Case
    {
        const char *name;
        ORX::String got;
        const char *want;
    };
    Drawing drawing;
    // Coordinates are shown relative to this origin: 1.23456 - 1 is rounded to 0.235. Angles and
    // lengths come from static functions, so the origin cannot affect them.
    drawing.SetOrigin({1, 0});
    const Case cases[] = {
        {"x from the origin", drawing.FormatX(1.23456), "0.235 m"},
        {"y", drawing.FormatY(-2), "-2.000 m"},
        {"angle", Drawing::FormatAngle(std::numbers::pi / 2), "90.0 deg"},
        {"length", Drawing::FormatLength(0.5), "0.500 m"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, ORX::String(c.want)) << c.name;
}

TEST(DrawingTest, FindingItemsByOwnerAndPlace)
{
    Drawing drawing;
    auto ownerA = Make<Line>();
    auto ownerB = Make<Line>();
    auto a = Make<Line>(Point{0, 0}, Point{1, 0});
    auto b = Make<Line>(Point{0, 1}, Point{1, 1});
    auto c = Make<Line>(Point{0, 2}, Point{1, 2});
    // The same cast is used for storing and for looking up. An object with several interfaces can
    // have a different address for each, and owners given as different pointers would not compare
    // equal.
    a->SetOwner(static_cast<IDrawingItem *>(ownerA.get()));
    b->SetOwner(static_cast<IDrawingItem *>(ownerB.get()));
    c->SetOwner(static_cast<IDrawingItem *>(ownerA.get()));
    for (auto *item : {a.get(), b.get(), c.get()})
        drawing.AddItem(item, false);
    // Two items have this owner; the one added first is returned.
    EXPECT_EQ(drawing.FindItemByOwner(static_cast<IDrawingItem *>(ownerA.get())), a.get());
    const auto found = drawing.FindItemsByOwners(
        {static_cast<IDrawingItem *>(ownerB.get()), static_cast<IDrawingItem *>(ownerA.get())});
    ASSERT_EQ(found.size(), 3u);
    // The result follows the order of the owners asked for, and within one owner the order of
    // adding: ownerB gives b, then ownerA gives a and c.
    EXPECT_EQ(found[0].get(), b.get());
    EXPECT_EQ(found[1].get(), a.get());
    EXPECT_EQ(found[2].get(), c.get());
    EXPECT_EQ(drawing.FindItemAt({0.5, 1.01}, 0.05, true), b.get());
    EXPECT_EQ(drawing.FindItemAt({0.5, 5}, 0.05, true), nullptr);
}

} // namespace
