#pragma once
// The tools that draw new items: a click fixes each point of the item, the last point follows the pointer
// until the click that finishes the item (the second for lines, circles, ellipses, rectangles and texts,
// the third for arcs), which adds it as one "Add drawing item" step. Shift held snaps the direction from
// the previous point to multiples of 22.5 degrees; Tab types the next point (absolute for the first, an
// offset from the last fixed one after). A click on a locked active layer beeps and changes nothing. A tool
// whose items belong on a layer of their own puts them there whatever layer is active, and beeps when that
// layer is the one locked. Cancelled, the item being placed is dropped.

#include "kscore/plan/MouseTool.h"
#include "kscore/plan/model/DrawingItem.h"

#include <vector>

class SimpleItemTool : public MouseTool
{
public:
    static constexpr double kAngleStep = 22.5;

    SimpleItemTool(std::uint32_t bitmapId, DrawingView &view, IExecutor *executor)
        : MouseTool(bitmapId), mView(view), mExecutor(executor)
    {
    }

    // A new item with its defaults.
    virtual COMPtr<DrawingItem> CreateItem() const = 0;
    // The layer the tool's items go to; none: the active layer.
    virtual DWORD ItemLayer() const { return DrawingItem::kNoLayer; }

    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &event) override;
    bool OnLButtonUp(const ToolMouseEvent &) override { return false; }
    bool OnRButtonDown(const ToolMouseEvent &event) override;
    bool OnKeyDown(TWindow &pane, std::uint32_t key, std::uint32_t repeat, std::uint32_t flags,
                   bool &refresh) override;
    void CancelInteraction() override;
    void RepaintFeedback() override;
    void ToggleFeedback() override;

    // The item being placed and its points so far (the last one follows the pointer).
    DrawingItem *PendingItem() const { return mItem.get(); }
    const std::vector<Point> &PlacedPoints() const { return mPoints; }

private:
    void DrawFeedback();

    DrawingView &mView;
    IExecutor *mExecutor;
    COMPtr<DrawingItem> mItem;
    std::vector<Point> mPoints;
};

// Sets an item's geometry from the points a creating tool placed: for two-point items both ends on the
// one point, then the two; for arcs the centre, the start, then the end projected onto the circle.
void ConstructItem(DrawingItem &item, const std::vector<Point> &points);

// A creating tool of one item type, named after it ("Line tool").
template <class Item> class StandardDrawingTool final : public SimpleItemTool
{
public:
    StandardDrawingTool(std::uint32_t bitmapId, const char *typeName, DrawingView &view, IExecutor *executor)
        : SimpleItemTool(bitmapId, view, executor), mName(ORX::String(typeName) + " tool")
    {
    }
    COMPtr<DrawingItem> CreateItem() const override { return COMPtr<DrawingItem>(new Item()); }
    ORX::String GetName() const override { return mName; }

private:
    ORX::String mName;
};

// The text tool's new text box.
class NewTextTool final : public SimpleItemTool
{
public:
    NewTextTool(DrawingView &view, IExecutor *executor) : SimpleItemTool(2011, view, executor) {}
    COMPtr<DrawingItem> CreateItem() const override;
    ORX::String GetName() const override { return "Text tool"; }
};
