/*
 * Carries out and reverses edits to a drawing, and builds such edits from its selection. The add
 * and remove actions learn what to reverse from the drawing's answer when they run, so an undo
 * without a run before it has nothing to work on. The move, point and text size actions read the
 * old values in their constructors instead, so their undo goes back to the state at the time they
 * were made. The makers read the selection once; selecting something else later does not alter an
 * action.
 */
#include "kscore/plan/model/DrawingEditActions.h"

#include <new>

PlanAddItemsAction::PlanAddItemsAction(Drawing *drawing, DrawingItemContainer items, const ORX::String &name,
                                       IUnknown *keep, DWORD layer)
    : ActionBase(name), mDrawing(drawing), mKeep(keep), mItems(std::move(items)), mLayer(layer)
{
}

bool PlanAddItemsAction::DoIt()
{
    // Keeps only the items the drawing really took. Given A and B when A is already held, mAdded
    // is just B, so undo leaves A in place.
    mAdded = mDrawing->AddItems(mItems, mLayer, true);
    return !mAdded.empty();
}

void PlanAddItemsAction::UndoIt()
{
    mDrawing->RemoveItems(mAdded, true);
    mAdded.clear();
}

PlanRemoveItemsAction::PlanRemoveItemsAction(Drawing *drawing, DrawingItemContainer items, IUnknown *keep)
    : ActionBase(ORX::String("Remove drawing item")), mDrawing(drawing), mKeep(keep), mItems(std::move(items))
{
}

bool PlanRemoveItemsAction::DoIt()
{
    mRemoved = mDrawing->RemoveItems(mItems, true);
    return !mRemoved.empty();
}

void PlanRemoveItemsAction::UndoIt()
{
    // The places are valid only in the list as it stood after the removal, with the lowest put
    // back first. From A, B, C, taking out A and B records 0 and 1; A returns at 0, then B at 1,
    // before C.
    mDrawing->InsertItems(mRemoved, true);
    mRemoved.clear();
}

MoveItemsAction::MoveItemsAction(Drawing *drawing, DrawingItemContainer items, std::vector<Point> positions)
    : ActionBase(ORX::String("Move items")), mDrawing(drawing), mItems(std::move(items)),
      mNew(std::move(positions))
{
    // Reads mItems, not the parameter, whose contents have already been moved away. Every item
    // must be non-null.
    for (const COMPtr<DrawingItem> &item : mItems)
        mOld.push_back(item->Position());
}

bool MoveItemsAction::DoIt()
{
    mDrawing->SetItemPositions(mItems, mNew);
    return true;
}

void MoveItemsAction::UndoIt()
{
    mDrawing->SetItemPositions(mItems, mOld);
}

PointItemsAction::PointItemsAction(Drawing *drawing, DrawingItemContainer items, Point target)
    : ActionBase(ORX::String("Point items")), mDrawing(drawing), mItems(std::move(items)), mTarget(target)
{
    for (const COMPtr<DrawingItem> &item : mItems)
        mOld.push_back(item->GetDirection());
}

bool PointItemsAction::DoIt()
{
    // Worked out afresh at each run from where the items then stand, so only the target is stored.
    std::vector<Point> directions;
    for (const COMPtr<DrawingItem> &item : mItems)
    {
        const Point d = Normalised(mTarget - item->Position());
        // Turns (x, y) into (y, -x): a target straight to the right gives d = (1, 0) and the
        // direction (0, -1).
        directions.push_back({d.y, -d.x});
    }
    mDrawing->ApplyDirections(mItems, directions);
    return true;
}

void PointItemsAction::UndoIt()
{
    mDrawing->ApplyDirections(mItems, mOld);
}

SetItemTextSizeAction::SetItemTextSizeAction(Drawing *drawing, DrawingItemContainer items, double size)
    : ActionBase(ORX::String("Change Text Size")), mDrawing(drawing), mItems(std::move(items)), mNew(size)
{
    for (const COMPtr<DrawingItem> &item : mItems)
    {
        const double *old = item->GetTextSize();
        mOld.push_back(old ? *old : -1.0);
    }
}

bool SetItemTextSizeAction::DoIt()
{
    mDrawing->SetItemTextSizes(mItems, std::vector<double>(mItems.size(), mNew));
    return true;
}

void SetItemTextSizeAction::UndoIt()
{
    // Items that had no text size are not given one.
    DrawingItemContainer sized;
    std::vector<double> sizes;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mOld[i] >= 0.0)
        {
            sized.push_back(mItems[i]);
            sizes.push_back(mOld[i]);
        }
    mDrawing->SetItemTextSizes(sized, sizes);
    mDrawing->NotifyItemsChanged(mItems);
}

ActionBase *MakeAddItemAction(Drawing &drawing, DrawingItem *item, DWORD layer)
{
    return new (std::nothrow) PlanAddItemsAction(&drawing, DrawingItemContainer{COMPtr<DrawingItem>(item)},
                                                 ORX::String("Add drawing item"), nullptr, layer);
}

namespace {
// Asks place for one position per item, in selection order, handing it the index, the item, the
// first item's position and the positions already chosen. The two lists therefore match in length
// and order.
template <class Place> ActionBase *MoveSelection(Drawing &drawing, bool nullWhenEmpty, Place place)
{
    DrawingItemContainer items = drawing.GetSelection();
    if (nullWhenEmpty && items.empty())
        return nullptr;
    std::vector<Point> positions;
    const Point first = items.empty() ? Point{} : items[0]->Position();
    for (std::size_t i = 0; i < items.size(); ++i)
        positions.push_back(place(i, *items[i].get(), first, positions));
    return new (std::nothrow) MoveItemsAction(&drawing, std::move(items), std::move(positions));
}
} // namespace

ActionBase *MakeMoveSelectionByAction(Drawing &drawing, Point offset)
{
    // The offset is added once, here; the action stores absolute positions, so a redo does not add
    // it again.
    return MoveSelection(drawing, false, [offset](std::size_t, DrawingItem &item, Point, const auto &) {
        return item.Position() + offset;
    });
}

ActionBase *MakeMoveSelectionToAction(Drawing &drawing, Point target)
{
    return MoveSelection(drawing, false,
                         [target](std::size_t, DrawingItem &, Point, const auto &) { return target; });
}

ActionBase *MakeAlignRowAction(Drawing &drawing)
{
    return MoveSelection(drawing, true, [](std::size_t, DrawingItem &item, Point first, const auto &) {
        return Point{item.Position().x, first.y};
    });
}

ActionBase *MakeAlignColumnAction(Drawing &drawing)
{
    return MoveSelection(drawing, true, [](std::size_t, DrawingItem &item, Point first, const auto &) {
        return Point{first.x, item.Position().y};
    });
}

ActionBase *MakeSpreadAction(Drawing &drawing)
{
    return MoveSelection(drawing, true,
                         [](std::size_t i, DrawingItem &item, Point first, const std::vector<Point> &before) {
                             // Must come first, as before is still empty here and back() needs an
                             // element.
                             if (i == 0)
                                 return first;
                             const WorldRect r = item.GetBounds();
                             // With the first item at (1, 5) and the next two 2 and 3 wide, the
                             // positions are (1, 5), (3, 5) and (6, 5).
                             return Point{before.back().x + (r.right - r.left), first.y};
                         });
}

ActionBase *MakePointSelectionAction(Drawing &drawing, Point target)
{
    // An empty selection still gives an action, one over no items.
    return new (std::nothrow) PointItemsAction(&drawing, drawing.GetSelection(), target);
}

ActionBase *MakeTextSizeAction(Drawing &drawing, double size)
{
    return new (std::nothrow) SetItemTextSizeAction(&drawing, drawing.GetSelection(), size);
}
